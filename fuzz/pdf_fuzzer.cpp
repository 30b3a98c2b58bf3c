// Probability density files (.pf).
#include <exception>

#include "FuzzInput.h"
#include "riskfactors/Pdf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = vantrosk::fuzz::WriteInput(data, size, "density.pf");
  try {
    vantrosk::Tpdf pdf(vantrosk::ev_anevent, 0, 100, 101, file);
  } catch (const std::exception&) {
  }
  return 0;
}
