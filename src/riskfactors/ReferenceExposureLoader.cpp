#include "riskfactors/ReferenceExposureLoader.h"

#include <stdexcept>

#include "model/Utils.h"
#include "platform/Dialog.h"
#include "riskfactors/Pdf.h"
#include "riskfactors/RiskFactor.h"

namespace vantrosk {

TReferenceExposure LoadReferenceExposure(const std::filesystem::path& base, TRiskFactorType pollutant, TDialog& dialog) {
  const std::string rfa = Utils::FindRfaFile(ReferenceExposureFolder(base, pollutant).string());
  const TRiskFactor rf(rfa);
  if (!rf.staticData || !rf.staticData->loaded) {
    const std::string message = "Cannot find static RF ab file so cannot perform calibration.";
    dialog.MessageDlg(message, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    throw std::invalid_argument(message);
  }
  const TFileData& data = *rf.staticData;
  TReferenceExposure ref;
  ref.riskFactor = static_cast<TRiskFactorType>(rf.type);
  ref.measure = data.measure;
  const int groups = data.groupCount;
  for (int i = 0; i <= groups; ++i) ref.bounds.push_back(MeasureGroupBound(static_cast<int>(data.measure), i));
  for (int sex = 0; sex < 2; ++sex)
    for (int ag = 0; ag < TReferenceExposure::kAgeGroups; ++ag) {
      // A density over the exposure groups, normalised like every other density.
      Tpdf pdf = Tpdf::Uniform(ev_anevent, 0, static_cast<float>(groups), groups,
                               "ASrf[" + std::to_string(ag) + "][" + std::to_string(sex) + "]");
      const auto shares = data.getDistribution(kReferenceExposureYear, ag, sex, data.measure);
      for (int g = 0; g < groups; ++g) pdf.setpx(g + 1, shares[static_cast<size_t>(g)]);
      pdf.normalise();
      auto& out = ref.shares[static_cast<size_t>(sex)][static_cast<size_t>(ag)];
      for (int g = 1; g <= groups; ++g) out.push_back(pdf.px[static_cast<size_t>(g)]);
    }
  ref.dataFileName = std::filesystem::path(data.fileName).filename().string();
  return ref;
}

}  // namespace vantrosk
