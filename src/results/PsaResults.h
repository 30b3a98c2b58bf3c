#pragma once
// The results of a probabilistic sensitivity analysis: the figures kept from every draw, their
// summaries (mean, median, 2.5 and 97.5 percentiles), the cost-effectiveness acceptability curve
// and the break-even programme cost, and the files written to the run folder. Only these
// figures are kept per draw, never a draw's grids.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/StringGrid.h"

namespace vantrosk {

// The figures of one draw (per person; life years, DALYs and QALYs in years; costs in the
// currency of the cost data, present values).
struct TPsaDraw {
  double lifeExpectancyGain = 0;        // scenario - baseline
  double dalyGain = 0;                  // baseline - scenario
  double qalyDifference = 0;            // scenario - baseline
  double costDifference = 0;            // as in the health-economic summary (intervention included)
  std::optional<double> icer;           // none when the QALY difference is 0
  std::optional<double> breakEvenCost;  // intervention cost per person per year at ICER = threshold
  std::vector<double> parameters;       // the drawn values, in the order of TPsaResults::parameterNames
};

struct TPsaSummaryStats {
  int count = 0;  // draws where the figure is defined
  double mean = 0;
  double median = 0;
  double lower = 0;  // 2.5 percentile
  double upper = 0;  // 97.5 percentile
};

struct TCeacPoint {
  double willingnessToPay = 0;            // per QALY
  double probabilityCostEffective = 0;    // share of draws with a positive net monetary benefit
  double expectedNetMonetaryBenefit = 0;  // mean of wtp x dQ - dC, per person
};

struct TPsaResults {
  std::uint64_t seed = 1;
  double threshold = 20000;  // per QALY, for the break-even cost
  std::vector<std::string> parameterNames;
  std::vector<TPsaDraw> draws;  // in draw order
  TPsaDraw deterministic;       // the run with every parameter at its central value
};

// Percentile p (0..100) of values, linear between order statistics (R's type 7); sorts a copy.
double Percentile(std::vector<double> values, double p);
// Summary of the values; count 0 and zeros for none.
TPsaSummaryStats Summarise(const std::vector<double>& values);

// The default thresholds: 0 to 100,000 per QALY in steps of 1,000 (20,000 and 30,000 included).
std::vector<double> DefaultWillingnessToPay();
std::vector<TCeacPoint> AcceptabilityCurve(const std::vector<TPsaDraw>& draws,
                                           const std::vector<double>& wtp);

// The curve as a two-row grid for the chart drawer: the titles in column 0, then one column per
// threshold (willingness to pay; probability cost-effective).
TStringGrid CeacGrid(const std::vector<TCeacPoint>& curve, const std::string& titleX,
                     const std::string& titleY);

// Files in the run folder: "psa_draws.csv" (one row per draw, one column per figure and drawn
// parameter), "psa_summary.txt" and "ceac.csv". Throws EFileError when one cannot be written.
void WritePsaFiles(const std::filesystem::path& folder, const TPsaResults& results,
                   const std::vector<TCeacPoint>& ceac);

// The figures' summaries by name, in the order of the files: "lifeExpectancyGain", "dalyGain",
// "qalyDifference", "costDifference", "icer", "breakEvenCost".
std::vector<std::pair<std::string, TPsaSummaryStats>> PsaSummaries(const std::vector<TPsaDraw>& draws);

// Mean cost difference / mean QALY difference over the draws: the ICER of the expected values,
// which stays meaningful when single draws' QALY differences change sign. None without a
// mean QALY difference.
std::optional<double> IcerOfMeans(const std::vector<TPsaDraw>& draws);

// Shortest text that reads back as the same double ("nan" never occurs: undefined is empty).
std::string NumberText(double value);

}  // namespace vantrosk
