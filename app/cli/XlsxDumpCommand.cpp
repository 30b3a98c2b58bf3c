// "xlsx-dump": each sheet of a workbook as tab-separated text.

#include <cstdio>
#include <memory>

#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "files/RunWorkbook.h"
#include "platform/TextCodec.h"

namespace vantrosk::cli {

void AddXlsxDumpCommand(CLI::App& app, std::function<int()>& run) {
  auto file = std::make_shared<std::string>();
  CLI::App* cmd = app.add_subcommand("xlsx-dump", "Print each sheet of a workbook as tab-separated text");
  cmd->add_option("FILE", *file, "Workbook (.xlsx or .xlsm)")->required()->check(CLI::ExistingFile);
  cmd->callback([&run, file] {
    run = [file] {
      try {
        const VRAL::Excel::File book(*file);
        const std::string text = Cp1252ToUtf8(VRAL::Excel::WorkbookToText(book));
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
      } catch (const std::exception& e) {
        std::fprintf(stderr, "Error: %s\n", e.what());
        return 1;
      }
    };
  });
}

}  // namespace vantrosk::cli
