// Risk-factor definitions (.rfa) beside a valid exposure distribution, so the names they give
// are followed and the distribution is loaded.
#include <exception>

#include "FuzzInput.h"
#include "riskfactors/RiskFactor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string ab = [] {
    const std::string text = "PROC=1\tba\tb\r\n0,1\t0.1\t0\t0.2\t0\r\n0,2\t0.3\t0\t0.4\t0\r\n";
    return vantrosk::fuzz::WriteInput(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                                      "Data/NO2/England/NO2M_2015.ab");
  }();
  (void)ab;
  const std::string file = vantrosk::fuzz::WriteInput(data, size, "Data/NO2/England/rf_no2.rfa");
  try {
    vantrosk::TRiskFactor rf(file);
  } catch (const std::exception&) {
  }
  return 0;
}
