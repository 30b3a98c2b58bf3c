#include "engine/CaseFatalityCheck.h"

#include <string>

#include "model/Disease.h"
#include "platform/Dialog.h"

namespace vantrosk {

std::vector<int> StagesWithoutSurvivalData(const TDisease& disease) {
  std::vector<int> missing;
  if (!disease.terminal || disease.disease == uns) return missing;
  const TDisStateTransition* t = disease.Transitions();
  const int stages = disease.StateCount();
  for (int s = 1; s <= stages; ++s) {
    const bool diseaseLevel = stages == 1 && disease.survival.present && disease.survival.count > 0;
    const TRisk* table = t && t->valid && s < t->nStates ? t->survivalRisk[static_cast<size_t>(s)] : nullptr;
    if (!diseaseLevel && !(table && table->present && table->groupCount > 0)) missing.push_back(s);
  }
  return missing;
}

int WarnMissingSurvivalData(const std::vector<const TDisease*>& diseases, TDialog& dialog) {
  int warnings = 0;
  for (const TDisease* d : diseases) {
    const auto missing = StagesWithoutSurvivalData(*d);
    if (missing.empty()) continue;
    std::string text = "The terminal disease " + DiseaseName(d->disease) + " has no survival data";
    if (d->StateCount() > 1) {
      text += " for stage";
      for (size_t i = 0; i < missing.size(); ++i) text += (i ? ", " : " ") + std::to_string(missing[i]);
    }
    text += "; no deaths from it are counted there.";
    dialog.MessageDlg(text, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
    ++warnings;
  }
  return warnings;
}

}  // namespace vantrosk
