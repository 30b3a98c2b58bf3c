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

// Writes a yearly array into a probability grid (stages false: E3.2 probabilities, rows from the
// disease list) or a stage grid (stages true: F8.0 per 100,000, one row per stage). Sets the
// size, the year headers, "year" at (0, 0), the labels and the "deaths"/"dead" row.
void WriteCohortPrevalence(TStringGrid& grid, const std::vector<std::vector<double>>& array, bool stages,
                           const std::vector<TResultDisease>& diseases, int startYear);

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
