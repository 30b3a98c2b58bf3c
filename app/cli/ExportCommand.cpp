// "export": the text result files of a run folder as one workbook for analysts.

#include <cstdio>
#include <memory>

#include "cli/Commands.h"
#include "files/RunWorkbook.h"

namespace vantrosk::cli {

void AddExportCommand(CLI::App& app, std::function<int()>& run) {
  struct Options {
    std::string runFolder;
    std::string xlsx;
  };
  auto options = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "export", "Write every text result file of a run folder into one workbook, a sheet per file");
  cmd->add_option("--run", options->runFolder, "Run output folder")->required();
  cmd->add_option("--xlsx", options->xlsx, "Workbook to write (replaced if it exists)")->required();
  cmd->callback([&run, options] {
    run = [options] {
      try {
        const auto book = VRAL::Excel::RunFolderToWorkbook(options->runFolder);
        book.save(options->xlsx);
        std::fprintf(stderr, "Wrote %zu sheets to %s\n", book.numberOfWorksheets(), options->xlsx.c_str());
        return 0;
      } catch (const std::exception& e) {
        std::fprintf(stderr, "Error: %s\n", e.what());
        return 1;
      }
    };
  });
}

}  // namespace vantrosk::cli
