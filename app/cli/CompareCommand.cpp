// "compare RUN RUN... [--out FILE]": the headline figures of two or more run folders side by
// side, printed as a table, or written as CSV, or drawn as a grouped bar chart (PNG, SVG or
// JPEG by --out's extension, in builds with the charts library).

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/Drawing.h"
#include "cli/ExitCodes.h"
#include "jobs/RunComparison.h"
#include "platform/FileUtil.h"
#include "platform/TextCompare.h"
#include "results/PsaResults.h"

namespace vantrosk::cli {
namespace {

namespace fs = std::filesystem;

struct TCompareOptions {
  std::vector<std::string> runs;
  std::string out;
};

// Characters on the terminal (UTF-8 continuation bytes take no room).
size_t Width(const std::string& text) {
  return static_cast<size_t>(
      std::count_if(text.begin(), text.end(), [](char ch) { return (ch & 0xC0) != 0x80; }));
}

// Six significant digits on the terminal; the CSV keeps every digit.
std::string Figure(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

void PrintTable(const TRunComparison& c) {
  std::vector<std::vector<std::string>> lines;
  lines.push_back({"figure"});
  for (const std::string& run : c.runs) lines.back().push_back(run);
  for (const TComparisonRow& row : c.rows) {
    lines.push_back({row.figure});
    for (size_t i = 0; i < c.runs.size(); ++i)
      lines.back().push_back(!row.texts.empty()                       ? row.texts[i]
                             : i < row.values.size() && row.values[i] ? Figure(*row.values[i])
                                                                      : std::string("-"));
  }
  std::vector<size_t> widths(c.runs.size() + 1, 0);
  for (const auto& line : lines)
    for (size_t k = 0; k < line.size(); ++k) widths[k] = std::max(widths[k], Width(line[k]));
  for (const auto& line : lines) {
    std::string text;
    for (size_t k = 0; k < line.size(); ++k) {
      const std::string pad(widths[k] - Width(line[k]), ' ');
      text += k == 0 ? line[k] + pad : "  " + pad + line[k];
    }
    std::printf("%s\n", text.c_str());
  }
}

int Compare(const TCompareOptions& o) {
  std::vector<fs::path> folders(o.runs.begin(), o.runs.end());
  const TRunComparison c = CompareRuns(folders);
  if (!c.refused.empty()) std::fprintf(stderr, "Note: %s\n", c.refused.c_str());
  if (o.out.empty()) {
    PrintTable(c);
    return 0;
  }
  const fs::path out(o.out);
  const std::string extension = out.extension().string();
  if (SameText(extension, ".csv")) {
    WriteFileBytes(out, ComparisonCsv(c));
    std::fprintf(stderr, "Wrote %s (%zu runs, %zu figures)\n", o.out.c_str(), c.runs.size(), c.rows.size());
    return 0;
  }
#ifdef VANTROSK_HAVE_CHARTS
  Drawing().comparisonBars(c, out);
  std::fprintf(stderr, "Wrote %s (1200x800)\n", o.out.c_str());
  return 0;
#else
  throw EUsageError("--out " + o.out + ": the file name must end in .csv (this build draws no charts)");
#endif
}

}  // namespace

void AddCompareCommand(CLI::App& app, std::function<int()>& run) {
  auto o = std::make_shared<TCompareOptions>();
  CLI::App* cmd = app.add_subcommand(
      "compare",
      "Put the headline figures of two or more run folders side by side (table, CSV or bar chart)");
  cmd->add_option("runs", o->runs, "Run folders (two or more)")->required()->expected(2, -1);
  cmd->add_option("--out", o->out,
                  "Write the table as FILE.csv, or the bar chart of deaths avoided as FILE.png, FILE.svg or "
                  "FILE.jpg (default: print the table)");
  cmd->callback([&run, o] { run = [o] { return Compare(*o); }; });
}

}  // namespace vantrosk::cli
