#pragma once
// A person's smoking status and its history by age.

#include <array>

#include "model/Persons.h"
#include "model/RiskFactors.h"

namespace vantrosk {

class TTobacPack {
 public:
  static constexpr int kMaxAge = 110;

  // Status 4 (never smoked), states 0, histories cleared (status 0, three-state -1).
  TTobacPack(int year1, int year2, TMeasure measure);

  static int smk2StateFromStatus(TSmkStatus status);  // 0 non-smoker, 1 smoker
  static int smk3StateFromStatus(TSmkStatus status);  // 0 never, 1 ex, 2 current
  // Records the status at `age` (ages above 110 are not recorded) and counts the years since
  // quitting (+1 a year as an ex-smoker, 0 otherwise). Returns the status given.
  TSmkStatus UpdateStatusWithSmkStatus(TSmkStatus status, int age);

  int year1;
  int year2;
  int yearsSinceQuit = 0;
  int smk2 = 0;
  int smk3 = 0;
  int constant = 1;
  TMeasure measure;
  TSmkStatus status = smk_never;
  std::array<int, kMaxAge + 1> statusByAge{};
  std::array<int, kMaxAge + 1> smk3ByAge{};
};

}  // namespace vantrosk
