#include "jobs/RunReport.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/BuildInfo.h"
#include "engine/CohortRun.h"
#include "engine/ConcentrationScenario.h"
#include "engine/OutputFolders.h"
#include "engine/RunManifest.h"
#include "engine/SetupRows.h"
#include "engine/Tool64.h"
#include "jobs/RunSummary.h"
#include "model/Diseases.h"
#include "platform/Errors.h"
#include "platform/FileUtil.h"
#include "platform/TextCodec.h"
#include "riskfactors/RiskFactor.h"

namespace vantrosk {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

std::string Utf8(const std::string& cp1252) {
  return Cp1252ToUtf8(cp1252);
}

// A file as the manifest names it: relative to the program folder when inside it.
std::string DataPath(const std::string& file, const TTool64& tool) {
  if (file.empty() || file == "null") return {};
  return Utf8(ManifestPath(file, tool.baseFolder));
}

// The year heading a grid column (row 0 holds the years as text).
std::optional<int> YearOf(const TStringGrid& grid, int col) {
  try {
    return std::stoi(grid.Cell(col, 0));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The share moved in per cent: the setup chooses whole per cents, kept as a float fraction.
double SharePercent(const TS64runSpec& runSpec) {
  return static_cast<double>(std::lround(runSpec.interventionShare * 100.0));
}

// A disease file's comment block is kept as its lines run together: a sentence that ended one
// line and the next line's first word meet at a full stop without a space.
std::string CommentText(const std::string& comment) {
  std::string text = Utf8(comment);
  for (size_t i = 1; i + 1 < text.size(); ++i)
    if (text[i] == '.' && std::isupper(static_cast<unsigned char>(text[i + 1])) &&
        (std::islower(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == ')'))
      text.insert(i + 1, " ");
  return text;
}

double CostOf(const std::map<TDiseases, double>& costs, TDiseases d) {
  auto it = costs.find(d);
  return it == costs.end() ? 0.0 : it->second;
}

// Scenario minus baseline number alive in each year of the count grids: the deaths the scenario
// has avoided by that year (people of the cohort's population in the area).
json DeathsAvoidedByYear(const TTool64& tool) {
  const TStringGrid &b = tool.grids.StringGrid8, &s = tool.grids.StringGrid9;
  json years = json::array();
  for (int col = 1; col < b.ColCount() && col < s.ColCount(); ++col) {
    const auto year = YearOf(b, col);
    const auto bAlive = b.CellValue(col, 1), sAlive = s.CellValue(col, 1);
    if (!year || !bAlive || !sAlive) continue;
    years.push_back({{"year", *year}, {"people", *sAlive - *bAlive}});
  }
  return years;
}

// Prevalent case-years each disease row of the count grids avoids over the run.
json CaseYearsAvoidedByDisease(const TTool64& tool) {
  const TStringGrid &b = tool.grids.StringGrid8, &s = tool.grids.StringGrid9;
  json diseases = json::array();
  if (b.RowCount() != s.RowCount()) return diseases;
  for (int row = 2; row < b.RowCount(); ++row) {
    double cases = 0;
    for (int col = 1; col < b.ColCount(); ++col)
      cases += b.CellValue(col, row).value_or(0) - s.CellValue(col, row).value_or(0);
    std::string name = Utf8(b.Cell(0, row));
    if (name.starts_with("[B] ")) name = name.substr(4);
    diseases.push_back({{"disease", name}, {"caseYears", cases}});
  }
  return diseases;
}

// Row 10 of the cost differences: baseline minus scenario, discounted, cumulated from the start
// year, in millions per 100,000 of the surviving cohort.
json CumulativeCostDifferenceByYear(const TTool64& tool) {
  const TStringGrid& g = tool.grids.DifferenceCosts;
  json years = json::array();
  if (g.RowCount() <= 10) return years;
  for (int col = 1; col < g.ColCount(); ++col) {
    const auto year = YearOf(g, col);
    const auto value = g.CellValue(col, 10);
    if (!year || !value) continue;
    years.push_back({{"year", *year}, {"millionsPer100000", *value}});
  }
  return years;
}

json Methods(const TTool64& tool, const TCohortRun& run) {
  const TS64runSpec& runSpec = tool.runSpec;
  json exposure = {{"pollutant", tool.riskFactor == rf_pm25 ? "PM2.5" : "NO2"},
                   {"definitionFile", DataPath(runSpec.rfFile, tool)}};
  if (const auto& rf = tool.rfList[static_cast<size_t>(tool.riskFactor)])
    exposure["distributionFile"] = DataPath(rf->dynamicFile, tool);
  json diseases = json::array();
  std::optional<int> calibrationYear, priceYear;
  for (int i = 0; i < tool.diseaseList.Count(); ++i) {
    const TDisease& d = tool.diseaseList[i];
    if (d.disease == uns) continue;
    if (!calibrationYear) calibrationYear = d.calibratingYear;
    if (!priceYear && d.costs[0].present) priceYear = d.costs[0].year;
    json weights = json::array();
    for (double w : d.disabilityWeights) weights.push_back(w);
    diseases.push_back({{"disease", DiseaseName(d.disease)},
                        {"file", DataPath(d.fileName.string(), tool)},
                        {"description", CommentText(d.comment)},
                        {"costSource", Utf8(d.costReference)},
                        {"primaryCare", CostOf(tool.primaryCareCosts, d.disease)},
                        {"secondaryCare", CostOf(tool.secondaryCareCosts, d.disease)},
                        {"medication", CostOf(tool.medicationCosts, d.disease)},
                        {"socialCare", CostOf(tool.socialCareCosts, d.disease)},
                        {"priceYear", d.costs[0].year},
                        {"qualityOfLifeMale", d.qolMale},
                        {"qualityOfLifeFemale", d.qolFemale},
                        {"disabilityWeights", weights}});
  }
  exposure["year"] = calibrationYear ? json(*calibrationYear) : json(nullptr);
  const TEconomicInputs& e = run.economics;
  json population = {{"males", runSpec.maleTotal},
                     {"females", runSpec.femaleTotal},
                     {"ageLo", runSpec.ageLo},
                     {"ageHi", runSpec.ageHi},
                     {"cohort", Utf8(runSpec.cohortText)},
                     {"cohortGender", Utf8(tool.SetupValue("cohort gender"))}};
  return {{"population", population},
          {"exposure", exposure},
          {"scenario",
           {{"text", Utf8(tool.SetupValue("intervention"))},
            {"choice", Utf8(tool.SetupValue(runSpec.interventionKey))},
            {"shareMoved", SharePercent(runSpec)},
            {"reductionOfRelativeRisks", Utf8(tool.SetupValue("% reduction applied to RR"))}}},
          {"diseases", diseases},
          {"economics",
           {{"currency", Utf8(tool.diseaseList.CurrencyUnit())},
            {"priceYear", priceYear ? json(*priceYear) : json(nullptr)},
            {"discountRateCosts", e.discountRate},
            {"discountRateHealth", e.healthRateTenths / 10.0},
            {"interventionCostPerPersonYear", e.interventionCost},
            {"baselineCostPerPersonYear", e.baselineCost},
            {"sensitivityPercent", e.sensitivityPercent},
            {"threshold", e.threshold}}}};
}

}  // namespace

json RunReportJson(const TTool64& tool, const TCohortRun& run, bool ok) {
  const TS64runSpec& runSpec = tool.runSpec;
  json j = {{"ok", ok}, {"runFolder", Utf8(tool.RunFolder().string())}};
  j["setupOk"] = runSpec.setupOk;
  j["area"] = Utf8(runSpec.area);
  j["pollutant"] = tool.riskFactor == rf_pm25 ? "PM2.5" : "NO2";
  const std::string currency = tool.diseaseList.CurrencyUnit();
  j["currency"] = currency == "?" ? std::string() : Utf8(currency);
  j["programVersion"] = ProgramVersion();
  j["startYear"] = runSpec.startYear;
  j["stopYear"] = runSpec.stopYear;
  j["lifeExpectancyToLastDeath"] = tool.SetupValue(kKeyStopYear) == kLastPersonDead;
  j["cohort"] = Utf8(runSpec.cohortText);
  j["cohortGender"] = Utf8(tool.SetupValue("cohort gender"));
  j["scenario"] = Utf8(tool.SetupValue("intervention"));
  // The share of the medium and high exposure groups that moves, in per cent.
  j["shareMoved"] = SharePercent(runSpec);
  const TScenario scenario = SetupScenario(tool);
  j["scenarioType"] = ScenarioName(scenario.type);
  j["scenarioValue"] = scenario.type == stShare ? json() : json(scenario.value);
  j["scenarioDescription"] = ScenarioDescription(scenario);
  j["interventionCostPerPersonYear"] = run.economics.interventionCost;
  j["baselineCostPerPersonYear"] = run.economics.baselineCost;
  j.update(RunSummaryJson(tool, run, ok));
  j["caseYearsAvoidedByDisease"] = ok ? CaseYearsAvoidedByDisease(tool) : json::array();
  j["deathsAvoidedByYear"] = ok ? DeathsAvoidedByYear(tool) : json::array();
  j["cumulativeCostDifferenceByYear"] = ok ? CumulativeCostDifferenceByYear(tool) : json::array();
  j["methods"] = ok ? Methods(tool, run) : json::object();
  return j;
}

void SaveRunSummaryFile(const TTool64& tool, const TCohortRun& run, const fs::path& folder) {
  json j = RunReportJson(tool, run, true);
  j.erase("ok");
  j.erase("runFolder");
  WriteFileBytes(folder / kRunSummaryFile, j.dump(2) + "\n");
}

void KeepRunSummary(const TTool64& tool, TCohortRun& run) {
  run.saveExtraFiles = [&tool, &run](const fs::path& folder) { SaveRunSummaryFile(tool, run, folder); };
}

json ReadRunSummaryFile(const fs::path& runFolder) {
  const fs::path file = runFolder / kRunSummaryFile;
  if (!fs::is_regular_file(file)) throw EFileError("Cannot read " + file.string() + ": no such file");
  json j = json::parse(ReadFileBytes(file), nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("lifeExpectancyBaseline"))
    throw EDataFileError(file.string(), 0, "not a run summary");
  return j;
}

std::string FigureText(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::fabs(value));
  std::string digits = buffer;
  const size_t point = digits.find('.');
  std::string whole = digits.substr(0, point), rest = point == std::string::npos ? "" : digits.substr(point);
  std::string grouped;
  for (size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  // No "-0" for a value that rounds to zero.
  const bool negative = value < 0 && grouped.find_first_not_of("0,") != std::string::npos;
  const bool negativeRest = value < 0 && rest.find_first_not_of(".0") != std::string::npos;
  return (negative || negativeRest ? "-" : "") + grouped + rest;
}

std::string RunDescriptionLine(const json& s) {
  auto text = [&](const char* key) {
    return s.contains(key) && s[key].is_string() ? s[key].get<std::string>() : "";
  };
  auto number = [&](const char* key) {
    return s.contains(key) && s[key].is_number() ? s[key].get<double>() : 0.0;
  };
  const std::string currency = text("currency");
  std::string line =
      text("area") + ", " + text("pollutant") + ", cohort " + text("cohort") + ", " + text("cohortGender") +
      ", " + std::to_string(static_cast<int>(number("startYear"))) + "-" +
      std::to_string(static_cast<int>(number("stopYear"))) + ", " +
      (text("scenarioDescription").empty()
           ? FigureText(number("shareMoved"), 0) + " % of the medium and high exposure groups moved"
           : text("scenarioDescription")) +
      ", programme costs " + currency + FigureText(number("interventionCostPerPersonYear"), 2) +
      " (scenario) and " + currency + FigureText(number("baselineCostPerPersonYear"), 2) +
      " (baseline) per person per year";
  // Trim the cohort text's trailing space before the comma.
  for (size_t at; (at = line.find(" ,")) != std::string::npos;) line.erase(at, 1);
  return line;
}

std::vector<TReportFigure> HeadlineFigures(const json& s) {
  std::vector<TReportFigure> figures;
  const std::string currency = s.value("currency", std::string());
  std::string section;
  auto add = [&](const std::string& key, const std::string& label, int decimals, const std::string& unit) {
    TReportFigure f{section, label, key, std::nullopt, "not defined", unit};
    if (s.contains(key) && s[key].is_number()) {
      f.value = s[key].get<double>();
      f.text = FigureText(*f.value, decimals);
    }
    figures.push_back(f);
  };
  auto verdict = [&](const std::string& key, const std::string& label) {
    const std::string v = s.contains(key) && s[key].is_string() ? s[key].get<std::string>() : "";
    figures.push_back({section, label, key, std::nullopt, v.empty() ? "none (no difference)" : v, ""});
  };
  const std::string le = s.value("lifeExpectancyToLastDeath", true)
                             ? "Life expectancy"
                             : "Life expectancy to " + std::to_string(s.value("stopYear", 0));
  section = "Health";
  add("lifeExpectancyBaseline", le + ", baseline", 2, "years");
  add("lifeExpectancyIntervention", le + ", scenario", 2, "years");
  add("lifeExpectancyGain", le + " gained", 4, "years per person");
  add("lifeYearsGained", "Life-years gained in the area", 0, "years");
  for (int years : {5, 10, 20})
    add("deathsAvoidedIn" + std::to_string(years) + "Years",
        "Deaths avoided in the area, first " + std::to_string(years) + " years", 0, "people");
  add("dalyGain", "DALYs avoided per person", 4, "years");
  add("dalysAvoided", "DALYs avoided in the area", 0, "years");
  add("cohortSize", "Cohort size in the area", 0, "people");
  section = "Cases avoided in the area (prevalent case-years)";
  if (s.contains("caseYearsAvoidedByDisease"))
    for (const auto& d : s["caseYearsAvoidedByDisease"]) {
      const double v = d.value("caseYears", 0.0);
      figures.push_back({section, d.value("disease", std::string()), "", v, FigureText(v, 0), "case-years"});
    }
  add("caseYearsAvoided", "All diseases", 0, "case-years");
  section = "Costs (present value)";
  add("baselineDiseaseCost", "Disease costs, baseline", 2, currency + " per person");
  add("scenarioDiseaseCost", "Disease costs, scenario", 2, currency + " per person");
  add("interventionProgrammeCost", "Programme cost, scenario", 2, currency + " per person");
  add("baselineProgrammeCost", "Programme cost, baseline", 2, currency + " per person");
  add("costDifference", "Cost difference (scenario - baseline)", 2, currency + " per person");
  add("costDifferenceArea", "Cost difference in the area", 0, currency);
  section = "QALYs";
  add("baselineQaly", "QALYs, baseline", 4, "per person");
  add("interventionQaly", "QALYs, scenario", 4, "per person");
  add("qalyDifference", "QALYs gained", 6, "per person");
  section = "Cost-effectiveness";
  add("icer", "ICER", 2, currency + " per QALY");
  verdict("verdict", "Quadrant");
  const std::string at = FigureText(s.value("costEffectivenessThreshold", 0.0), 0);
  add("netMonetaryBenefit", "Net monetary benefit at " + at + " per QALY", 2, currency + " per person");
  verdict("thresholdVerdict", "Verdict at " + at + " per QALY");
  add("breakEvenInterventionCost", "Break-even programme cost at " + at + " per QALY", 2,
      currency + " per person per year");
  add("netMonetaryBenefitAt30000", "Net monetary benefit at 30,000 per QALY", 2, currency + " per person");
  verdict("thresholdVerdictAt30000", "Verdict at 30,000 per QALY");
  add("breakEvenInterventionCostAt30000", "Break-even programme cost at 30,000 per QALY", 2,
      currency + " per person per year");
  return figures;
}

}  // namespace vantrosk
