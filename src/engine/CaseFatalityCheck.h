#pragma once
// Terminal diseases without survival data for some stage: the state table counts no deaths from
// such a stage (instead of a case fatality of 1). The run warns about them once, after loading.

#include <vector>

namespace vantrosk {

class TDialog;
class TDisease;

// Stages (1-based) of a terminal disease that have no survival data; empty for a disease that
// is not terminal and for the unspecified disease.
std::vector<int> StagesWithoutSurvivalData(const TDisease& disease);
// One warning per terminal disease with such stages; returns the number of warnings.
int WarnMissingSurvivalData(const std::vector<const TDisease*>& diseases, TDialog& dialog);

}  // namespace vantrosk
