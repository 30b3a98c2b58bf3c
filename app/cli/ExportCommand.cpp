// "export": the text result files of a run folder as one workbook for analysts.

#include <cstdio>
#include <filesystem>
#include <memory>

#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "files/RunWorkbook.h"
#include "platform/TextCompare.h"

namespace vantrosk::cli {

void AddExportCommand(CLI::App& app, std::function<int()>& run) {
  struct Options {
    std::string runFolder;
    std::string xlsx;
  };
  auto options = std::make_shared<Options>();
  CLI::App* cmd = app.add_subcommand(
      "export", "Write every text result file of a run folder into one workbook, a sheet per file");
  cmd->add_option("--run", options->runFolder, "Run output folder")
      ->required()
      ->check(CLI::ExistingDirectory);
  cmd->add_option("--xlsx", options->xlsx, "Workbook to write, named .xlsx or .xlsm (replaced if it exists)")
      ->required();
  cmd->callback([&run, options] {
    run = [options] {
      // The package is a workbook whatever its name; the spreadsheet application goes by the name.
      const std::filesystem::path out(options->xlsx);
      const std::string extension = out.extension().string();
      if (!SameText(extension, ".xlsx") && !SameText(extension, ".xlsm"))
        throw EUsageError("--xlsx " + options->xlsx + ": the workbook's name must end in .xlsx or .xlsm");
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
