// Exposure distributions (.ab) and the queries a run makes of them.
#include <exception>

#include "FuzzInput.h"
#include "riskfactors/FileData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = vantrosk::fuzz::WriteInput(data, size, "NO2M_2015.ab");
  try {
    vantrosk::TFileData ab(file, vantrosk::TMeasure::NAM);
    if (ab.loaded) {
      for (int row : {0, 3, 20})
        for (int sex : {0, 1}) {
          const double p = ab.PercentileFromRFval(row, 2015, sex, 30.0f, vantrosk::pdf_uniform);
          ab.RFvalFromPercentile(row, 2015, sex, static_cast<float>(p), vantrosk::pdf_uniform);
        }
    }
  } catch (const std::exception&) {
  }
  return 0;
}
