#include "engine/DiseaseTable.h"

#include <algorithm>

#include "engine/StepLayout.h"
#include "engine/YearStep.h"
#include "model/Disease.h"
#include "model/PersonState.h"
#include "platform/Dialog.h"
#include "results/PrevalenceGrids.h"

namespace vantrosk {

namespace {
constexpr int kDeadAge = 110;  // everyone alive is dead at this age
}

TdiseaseTable::TdiseaseTable(const TASBrec& person_, const std::vector<const TDisease*>& diseases,
                             TRisks riskKind_, int maxDiseases_, TDialog& dialog, TStepEngine engine)
    : person(person_),
      diseaseList(diseases),
      riskKind(riskKind_),
      maxDiseases(maxDiseases_),
      nDiseases(static_cast<int>(diseases.size())),
      ageNow(person_.age),
      yearNow(person_.yearIndex),
      dialog_(dialog),
      stepEngine_(engine) {
  for (int i = 0; i < nDiseases; ++i)
    if (diseaseList[static_cast<size_t>(i)]->disease == uns) unspecIndex = i;  // the last one wins
  setStateList();
  lifeYears = diseaseYears = healthyAge = yll = yld = daly = 0;
}

TdiseaseTable::~TdiseaseTable() {
  clearStateList();
}

void TdiseaseTable::clearStateList() {
  stateList.clear();
  layout_.reset();
  scratch_.reset();
}

bool TdiseaseTable::IsMultiStage(int d) const {
  return diseaseList[static_cast<size_t>(d)]->StateCount() > 1;
}

bool TdiseaseTable::setStateList() {
  nStages = 0;
  stageOffset.assign(static_cast<size_t>(nDiseases), 0);
  bool hasUnspec = false;
  for (int d = 0; d < nDiseases; ++d) {
    const TDisease& dis = *diseaseList[static_cast<size_t>(d)];
    stageOffset[static_cast<size_t>(d)] = nStages;
    nStages += dis.StateCount();
    if (dis.disease == uns) hasUnspec = true;
  }
  diseasePrevalence.assign(static_cast<size_t>(nDiseases), 0.0);
  stagePrevalence.assign(static_cast<size_t>(nStages), 0.0);
  nStates = 0;
  clearStateList();

  if (!hasUnspec) {
    dialog_.MessageDlg("cannot proceed; the disease list does not have an unspec-disease",
                       TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    return false;
  }
  // A real disease that cannot move between its stages cannot be simulated (the disease list
  // refuses such a run; a table built directly refuses too instead of reading missing data).
  for (int d = 0; d < nDiseases; ++d) {
    const TDisease& dis = *diseaseList[static_cast<size_t>(d)];
    if (d != unspecIndex && dis.disease != uns && (!dis.HasValidTransitions() || dis.StateCount() < 1)) {
      dialog_.MessageDlg("cannot proceed; the stage transitions of the disease " + DiseaseName(dis.disease) +
                             " are incomplete",
                         TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
      return false;
    }
  }

  std::vector<int> real;  // list positions of the real diseases
  for (int d = 0; d < nDiseases; ++d)
    if (diseaseList[static_cast<size_t>(d)]->disease != uns) real.push_back(d);

  auto newState = [&]() { return std::make_unique<TpersonState>(person, diseaseList); };
  auto stagesOf = [&](int d) { return diseaseList[static_cast<size_t>(d)]->StateCount(); };

  stateList.push_back(newState());  // disease-free
  if (riskKind == ri_survival) {
    const auto n = real.size();
    if (nDiseases > 1)
      for (size_t i = 0; i < n; ++i)
        for (int si = 1; si <= stagesOf(real[i]); ++si) {
          auto s = newState();
          s->AddDisease(real[i], si);
          stateList.push_back(std::move(s));
        }
    if (nDiseases > 2)
      for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
          for (int si = 1; si <= stagesOf(real[i]); ++si)
            for (int sj = 1; sj <= stagesOf(real[j]); ++sj) {
              auto s = newState();
              s->AddDisease(real[i], si);
              s->AddDisease(real[j], sj);
              stateList.push_back(std::move(s));
            }
    if (nDiseases > 3)
      for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
          for (size_t k = j + 1; k < n; ++k)
            for (int si = 1; si <= stagesOf(real[i]); ++si)
              for (int sj = 1; sj <= stagesOf(real[j]); ++sj)
                for (int sk = 1; sk <= stagesOf(real[k]); ++sk) {
                  auto s = newState();
                  s->AddDisease(real[i], si);
                  s->AddDisease(real[j], sj);
                  s->AddDisease(real[k], sk);
                  stateList.push_back(std::move(s));
                }
    if (maxDiseases > 3 && nDiseases > 4)
      for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
          for (size_t k = j + 1; k < n; ++k)
            for (size_t l = k + 1; l < n; ++l) {
              // A combination of four terminal diseases has no state, whatever the stages.
              int terminal = 0;
              for (int d : {real[i], real[j], real[k], real[l]})
                if (diseaseList[static_cast<size_t>(d)]->terminal) ++terminal;
              if (terminal > 3) continue;
              for (int si = 1; si <= stagesOf(real[i]); ++si)
                for (int sj = 1; sj <= stagesOf(real[j]); ++sj)
                  for (int sk = 1; sk <= stagesOf(real[k]); ++sk)
                    for (int sl = 1; sl <= stagesOf(real[l]); ++sl) {
                      auto s = newState();
                      s->AddDisease(real[i], si);
                      s->AddDisease(real[j], sj);
                      s->AddDisease(real[k], sk);
                      s->AddDisease(real[l], sl);
                      stateList.push_back(std::move(s));
                    }
            }
  }
  auto dead = newState();
  dead->alive = false;
  stateList.push_back(std::move(dead));

  nStates = static_cast<int>(stateList.size());
  BuildDisability();
  layout_ = std::make_shared<const TStepLayout>(*this);
  SetInitialState();
  return true;
}

void TdiseaseTable::BuildDisability() {
  disabilityOfState_.assign(stateList.size(), 0.0);
  for (size_t k = 0; k < stateList.size(); ++k) {
    const TpersonState& s = *stateList[k];
    if (!s.alive || s.nDiseases == 0) continue;
    double healthy = 1;
    for (int d = 0; d < nDiseases; ++d)
      if (s.DiseaseInState(d))
        healthy *= 1 - diseaseList[static_cast<size_t>(d)]->DisabilityWeight(s.stage[static_cast<size_t>(d)]);
    disabilityOfState_[k] = 1 - healthy;
  }
}

void TdiseaseTable::SetInitialState() {
  for (auto& s : stateList) s->probability = 0;
  if (nStates == 0) return;
  std::vector<double> p;
  StartProbabilities(person, p);
  for (size_t k = 0; k < stateList.size(); ++k) stateList[k]->probability = p[k];
  UpdatePrevalence();
}

void TdiseaseTable::StartProbabilities(const TASBrec& who, std::vector<double>& p) const {
  p.assign(stateList.size(), 0.0);
  if (stateList.empty()) return;
  if (who.initByPrevalence != 0) {
    const TSex sex = SexFromIndex(who.sexIndex);
    double sum = 0;
    for (size_t k = 0; k < stateList.size(); ++k) {
      const TpersonState& s = *stateList[k];
      if (!s.alive || s.nDiseases != 1) continue;
      const int d = s.diseaseIndex[0];
      if (d == unspecIndex) continue;
      const TDisease& dis = *diseaseList[static_cast<size_t>(d)];
      if (dis.StateCount() == 1) {
        p[k] = dis.getPrevalenceRisk(sex, who.age);
      } else {
        const TDiseaseState* stage = dis.State(s.stage[static_cast<size_t>(d)] - 1);
        const TRisk* prevalence = nullptr;
        for (int i = 0; stage && i < stage->RiskCount(); ++i)
          if (stage->Risk(i) && stage->Risk(i)->riskType == rt_prevalence) prevalence = stage->Risk(i);
        p[k] = prevalence ? prevalence->getBaseRisk(who.age, sex) : 0.0;
      }
      sum += p[k];
    }
    p.front() = 1.0 - sum;  // negative when prevalences add up to more than 1
  } else {
    std::vector<int> positions;
    for (int d = 0; d < nDiseases && d < static_cast<int>(who.diseaseFlags.size()); ++d)
      if (who.diseaseFlags[static_cast<size_t>(d)]) positions.push_back(d);
    // A count above the flags set matches no state (instead of reading past the positions).
    if (static_cast<int>(positions.size()) < who.nStartDiseases)
      positions.resize(static_cast<size_t>(who.nStartDiseases), -1);
    const int k = FindStateWithDiseases(who.nStartDiseases, positions.data());
    if (k >= 0) p[static_cast<size_t>(k)] = 1.0;
  }
}

int TdiseaseTable::FindStateWithDiseases(int count, const int* positions) const {
  for (int k = 0; k < nStates; ++k) {
    const TpersonState& s = *stateList[static_cast<size_t>(k)];
    if (!s.alive || s.nDiseases != count) continue;
    bool all = true;
    for (int i = 0; i < count && all; ++i) {
      const int d = positions[i];
      all = d >= 0 && d < nDiseases && s.hasDisease[static_cast<size_t>(d)];
    }
    if (all) return k;
  }
  return -1;
}

void TdiseaseTable::UpdatePrevalence() {
  if (nStates == 0) {
    std::fill(diseasePrevalence.begin(), diseasePrevalence.end(), 0.0);
    std::fill(stagePrevalence.begin(), stagePrevalence.end(), 0.0);
    return;
  }
  std::vector<double> p(stateList.size());
  for (size_t k = 0; k < stateList.size(); ++k) p[k] = stateList[k]->probability;
  Shares(*layout_, p.data(), diseasePrevalence, stagePrevalence, pDead);
}

void TdiseaseTable::writePrevalence(TStringGrid& grid, int column, int startRow,
                                    const std::string& header) const {
  WriteShares(grid, column, startRow, header, false);
}

void TdiseaseTable::writeStatePrevalence(TStringGrid& grid, int column, int startRow,
                                         const std::string& header) const {
  WriteShares(grid, column, startRow, header, true);
}

void TdiseaseTable::WriteShares(TStringGrid& grid, int column, int startRow, const std::string& header,
                                bool stages) const {
  std::vector<TResultDisease> diseases;
  for (const TDisease* d : diseaseList) diseases.push_back({d->disease, d->StateCount()});
  WritePrevalenceColumn(grid, column, startRow, header, diseases,
                        stages ? stagePrevalence : diseasePrevalence, pDead, stages);
}

double TdiseaseTable::CaseFatality(int d, int stage, const TpersonState& s) const {
  return CaseFatality(d, stage, s.age, static_cast<TSex>(s.sex));
}

double TdiseaseTable::CaseFatality(int d, int stage, int age, TSex sex) const {
  const TDisease& dis = *diseaseList[static_cast<size_t>(d)];
  // A one-stage disease uses its disease-level survival data when it has them (a survival
  // section with no groups holds none: the query would answer 1, killing every case). The
  // survival query reads neither body mass index nor smoking.
  if (dis.StateCount() <= 1 && dis.survival.present && dis.survival.count > 0)
    return dis.getRisk(age, age - 1, sex, 0.0f, nullptr, riskFlags.data(), ri_survival);
  // Otherwise the survival table of the stage held (multi-stage diseases keep one per stage).
  const TDisStateTransition* t = dis.Transitions();
  if (t && t->valid && stage >= 1 && stage < t->nStates) {
    const TRisk* survival = t->survivalRisk[static_cast<size_t>(stage)];
    if (survival && survival->present && survival->groupCount > 0)
      return survival->getCaseFatality(age, age - 1, sex);
  }
  return 0.0;  // no survival data: no excess deaths (warned when the disease list is checked)
}

double TdiseaseTable::getPdeath(const TpersonState& s) const {
  double pD = 0;
  if (unspecIndex >= 0)
    pD = diseaseList[static_cast<size_t>(unspecIndex)]->getUncalibratedDeathRisk(static_cast<TSex>(s.sex),
                                                                                 s.age);
  if (!s.alive) {
    pD = 1;
  } else {
    for (int i = 0; i < s.nDiseases; ++i) {
      const int d = s.diseaseIndex[static_cast<size_t>(i)];
      if (s.hasTerminalDisease[static_cast<size_t>(d)])
        pD += CaseFatality(d, s.stage[static_cast<size_t>(d)], s);
    }
  }
  return std::min(pD, 1.0);
}

double TdiseaseTable::LifeExpBar(int age) const {
  return LifeExpBar(age, static_cast<TSex>(person.sex));
}

double TdiseaseTable::LifeExpBar(int age, TSex sex) const {
  if (unspecIndex < 0) return age;
  const TDisease& unspec = *diseaseList[static_cast<size_t>(unspecIndex)];
  double e = age;
  double b = 1;  // probability of surviving to the next age
  for (int a = age + 1; a <= 109; ++a) {
    const double q = unspec.getUncalibratedDeathRisk(sex, a);
    b *= 1 - q;
    e += b;
  }
  return e;
}

float TdiseaseTable::getDeltaBP_Feng(int age, float bpSys, float saltReduction) const {
  if (age > 64 || bpSys > 140) return 1.225f * saltReduction;
  return 0.55f * saltReduction;
}

double TdiseaseTable::Probability(int k) const {
  return stateList[static_cast<size_t>(k)]->probability;
}

void TdiseaseTable::StateUpdate(float bmi, TSmkStatus smkStatus, float bpSys, float salt, float saltReduction,
                                float oh, float pa, float no2, float pm25) {
  if (nStates == 0) return;  // a table without states is never advanced
  if (stepEngine_ == seReference)
    StateUpdateReference(bmi, smkStatus, bpSys, salt, saltReduction, oh, pa, no2, pm25);
  else
    StateUpdateFast(bmi, smkStatus, bpSys, salt, saltReduction, oh, pa, no2, pm25);
}

void TdiseaseTable::WriteYearValues(TpersonState& f, float bmi, TSmkStatus smkStatus, float bpSys, float salt,
                                    float saltReduction, float oh, float pa, float no2, float pm25) const {
  f.bmi = bmi;
  f.bpSys = bpSys;
  f.salt = salt;
  f.saltReduction = saltReduction;
  f.oh = oh;
  f.pa = pa;
  f.no2 = no2;
  f.pm25 = pm25;
  f.bpSys = bpSys - getDeltaBP_Feng(f.age, bpSys, saltReduction);
  f.smkStatus = f.tobacPack->UpdateStatusWithSmkStatus(smkStatus, f.age);
}

void TdiseaseTable::FillRiskRec(const TpersonState& f, TRiskRec& rec) const {
  FillRiskRec(person, f.bmi, f.smkStatus, f.bpSys, f.oh, f.pa, f.no2, f.pm25, rec);
}

void TdiseaseTable::FillRiskRec(const TASBrec& who, float bmi, TSmkStatus smkStatus, float bpSys, float oh,
                                float pa, float no2, float pm25, TRiskRec& rec) {
  rec.exposure[rf_bmi] = bmi;
  rec.exposure[rf_smk] = static_cast<float>(smkStatus);
  rec.exposure[rf_bp] = bpSys;
  rec.exposure[rf_oh] = oh;
  rec.exposure[rf_pa] = pa;
  rec.exposure[rf_no2] = no2;
  rec.exposure[rf_pm25] = pm25;
  for (int i = 0; i < kRiskFactorCount; ++i)
    rec.active[static_cast<size_t>(i)] = who.activeRF[static_cast<size_t>(i)];
  rec.smkKind = 2;
  rec.smkState = smkStatus;
}

void TdiseaseTable::YearInputs(int age, TSex sex, TRiskRec rec, TYearInputs& out) const {
  const std::vector<int>& moving = layout_->movingDiseases;
  out.matrices.resize(moving.size());
  for (size_t i = 0; i < moving.size(); ++i) {
    const TDisStateTransition& t = *diseaseList[static_cast<size_t>(moving[i])]->Transitions();
    const auto n = static_cast<size_t>(t.nStates);
    TStageMatrix& m = out.matrices[i];
    m.resize(n * n);
    for (size_t from = 0; from < n; ++from) {
      t.getToutGivenIn(static_cast<int>(from), age, sex, rec);
      for (size_t to = 0; to < n; ++to) m[from * n + to] = rec.out[to];
    }
  }
  out.background = unspecIndex >= 0
                       ? diseaseList[static_cast<size_t>(unspecIndex)]->getUncalibratedDeathRisk(sex, age)
                       : 0.0;
  out.caseFatality.assign(static_cast<size_t>(nStages), 0.0);
  for (int d : moving)
    if (diseaseList[static_cast<size_t>(d)]->terminal)
      for (int st = 1; st <= diseaseList[static_cast<size_t>(d)]->StateCount(); ++st)
        out.caseFatality[static_cast<size_t>(stageOffset[static_cast<size_t>(d)] + st - 1)] =
            CaseFatality(d, st, age, sex);
  StateDeaths(*layout_, out);
}

void TdiseaseTable::FinishStep(const std::vector<double>& next, TSmkStatus lastStatus) {
  const size_t last = next.size() - 1;
  bool cut = false;
  for (size_t k = 0; k < stateList.size(); ++k) {
    TpersonState& s = *stateList[k];
    ++s.age;
    ++s.yearIndex;
    s.smkStatus = s.tobacPack->UpdateStatusWithSmkStatus(lastStatus, s.age);
    s.probability = next[k];
    cut |= s.age >= kDeadAge;
  }
  // The year that ends at 110 is still lived: its shares count before everyone is made dead.
  UpdatePrevalence();
  aliveAtStepEnd = 1 - next[last];
  diseaseAtStepEnd = diseasePrevalence;
  if (cut) {
    for (auto& s : stateList)
      if (s->age >= kDeadAge) s->probability = s->alive ? 0.0 : 1.0;
    UpdatePrevalence();
  }
  ++ageNow;
  ++yearNow;
  const int a0 = person.age;
  if (lifeExpStart_ < 0) lifeExpStart_ = LifeExpBar(a0);
  AddYearTotals(*this, disabilityOfState_, next.data(), next.size(), a0, lifeExpStart_);
}

}  // namespace vantrosk
