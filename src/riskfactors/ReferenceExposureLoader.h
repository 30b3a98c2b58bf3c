#pragma once
// Loads the exposure distribution of the reference population (the England data of a
// pollutant) for the calibration of the relative risks of the disease model.

#include <filesystem>

#include "model/ReferenceExposure.h"

namespace vantrosk {

class TDialog;

// The year whose exposure shares calibrate the relative risks.
inline constexpr int kReferenceExposureYear = 2015;

// Finds the ".rfa" definition in <base>/Data/<pollutant folder>/England, loads it and its
// distribution, and returns the shares of each exposure group by sex and five-year age group
// for 2015, with the measure's group bounds. When the distribution file cannot be found, shows
// "Cannot find static RF ab file so cannot perform calibration." and throws
// std::invalid_argument with the same text.
TReferenceExposure LoadReferenceExposure(const std::filesystem::path& base, TRiskFactorType pollutant,
                                         TDialog& dialog);

}  // namespace vantrosk
