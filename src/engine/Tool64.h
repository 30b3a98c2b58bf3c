#pragma once
// The run steps of the main simulation window, without any window: the setup editor, the run
// initialisation, the trajectory list, the run record and the result grids. The Qt
// window and the command-line program drive it; it talks to the user through a TDialog.

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/HelpTexts.h"
#include "engine/RunSpec.h"
#include "engine/SetupEditor.h"
#include "engine/TrajectoryList.h"
#include "model/DiseaseList.h"
#include "model/Diseases.h"
#include "model/RiskFactors.h"
#include "platform/FileUtil.h"
#include "platform/StringGrid.h"
#include "platform/StringList.h"
#include "platform/ValueListEditor.h"
#include "results/CostGrids.h"
#include "results/ResultGrids.h"

namespace vantrosk {

class TDialog;
class TRiskFactor;

class TTool64 {
 public:
  // Builds the window state for one pollutant (rf_no2 or rf_pm25) in the program folder `base`.
  // launcherArea: the area selected in the launcher; empty means the first area of the list.
  // Extracts the start population (England, else the first area) as the window does.
  TTool64(std::filesystem::path base, TRiskFactorType riskFactor, TDialog& dialog,
          std::string launcherArea = {});
  ~TTool64();
  TTool64(const TTool64&) = delete;
  TTool64& operator=(const TTool64&) = delete;

  // --- Setup page
  // As the launcher opens the pollutant: load its setup file (or `setupFile`) into the editor,
  // list it among the input files and apply setEdit. False when the file could not be read.
  bool LoadSetup(const std::filesystem::path& setupFile = {});
  void setEdit(TRiskFactorType rf) { setup.setEdit(rf); }
  int setItemProps(TValueListEditor& editor, const std::string& key, TEditStyle style, bool readOnly) {
    return TSetupEditor::setItemProps(editor, key, style, readOnly);
  }
  int IndexInPickList(const std::string& key, const std::string& value) const {
    return setup.IndexInPickList(key, value);
  }
  // Value of a setup row (key matched ignoring case); empty when absent.
  std::string SetupValue(const std::string& key) const { return setup.Value(key); }
  // Clears the count, disease and summary grids and the baseline-cost grid before a run.
  void resetGrids();

  // --- Help
  bool Glossary1Click() { return helpPage.ShowGuide(GlossaryPath(baseFolder), dialog_); }
  bool Costcalculationguide1Click() { return helpPage.ShowGuide(CostGuidePath(baseFolder), dialog_); }
  std::filesystem::path UserGuide() const { return UserGuidePath(baseFolder); }

  // --- Run initialisation
  // Turns the setup into a complete run: diseases, population, run folder, run record,
  // risk-factor data, trajectories and weights, cost maps. True when every check passed;
  // otherwise "Initialisation failed" (except for an empty population, which fails silently).
  bool InitialiseRun();
  // The "Initialise run" command: InitialiseRun, then the run record page is shown.
  bool initialiserun1Click();
  // The disease model keeps no run years; the years of the run are recorded here.
  void SetDiseaseStartStop(int startYear, int stopYear);
  // Destroys every loaded risk-factor definition (the ten slots stay).
  void clearRFList();
  void deleteRFList() { clearRFList(); }
  // Destroys the trajectories and the scenario weights.
  void deleteTrjList();
  // Destroys the diseases, removing their files and the diseases list from the input files.
  void deleteDiseaseList() { diseaseList.deleteDiseaseList(inputFiles); }
  // Loads the diseases list of the run (diseasesListPath) with the run's risk-factor choices.
  bool getDiseaseList();
  // Extracts the area's population of one sex into density files; stores the paths and the
  // total in the run record. Returns the whole-age density, "" on failure.
  std::string ExtractLocalPopulationFile(int sex, const std::filesystem::path& populationFile,
                                         const std::string& area, int& total);

  // --- Trajectory list
  bool createTrjList(int k);
  int fillTrajListFromRunSpec(int sex, int k, int ageGroup, TRiskFactorType rf, TStringList& line);
  bool createInterventionWeights(int interventionMode, TRiskFactorType rf);
  void saveTrjList() { trajectories.saveTrjList(RunFolder()); }
  static int ageToAgeGp0(int age) { return TTrajectoryList::ageToAgeGp0(age); }

  // --- Run record and output folders
  // Fills the run record grid and lists the input files below it.
  void WriteSpec(TStringGrid& grid);
  // base/Output/<area>/<runId>.
  std::filesystem::path RunFolder() const;
  // Removes the run's work folder when the run did not complete (nothing is left under Output);
  // returns the folder removed, empty when there was none.
  std::filesystem::path DiscardIncompleteRunFolder();
  // Gives the work folder its final name once every file of the run is in it. Throws EFileError.
  void CompleteRunFolder();
  // Saves the cost inputs, the setup and the six result grids into the run folder. Returns
  // false when the folder cannot be created; throws EFileError when a file cannot be written.
  bool SaveConfiguration();
  // Writes one cost input file: "disease\t£/patient/year", then each disease but `uns` with
  // its cost per case (F8.2). Throws EFileError.
  void printCosts(const std::map<TDiseases, double>& costPerCase,
                  const std::filesystem::path& fileName) const;
  // Fills the quality-of-life grid: "disease", "Male qol", "Female qol", one row per disease but `uns`.
  void ShowQoL(TStringGrid& grid) const;
  // The cost maps as the result writers take them (primary, secondary, medication, social care, combined).
  TCostMaps CostMaps() const;
  void ClearOutput();

  // --- Window state
  const std::filesystem::path baseFolder;  // the program folder ("base")
  const std::filesystem::path areasFile;   // base/Data/GeographicalAreas.txt
  const TRiskFactorType riskFactor;        // the launcher's pollutant
  std::array<bool, kRiskFactorCount> activeRiskFactors{};
  int baseFontSize = 12;
  std::array<int, 6> ageRangeGroups{8, 4, 20, 6, 5, 6};  // age groups per age range
  // Initialisation writes each trajectory's ".trj" files into the run folder (the window does
  // by default; the command line's run only when asked, its batch and PSA never).
  bool writeTrajectories = true;
  TStringList inputFiles;  // files the run read, listed on the run record page
  TS64runSpec runSpec;
  TSetupEditor setup;  // the setup rows (ValueListEditor1) and their comments
  THelpPage helpPage;
  std::string Caption = "Vantrosk";  // the window caption; the area after an initialisation
  std::string RunSpecPageCaption;    // "run specification" once initialised
  bool RunSpecPageVisible = false;
  std::vector<std::string> diseaseMenuItems;  // display names of the loaded diseases but "unspecified"

  // --- Run data, rebuilt by every initialisation
  std::filesystem::path diseasesListPath;  // base/Data/<NO2|PM2_5>/<area>/Diseases.bat
  TDiseaseList diseaseList;
  std::array<std::unique_ptr<TRiskFactor>, kRiskFactorCount> rfList;  // null for unused factors
  std::array<std::string, kRiskFactorCount> rfFileNames;
  TExposureGroupTable exposureGroups{};  // of the run's pollutant
  std::array<TExposureGroupTable, kRiskFactorCount> rfExposureGroups{};
  std::array<int, kRiskFactorCount> singlePersonGroups{};  // exposure group of a single person
  TTrajectoryList trajectories;  // trjList and the scenario weights (interventionWeights)
  // Cost per prevalent case per year by disease, per category; combined is their sum.
  std::map<TDiseases, double> primaryCareCosts, secondaryCareCosts, medicationCosts, socialCareCosts,
      combinedCosts;
  std::map<int, TDiseases> rowDiseases;  // disease-list position -> disease
  double maleShare = 0;                  // male population / total population of the area
  int diseaseStartYear = 0, diseaseStopYear = 0;

  // --- Grids of the window (plain data; the window shows them)
  TStringGrid RunSpecGrid{2, 25};  // "Run specification" page
  TResultGrids grids;              // the result pages' grids, by the names the window gives them
  TValueListEditor SummaryList;    // "Output: Summary" key/value list

  TDialog& Dialog() { return dialog_; }

 private:
  // The trajectory builder's inputs from the current run.
  TTrajectoryInputs TrajectoryInputs() const;
  void BuildCostMaps();

  // Where the area densities (.pf) are written: a scratch folder of this object laid out as a
  // program folder, so runs never write under Data/ and never share a half-written density.
  const std::filesystem::path& DensityBase();

  TDialog& dialog_;
  std::filesystem::path runFolder_;
  std::unique_ptr<TScratchFolder> densityBase_;
  // The last extraction of each sex: a run of the area shown at start, or a second run of the
  // same area, takes its densities as they are while the population table is unchanged.
  struct TExtraction {
    std::filesystem::path source;
    std::string area;
    std::string table;  // the population table's bytes
    std::string path;
    int total = 0;
    std::array<std::string, 6> densities;
    std::array<int, 6> ageRangeGroups{};
  };
  std::array<std::optional<TExtraction>, 2> extracted_;
};

}  // namespace vantrosk
