#include "engine/YearStep.h"

#include <algorithm>
#include <bit>

#include "engine/DiseaseTable.h"
#include "engine/StepLayout.h"

namespace vantrosk {

TStepScratch::TStepScratch(const TStepLayout& layout) : sweep(layout.sweep), survivors(layout.dead) {}

void StateDeaths(const TStepLayout& layout, TYearInputs& in) {
  in.death.resize(layout.dead);
  for (size_t k = 0; k < layout.dead; ++k) {
    double pD = in.background;
    for (int e = layout.terminalBegin[k]; e < layout.terminalBegin[k + 1]; ++e)
      pD += in.caseFatality[static_cast<size_t>(layout.terminalSlot[static_cast<size_t>(e)])];
    in.death[k] = std::min(pD, 1.0);
  }
}

void AdvanceYear(const TStepLayout& layout, const TYearInputs& in, bool cut, const double* p, double* next,
                 TStepScratch& scratch) {
  const size_t dead = layout.dead;
  double* survivors = scratch.survivors.data();
  // Survivors move; the dead collect in the same order as the pairwise step adds them.
  double deaths = 0;
  const double* death = in.death.data();
  if (cut) {
    for (size_t k = 0; k < dead; ++k) {
      deaths += p[k];
      survivors[k] = 0;
    }
  } else {
    for (size_t k = 0; k < dead; ++k) {
      deaths += death[k] * p[k];
      survivors[k] = p[k] * (1 - death[k]);
    }
  }
  next[dead] = deaths + p[dead];
  scratch.sweep.Apply(in.matrices, survivors, next);
}

std::size_t TYearInputsCache::THash::operator()(const TProfile& k) const {
  std::size_t h = static_cast<std::size_t>(k.sex);
  auto mix = [&](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  mix(k.active);
  mix(static_cast<std::size_t>(k.smkState));
  for (std::uint32_t e : k.exposure) mix(e);
  return h;
}

const TYearInputs& TYearInputsCache::Get(const TdiseaseTable& table, int age, int sex, const TRiskRec& rec) {
  TProfile key;
  key.sex = sex;
  key.smkKind = rec.smkKind;
  key.smkState = rec.smkState;
  key.exSmkSubState = rec.exSmkSubState;
  key.yearsSinceQuit = rec.yearsSinceQuit;
  for (size_t i = 0; i < rec.exSmokerRR.size(); ++i)
    key.exSmokerRR[i] = std::bit_cast<std::uint32_t>(rec.exSmokerRR[i]);
  for (size_t f = 0; f < rec.exposure.size(); ++f) {
    key.exposure[f] = std::bit_cast<std::uint32_t>(rec.exposure[f]);
    if (rec.active[f]) key.active |= std::uint32_t{1} << f;
  }
  if (!last_ || !(key == lastKey_)) {
    last_ = &profiles_[key];
    lastKey_ = key;
  }
  TByAge& byAge = *last_;
  const auto at = static_cast<size_t>(std::max(age, 0));
  if (at >= byAge.inputs.size()) {
    byAge.inputs.resize(at + 1);
    byAge.known.resize(at + 1, false);
  }
  if (!byAge.known[at]) {
    table.YearInputs(age, static_cast<TSex>(sex), rec, byAge.inputs[at]);
    byAge.known[at] = true;
  }
  return byAge.inputs[at];
}

}  // namespace vantrosk
