// "chart --run RUNFOLDER --kind ... --out FILE": a chart of a run folder's result files, or the
// area's population tree, as PNG, JPEG or SVG; drawn by the drawing library.

#include <memory>

#include "cli/Commands.h"
#include "cli/Drawing.h"

namespace vantrosk::cli {

void AddChartCommand(CLI::App& app, std::function<int()>& run) {
  auto o = std::make_shared<TChartOptions>();
  CLI::App* cmd =
      app.add_subcommand("chart", "Draw a chart of a run folder as PNG, JPEG or SVG (by --out's extension)");
  cmd->add_option("--run", o->runFolder, "Run output folder")->required();
  cmd->add_option("--kind", o->kind, "Chart to draw")
      ->required()
      ->check(CLI::IsMember(
          {"diseases", "cost-differences", "cumulative-cost-differences", "row", "population"}));
  cmd->add_option("--out", o->out, "Picture to write: .png, .jpg/.jpeg or .svg (no extension: .png added)")
      ->required();
  cmd->add_option("--width", o->width, "Picture width in pixels")->check(CLI::Range(100, 10000));
  cmd->add_option("--height", o->height, "Picture height in pixels")->check(CLI::Range(100, 10000));
  cmd->add_option("--grid", o->grid, "row: result file of the run folder, without .txt (default Diff_Prev)");
  cmd->add_option("--row", o->row, "row: row number (1 is the first row below the years) or row title");
  cmd->add_option("--range", o->range,
                  "population: 0 all ages, 1 [1 to 18], 2 [18 to 100], 3 [18 to 39], "
                  "4 [40 to 64], 5 [65 to 100]")
      ->check(CLI::Range(0, 5));
  cmd->add_option("--base", o->base, "population: program folder (default: the run folder's)");
  cmd->add_option("--graph-type", o->graphType,
                  "line, line filled, line layered, blob, superimposeBlob, histogram");
  cmd->add_option("--legend", o->legend, "no legend, name only, name+weight");
  cmd->add_option("--title-x", o->titleX, "Title of the x axis");
  cmd->add_option("--title-y", o->titleY, "Title of the y axis");
  cmd->add_option("--show-x-title", o->showX, "true or false");
  cmd->add_option("--show-y-title", o->showY, "true or false");
  cmd->add_option("--zero-y-axis", o->zeroY,
                  "true: the y axis starts at 0 and a negative value ends the chart");
  cmd->add_option("--y-decimals", o->yDecimals, "Decimals of the y labels")->check(CLI::Range(0, 15));
  cmd->add_option("--y-unit", o->yUnit, "Divisor of every y value");
  cmd->add_option("--y-min", o->yMin, "Fixed scale: lowest y value");
  cmd->add_option("--y-max", o->yMax, "Fixed scale: highest y value");
  cmd->add_option("--x-min", o->xMin, "Fixed scale: first x value");
  cmd->add_option("--x-max", o->xMax, "Fixed scale: last x value");
  cmd->add_option("--set", o->sets, "Any draw-list setting: \"KEY=VALUE\" (repeatable)");
  cmd->callback([&run, o] { run = [o] { return Drawing().chart(*o); }; });
}

}  // namespace vantrosk::cli
