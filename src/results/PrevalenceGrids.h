#pragma once
// The prevalence and case grids of a cohort run: yearly probabilities, counts, cases per
// 100,000 of the surviving cohort and the baseline-minus-scenario differences.
// Every number cell keeps its exact value behind the rounded text (TStringGrid::SetCellValue);
// the derived grids are computed from those exact values.

#include <optional>
#include <string>
#include <vector>

#include "results/GridValues.h"

namespace vantrosk {

class TStringGrid;

// Yearly weighted sums of one weighting (baseline or scenario): values[year][column], columns
// in disease-list (or flat stage) order with the dead share last.
struct TYearlyShares {
  std::vector<std::vector<double>> values;
  // Weighted alive share of each year (the sum of the trajectories' alive shares).
  std::vector<double> alive;
};

// One column of a single state table's shares (E6.2) with `header` at (column, startRow): the
// diseases (stages true: their stages) in list order without the unspecified disease, then the
// dead share on the last row. `shares` are in list (flat stage) order. Sets the row count; in
// column 1 also the labels "year", the file codes (stages: code + "." + 0-based stage) and
// "deaths" (stages: none). The first table of a run lays out the probability grids this way.
void WritePrevalenceColumn(TStringGrid& grid, int column, int startRow, const std::string& header,
                           const std::vector<TResultDisease>& diseases, const std::vector<double>& shares,
                           double dead, bool stages);

// Writes a yearly array into a probability grid laid out by WritePrevalenceColumn (stages false:
// E3.2 probabilities, display names over the file codes) or a stage grid (stages true: F8.0 per
// 100,000, one row per stage and the "dead" row). Sets the column count and the year headers.
// Without `texts` the cells get their exact values only (a grid that is computed with, never
// shown).
void WriteCohortPrevalence(TStringGrid& grid, const std::vector<std::vector<double>>& array, bool stages,
                           const std::vector<TResultDisease>& diseases, int startYear, bool texts = true);

// Probabilities to counts of a cohort of `cohortSize` people; `alive` (per year) when given
// replaces 1 - the dead share. False, writing nothing, without a cohort size.
bool WriteDiseaseCases(const TStringGrid& source, TStringGrid& target, const std::string& prefix,
                       std::optional<double> cohortSize, const std::vector<double>* alive = nullptr);

// Probabilities to cases per 100,000 of the surviving cohort, capped at 100,000 and 0 in a year
// nobody is alive; the dead row: deaths by that year per 100,000 of the starting cohort.
bool WriteDiseaseCaseswithratio(const TStringGrid& source, TStringGrid& target, const std::string& prefix,
                                const std::vector<double>* alive = nullptr);

// [B-S] of the two count grids, starting with the number-alive row.
void WriteCasesAvoided(const TStringGrid& baseline, const TStringGrid& scenario, TStringGrid& target);

// [B-S] of two per-100,000 (or stage) grids, labelled from `labels`. `scenarioChoice` is the
// setup's scenario selection of the run's risk factor.
void WriteCasesAvoidedperratio(TStringGrid& baseline, const TStringGrid& labels, TStringGrid& scenario,
                               TStringGrid& target, const std::string& scenarioChoice);

}  // namespace vantrosk
