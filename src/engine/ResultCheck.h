#pragma once
// The last guard of a run: results no cohort can have (a share that is not a number, negative
// or above the whole cohort, a life expectancy outside 0..110 years) mean the data are wrong,
// and such a run fails instead of reporting them.

#include <string>

namespace vantrosk {

struct TCohortSums;

// Empty when every yearly share and summary is plausible; else what is wrong, with its year row
// and column.
std::string ImplausibleResult(const TCohortSums& sums);

}  // namespace vantrosk
