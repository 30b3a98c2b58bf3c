// check-data: loads every area's data for both pollutants with the real readers and reports
// each problem with its file and line. The readers may repair and rewrite stale file
// references, so the checks run on a scratch copy of the program folder; messages are mapped
// back to the folder the user named.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "model/DiseaseList.h"
#include "model/ReferenceExposure.h"
#include "model/Uncertainty.h"
#include "model/Utils.h"
#include "platform/Dialog.h"
#include "platform/StringList.h"
#include "platform/TextCodec.h"
#include "riskfactors/LocalPopulation.h"
#include "riskfactors/ReferenceExposureLoader.h"
#include "riskfactors/RiskFactor.h"

namespace vantrosk::cli {
namespace {

namespace fs = std::filesystem;

class TDataCheck {
 public:
  TDataCheck(fs::path base, fs::path scratch) : base_(std::move(base)), scratch_(std::move(scratch)) {}

  int Run() {
    std::vector<std::string> areas = LoadGeographicalAreas(scratch_);
    if (areas.empty()) Problem(GeographicalAreasFile(scratch_).string() + ": no areas");
    for (const auto& area : areas) CheckPopulation(area);
    for (TRiskFactorType pollutant : {rf_no2, rf_pm25}) {
      CheckReference(pollutant);
      CheckUncertainty(pollutant);
      for (const auto& area : areas) CheckPollutantArea(pollutant, area);
    }
    std::printf("%d area(s), %d problem(s)\n", static_cast<int>(areas.size()), problems_);
    return problems_ == 0 ? 0 : 1;
  }

 private:
  // Paths in messages name the user's folder, not the scratch copy.
  std::string Unscratch(std::string text) const {
    Utils::stringReplaceAll(text, scratch_.string(), base_.string());
    return text;
  }

  void Problem(const std::string& text) {
    ++problems_;
    std::printf("PROBLEM %s\n", Cp1252ToUtf8(Unscratch(text)).c_str());
  }

  void ReportDialog(const TRecordingDialog& dialog, const std::string& where) {
    for (const auto& m : dialog.messages) Problem(where + ": " + m.text);
  }

  void CheckPopulation(const std::string& area) {
    for (int sex = 0; sex < 2; ++sex) {
      TRecordingDialog dialog;
      std::array<std::string, 6> paths;
      std::array<int, 6> groups{};
      int total = 0;
      fs::path table = PopulationFile(scratch_, sex);
      try {
        std::string whole = ExtractLocalPopulationFile(sex, table, area, total, scratch_, paths, groups, dialog);
        if (whole.empty() && dialog.messages.empty()) Problem(table.string() + ": cannot be read");
        else if (!whole.empty() && total < 1) Problem(table.string() + ": area " + area + " has no population");
      } catch (const std::exception& e) {
        Problem(e.what());
      }
      ReportDialog(dialog, table.string() + " (" + area + ")");
    }
  }

  void CheckReference(TRiskFactorType pollutant) {
    TRecordingDialog dialog;
    try {
      LoadReferenceExposure(scratch_, pollutant, dialog);
    } catch (const std::exception& e) {
      Problem(ReferenceExposureFolder(scratch_, pollutant).string() + ": " + e.what());
      return;
    }
    ReportDialog(dialog, ReferenceExposureFolder(scratch_, pollutant).string());
  }

  // The uncertainty file is needed by "psa" only: a missing one is no problem of the data.
  void CheckUncertainty(TRiskFactorType pollutant) {
    const fs::path file = UncertaintyFilePath(scratch_, PollutantFolderName(pollutant));
    if (!fs::exists(file)) return;
    try {
      LoadUncertaintyFile(file);
    } catch (const std::exception& e) {
      Problem(e.what());
    }
  }

  void CheckPollutantArea(TRiskFactorType pollutant, const std::string& area) {
    fs::path folder = scratch_ / "Data" / PollutantFolderName(pollutant) / area;
    if (!fs::is_directory(folder)) {
      Problem(folder.string() + ": folder missing");
      return;
    }
    TDiseaseList diseases;
    TDiseaseList::TRunChoices choices;
    choices.activeRF[pollutant] = true;
    choices.riskFactor = pollutant;
    TStringList used;
    TRecordingDialog dialog;
    bool ok = false;
    try {
      ok = diseases.getDiseaseList(folder / "Diseases.bat", choices, used, dialog);
    } catch (const std::exception& e) {
      Problem(e.what());
    }
    ReportDialog(dialog, (folder / "Diseases.bat").string());
    if (!ok && dialog.messages.empty()) Problem((folder / "Diseases.bat").string() + ": cannot be loaded");

    std::string rfa = Utils::FindRfaFile(folder.string());
    if (rfa == "null") {
      Problem(folder.string() + ": no .rfa risk-factor definition");
    } else {
      try {
        TRiskFactor rf(rfa);
        if (!rf.dynamicData || !rf.dynamicData->loaded)
          Problem(rfa + ": exposure distribution " + rf.dynamicFile + " not found or empty");
        else if (rf.type != pollutant)
          Problem(rfa + ": risk factor type " + std::to_string(rf.type) + " is not the folder's pollutant");
      } catch (const std::exception& e) {
        Problem(e.what());
      }
    }
    if (ok)
      std::printf("ok      %s/%s: %d diseases\n", PollutantFolderName(pollutant).c_str(),
                  Cp1252ToUtf8(area).c_str(), diseases.Count());
  }

  fs::path base_;
  fs::path scratch_;
  int problems_ = 0;
};

}  // namespace

void AddCheckDataCommand(CLI::App& app, std::function<int()>& run) {
  auto base = std::make_shared<std::string>();
  CLI::App* cmd = app.add_subcommand("check-data", "Load every area's data for both pollutants and report problems");
  cmd->add_option("--base", *base, "Program folder (default: the shipped program folder)");
  cmd->callback([&run, base] {
    run = [base] {
      fs::path folder = fs::absolute(ResolveBase(*base));
      if (!fs::is_directory(folder / "Data")) {
        const std::string error = folder.string() + " has no Data folder";
        if (base->empty()) throw ERunError(error);  // the shipped folder of this build
        throw EUsageError(error);
      }
      fs::path scratch = fs::temp_directory_path() / ("vantrosk-check-" + std::to_string(::getpid()));
      std::error_code ec;
      fs::remove_all(scratch, ec);
      fs::create_directories(scratch);
      fs::copy(folder / "Data", scratch / "Data", fs::copy_options::recursive, ec);
      int rc = exitRunError;
      if (ec) {
        std::fprintf(stderr, "Error: cannot copy %s: %s\n", folder.string().c_str(), ec.message().c_str());
      } else {
        // Data files name each other relative to the program folder, the working folder of a run.
        fs::path cwd = fs::current_path();
        fs::current_path(scratch);
        rc = TDataCheck(folder, scratch).Run();
        fs::current_path(cwd);
      }
      fs::remove_all(scratch, ec);
      return rc;
    };
  });
}

}  // namespace vantrosk::cli
