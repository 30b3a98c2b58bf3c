// "report RUNFOLDER --out FILE.pdf|.html": the run's report (headline figures, charts, methods,
// run record) from the files the run left in its folder; drawn by the drawing library.

#include <memory>

#include "cli/Commands.h"
#include "cli/Drawing.h"

namespace vantrosk::cli {

void AddReportCommand(CLI::App& app, std::function<int()>& run) {
  auto o = std::make_shared<TReportOptions>();
  CLI::App* cmd = app.add_subcommand(
      "report", "Write a run's report (headline figures, charts, methods, run record) as PDF or HTML");
  cmd->add_option("RUNFOLDER", o->runFolder, "Run output folder")->required();
  cmd->add_option("--out", o->out, "Report to write: .pdf or .html")->required();
  cmd->callback([&run, o] { run = [o] { return Drawing().report(*o); }; });
}

}  // namespace vantrosk::cli
