#include "results/PrevalenceGrids.h"

#include <algorithm>

#include "model/Diseases.h"
#include "model/Utils.h"
#include "platform/FloatFormat.h"
#include "platform/StringGrid.h"

namespace vantrosk {
namespace {

constexpr double kPer100000 = 100000.0;
const char* const kWideLabel = "[B-S] Coronary Heart DiseaseXXXXXXX";
const char* const kAttributableScenario = "[Scenario: attributable to air pollution]";

// Year headers of row 0 and "Year" at (0, 0), copied from a source grid.
void CopyHeaders(const TStringGrid& source, TStringGrid& target) {
  target.SetCell(0, 0, "Year");
  for (int j = 1; j < source.ColCount(); ++j) target.SetCell(j, 0, source.Cell(j, 0));
}

// A count cell: the text is the rounded count, the value the exact one.
void SetCount(TStringGrid& grid, int col, int row, double exact) {
  grid.SetCellValue(col, row, FormatF6_0(RoundHalfAway(exact)), exact);
}

}  // namespace

void WritePrevalenceColumn(TStringGrid& grid, int column, int startRow, const std::string& header,
                           const std::vector<TResultDisease>& diseases, const std::vector<double>& shares,
                           double dead, bool stages) {
  int rows = 0;  // every disease (stage) counts, the unspecified one too
  for (const auto& d : diseases) rows += stages ? d.stageCount : 1;
  const int last = startRow + rows;
  grid.SetRowCount(last + 1);
  if (column >= grid.ColCount()) grid.SetColCount(column + 1);
  if (column > 0) grid.SetCell(column, startRow, header);
  const bool label = column == 1;
  if (label) {
    grid.SetCell(0, startRow, "year");
    if (!stages) grid.SetCell(0, last, "deaths");
  }
  int r = startRow;
  size_t at = 0;  // index into shares
  for (const auto& d : diseases) {
    const int count = stages ? d.stageCount : 1;
    for (int s = 0; s < count; ++s, ++at) {
      if (d.disease == uns) continue;
      ++r;
      const std::string code = DiseaseFileCode(d.disease);
      if (label) grid.SetCell(0, r, stages ? code + "." + std::to_string(s) : code);
      const double v = at < shares.size() ? shares[at] : 0.0;
      grid.SetCellValue(column, r, FormatE6_2(v), v);
    }
  }
  grid.SetCellValue(column, last, FormatE6_2(dead), dead);
}

void WriteCohortPrevalence(TStringGrid& grid, const std::vector<std::vector<double>>& array, bool stages,
                           const std::vector<TResultDisease>& diseases, int startYear, bool texts) {
  const int years = static_cast<int>(array.size());
  const int columns = years > 0 ? static_cast<int>(array[0].size()) : 0;
  grid.SetColCount(years + 1);
  if (stages) {
    grid.SetRowCount(columns);
    grid.SetCell(0, columns - 1, "dead");
  }
  grid.SetFontSize(9);
  grid.SetColWidth(0, Utils::EstimateTextWidth(kWideLabel, grid.FontSize()));

  // Labels, and the array column of the unspecified disease, which is never shown.
  std::vector<std::string> labels;
  int skipped = -1;
  for (const auto& d : diseases) {
    if (d.disease == uns) {
      skipped = static_cast<int>(labels.size());
      continue;
    }
    if (!stages) {
      labels.push_back(DiseaseName(d.disease));
    } else {
      for (int s = 0; s < d.stageCount; ++s)
        labels.push_back(DiseaseName(d.disease) + "." + std::to_string(s));
    }
  }

  for (int k = 0; k < years; ++k) grid.SetCell(k + 1, 0, std::to_string(startYear + k));
  for (int l = 0; l < years; ++l) {
    int m = 0;
    for (int a = 0; a < columns; ++a) {
      if (a == skipped) continue;
      ++m;
      double v = array[static_cast<size_t>(l)][static_cast<size_t>(a)];
      if (stages) {
        grid.SetCellValue(l + 1, m, texts ? FormatF8_0(v * kPer100000) : std::string(), v * kPer100000);
      } else {
        grid.SetCellValue(l + 1, m, texts ? FormatE3_2(v) : std::string(), v);
      }
      if (l == 0 && m - 1 < static_cast<int>(labels.size()))
        grid.SetCell(0, m, labels[static_cast<size_t>(m - 1)]);
    }
  }
}

bool WriteDiseaseCases(const TStringGrid& source, TStringGrid& target, const std::string& prefix,
                       std::optional<double> cohortSize, const std::vector<double>* alive) {
  if (!cohortSize) return false;
  const double n = *cohortSize;
  const int rows = source.RowCount();
  target.SetRowCount(rows);
  target.SetColCount(source.ColCount());
  CopyHeaders(source, target);
  target.SetCell(0, 1, prefix + "Number alive");
  for (int j = 1; j < source.ColCount(); ++j) SetCount(target, j, 1, n * AliveShare(source, j, alive));
  for (int i = 1; i <= rows - 2; ++i) {
    target.SetCell(0, i + 1, prefix + source.Cell(0, i));
    for (int j = 1; j < source.ColCount(); ++j) SetCount(target, j, i + 1, n * CellNumber(source, j, i));
  }
  Utils::adjustStringGrid(&target);
  return true;
}

bool WriteDiseaseCaseswithratio(const TStringGrid& source, TStringGrid& target, const std::string& prefix,
                                const std::vector<double>* alive) {
  const int rows = source.RowCount();
  target.SetRowCount(rows);
  target.SetColCount(source.ColCount());
  CopyHeaders(source, target);
  target.SetCell(0, rows - 1, prefix + "deaths");
  for (int i = 1; i <= rows - 2; ++i) target.SetCell(0, i, prefix + source.Cell(0, i));
  for (int j = 1; j < source.ColCount(); ++j) {
    const double living = AliveShare(source, j, alive);
    for (int i = 1; i <= rows - 2; ++i) {
      double ratio = living > 0 ? std::min(CellNumber(source, j, i) / living, 1.0) : 0.0;
      target.SetCellValue(j, i, FormatF8_0(ratio * kPer100000), ratio * kPer100000);
    }
    // Deaths: the dead share of the starting cohort, so the count keeps rising to 100,000 and
    // the [B-S] row keeps showing the lives a scenario saves.
    if (rows >= 2) {
      const double dead = std::clamp(CellNumber(source, j, rows - 1), 0.0, 1.0) * kPer100000;
      target.SetCellValue(j, rows - 1, FormatF8_0(dead), dead);
    }
  }
  Utils::adjustStringGrid(&target);
  return true;
}

void WriteCasesAvoided(const TStringGrid& baseline, const TStringGrid& scenario, TStringGrid& target) {
  target.SetRowCount(baseline.RowCount());
  target.SetColCount(baseline.ColCount());
  CopyHeaders(baseline, target);
  for (int j = 1; j < target.RowCount() && j < scenario.RowCount(); ++j) {
    std::string label = baseline.Cell(0, j);
    if (label.rfind("[B] ", 0) == 0) label.erase(0, 4);
    target.SetCell(0, j, "[B-S] " + label);
    for (int k = 1; k < target.ColCount(); ++k)
      SetCount(target, k, j, CellNumber(baseline, k, j) - CellNumber(scenario, k, j));
  }
  Utils::adjustStringGrid(&target);
}

void WriteCasesAvoidedperratio(TStringGrid& baseline, const TStringGrid& labels, TStringGrid& scenario,
                               TStringGrid& target, const std::string& scenarioChoice) {
  target.SetRowCount(baseline.RowCount());
  target.SetColCount(baseline.ColCount());
  std::string prefix = "[B-S]";
  if (scenarioChoice == kAttributableScenario) {
    prefix = "[B-S] for: " + scenarioChoice + "for:  ";
    target.SetColWidth(
        0, Utils::EstimateTextWidth(std::string(kAttributableScenario) + kWideLabel, target.FontSize()));
  }
  CopyHeaders(baseline, target);
  for (int j = 1; j < target.RowCount(); ++j) {
    target.SetCell(0, j, prefix + labels.Cell(0, j));
    if (j >= scenario.RowCount()) continue;
    for (int k = 1; k < target.ColCount(); ++k)
      SetCount(target, k, j, CellNumber(baseline, k, j) - CellNumber(scenario, k, j));
  }
  Utils::adjustStringGrid(&baseline);
  Utils::adjustStringGrid(&scenario);
  Utils::adjustStringGrid(&target);
}

}  // namespace vantrosk
