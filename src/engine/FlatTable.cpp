#include "engine/FlatTable.h"

#include <algorithm>
#include <utility>

#include "engine/DiseaseTable.h"
#include "engine/StepLayout.h"
#include "engine/YearStep.h"

namespace vantrosk {
namespace {
constexpr int kDeadAge = 110;  // everyone alive is dead at this age
}

TFlatTable::TFlatTable(const TdiseaseTable& prototype, std::shared_ptr<const TStepLayout> layout,
                       const TASBrec& person, double lifeExpStart)
    : nStates(prototype.nStates),
      diseasePrevalence(static_cast<size_t>(prototype.nDiseases), 0.0),
      stagePrevalence(static_cast<size_t>(prototype.nStages), 0.0),
      ageNow(person.age),
      yearNow(person.yearIndex),
      prototype_(prototype),
      layout_(std::move(layout)),
      person_(person),
      lifeExpStart_(lifeExpStart) {
  prototype.StartProbabilities(person, p_);
  next_.assign(p_.size(), 0.0);
  Shares(*layout_, p_.data(), diseasePrevalence, stagePrevalence, pDead);
  diseaseAtStepEnd = diseasePrevalence;  // sized for the shares before the cut at 110
  stageAtCut_ = stagePrevalence;
}

void TFlatTable::StateUpdate(float bmi, TSmkStatus smkStatus, float bpSys, float, float saltReduction,
                             float oh, float pa, float no2, float pm25, TYearInputsCache& cache,
                             TStepScratch& scratch) {
  const TStepLayout& layout = *layout_;
  if (extinct_) {
    // Nobody is alive: the step would give every alive state 0 and keep the dead mass, so the
    // shares stay as they are unless the cut at 110 still has dead mass to add.
    if (!(ageNow + 1 >= kDeadAge && p_.back() != 1.0)) {
      aliveAtStepEnd = 1 - p_.back();
      diseaseAtStepEnd = diseasePrevalence;
      ++ageNow;
      ++yearNow;
      AddYearTotals(*this, layout.disability, p_.data(), p_.size(), person_.age, lifeExpStart_);
      return;
    }
    std::copy(p_.begin(), p_.end(), next_.begin());
  } else {
    TRiskRec rec;
    TdiseaseTable::FillRiskRec(person_, bmi, smkStatus,
                               bpSys - prototype_.getDeltaBP_Feng(ageNow, bpSys, saltReduction), oh, pa, no2,
                               pm25, rec);
    const TYearInputs& in =
        cache.Get(prototype_, ageNow, static_cast<int>(SexFromIndex(person_.sexIndex)), rec);
    AdvanceYear(layout, in, ageNow >= kDeadAge, p_.data(), next_.data(), scratch);
  }
  // The year's distribution becomes the table's; next_ keeps it as it was before a cut at 110.
  p_.swap(next_);
  aliveAtStepEnd = 1 - p_.back();
  const bool cut = ageNow + 1 >= kDeadAge;
  if (cut) {
    std::copy(p_.begin(), p_.end(), next_.begin());
    double deadBeforeCut = 0;
    Shares(layout, next_.data(), diseaseAtStepEnd, stageAtCut_, deadBeforeCut);
    std::fill(p_.begin(), p_.end() - 1, 0.0);
    p_.back() = 1.0;
  }
  Shares(layout, p_.data(), diseasePrevalence, stagePrevalence, pDead);
  if (!cut) diseaseAtStepEnd = diseasePrevalence;
  ++ageNow;
  ++yearNow;
  AddYearTotals(*this, layout.disability, (cut ? next_ : p_).data(), p_.size(), person_.age, lifeExpStart_);
  extinct_ = std::all_of(p_.begin(), p_.end() - 1, [](double v) { return v == 0.0; });
}

}  // namespace vantrosk
