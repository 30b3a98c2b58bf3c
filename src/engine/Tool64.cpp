#include "engine/Tool64.h"

#include <algorithm>
#include <utility>

#include "engine/OutputFolders.h"
#include "engine/Ts64.h"
#include "model/GridFuncs.h"
#include "platform/Dialog.h"
#include "platform/FileUtil.h"
#include "platform/TextCompare.h"
#include "results/HealthEconomics.h"
#include "results/OutputFiles.h"
#include "riskfactors/LocalPopulation.h"
#include "riskfactors/RiskFactor.h"

namespace vantrosk {

namespace fs = std::filesystem;

TTool64::TTool64(fs::path base, TRiskFactorType riskFactor_, TDialog& dialog, std::string launcherArea)
    : baseFolder(std::move(base)),
      areasFile(GeographicalAreasFile(baseFolder)),
      riskFactor(riskFactor_),
      setup(baseFolder, riskFactor_, dialog, inputFiles),
      dialog_(dialog) {
  activeRiskFactors[static_cast<size_t>(riskFactor)] = true;
  setup.activeRiskFactors = activeRiskFactors;
  setup.launcherArea = std::move(launcherArea);
  // The start population, for the population tree before any run: England when the list has
  // it, else the first area (a program folder for other regions has no England).
  auto areas = LoadGeographicalAreas(baseFolder);
  std::string startArea = "England";
  if (!areas.empty() && std::find(areas.begin(), areas.end(), startArea) == areas.end())
    startArea = areas.front();
  for (int sex = 0; sex < 2; ++sex) {
    const fs::path file = PopulationFile(baseFolder, sex);
    if (inputFiles.IndexOf(file.string()) < 0) inputFiles.Add(file.string());
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) continue;
    int total = 0;
    try {
      ExtractLocalPopulationFile(sex, file, startArea, total);
    } catch (const std::exception& e) {
      dialog_.MessageDlg(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    }
  }
}

TTool64::~TTool64() {
  DiscardIncompleteRunFolder();
}

const fs::path& TTool64::DensityBase() {
  if (!densityBase_) densityBase_ = std::make_unique<TScratchFolder>("vantrosk-densities");
  return densityBase_->path();
}

fs::path TTool64::DiscardIncompleteRunFolder() {
  if (runFolder_.empty() || !runFolder_.filename().string().ends_with(kIncompleteSuffix)) return {};
  std::error_code ec;
  if (!fs::exists(runFolder_, ec)) return {};
  fs::remove_all(runFolder_, ec);
  return runFolder_;
}

void TTool64::CompleteRunFolder() {
  if (!runFolder_.empty()) runFolder_ = vantrosk::CompleteRunFolder(runFolder_);
}

bool TTool64::LoadSetup(const fs::path& setupFile) {
  bool loaded = setup.LoadSetupFile(setupFile.empty() ? setup.SetupFilePath() : setupFile);
  setup.setEdit(riskFactor);
  return loaded;
}

void TTool64::resetGrids() {
  for (TStringGrid* grid : {&grids.StringGrid7, &grids.StringGrid8, &grids.StringGrid9, &grids.StringGrid3,
                            &grids.StringGrid6, &grids.StringGrid2, &grids.BaselineCosts})
    TGridFuncs::ClearGrid(*grid);
}

std::string TTool64::ExtractLocalPopulationFile(int sex, const fs::path& populationFile,
                                                const std::string& area, int& total) {
  auto& densities = sex == 0 ? runSpec.maleDensities : runSpec.femaleDensities;
  std::optional<TExtraction>& last = extracted_[sex == 0 ? 0 : 1];
  // The table as it is now decides; a time stamp can stay the same through a quick rewrite.
  std::optional<std::string> table;
  try {
    table = ReadFileBytes(populationFile);
  } catch (const std::exception&) {
    // The extraction below reports it.
  }
  const auto exists = [](const std::string& d) {
    std::error_code ec;
    return fs::is_regular_file(d, ec);
  };
  if (table && last && last->source == populationFile && last->area == area && last->table == *table &&
      std::all_of(last->densities.begin(), last->densities.end(), exists)) {
    densities = last->densities;
    ageRangeGroups = last->ageRangeGroups;
    total = last->total;
    (sex == 0 ? runSpec.maleTotal : runSpec.femaleTotal) = total;
    return last->path;
  }
  last.reset();
  std::string path = vantrosk::ExtractLocalPopulationFile(sex, populationFile, area, total, DensityBase(),
                                                          densities, ageRangeGroups, dialog_);
  if (!path.empty()) {
    (sex == 0 ? runSpec.maleTotal : runSpec.femaleTotal) = total;
    if (table)
      last = TExtraction{populationFile, area, std::move(*table), path, total, densities, ageRangeGroups};
  }
  return path;
}

void TTool64::WriteSpec(TStringGrid& grid) {
  WriteRunSpecRows(runSpec, grid);
  Ts64 lister(baseFolder.string(), riskFactor);
  lister.ShowDeployedFiles(inputFiles, grid);
}

fs::path TTool64::RunFolder() const {
  return runFolder_.empty() ? OutputFolder(baseFolder) / runSpec.area / runSpec.runId : runFolder_;
}

TCostMaps TTool64::CostMaps() const {
  TCostMaps maps;
  maps.perCase = {primaryCareCosts, secondaryCareCosts, medicationCosts, socialCareCosts, combinedCosts};
  maps.rows = rowDiseases;
  maps.currency = diseaseList.CurrencyUnit();
  return maps;
}

void TTool64::printCosts(const std::map<TDiseases, double>& costPerCase, const fs::path& fileName) const {
  vantrosk::printCosts(costPerCase, rowDiseases, fileName, diseaseList.CurrencyUnit());
}

bool TTool64::SaveConfiguration() {
  const fs::path folder = RunFolder();
  std::string finalName = folder.filename().string();
  if (finalName.ends_with(kIncompleteSuffix))
    finalName.resize(finalName.size() - std::string(kIncompleteSuffix).size());
  SummaryList.SetValues("output directory", (folder.parent_path() / finalName).string());
  // The stage grids hold results only when the run has a multi-stage disease.
  const TRunFileGrids files = RunFileGrids(grids, diseaseList.multiState);
  std::vector<std::pair<std::string, std::string>> summaryRows;
  // The folder's own path is left out: the file is in it, and a copy of the folder stays true.
  for (int row = 0; row < SummaryList.RowCount(); ++row)
    if (!SameText(SummaryList.Key(row), "output directory"))
      summaryRows.emplace_back(SummaryList.Key(row), SummaryList.Value(row));
  // The folder keeps its work name until the analyst files and the manifest are written too.
  if (SaveRunFiles(folder, CostMaps(), setup.ValueListEditor1.Strings().Lines(), files, summaryRows))
    return true;
  dialog_.MessageDlg("Cannot create the output folder " + folder.string(), TMsgDlgType::mtError,
                     {TMsgDlgBtn::mbOK});
  return false;
}

void TTool64::ShowQoL(TStringGrid& grid) const {
  std::vector<TQolWeights> weights;
  for (int i = 0; i < diseaseList.Count(); ++i)
    weights.push_back({diseaseList[i].disease, diseaseList[i].qolMale, diseaseList[i].qolFemale});
  vantrosk::ShowQoL(grid, weights);
}

void TTool64::ClearOutput() {
  vantrosk::ClearOutput(baseFolder, dialog_);
}

}  // namespace vantrosk
