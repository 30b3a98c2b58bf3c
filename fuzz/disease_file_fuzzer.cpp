// Disease files in every format the loader tries: the state-based reader (single- and
// multi-state), the keyword reader and the positional reader.
#include <exception>

#include "FuzzInput.h"
#include "model/Disease.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = vantrosk::fuzz::WriteInput(data, size, "Data/NO2/England/disease.txt");
  try {
    vantrosk::TDisease disease(1, vantrosk::chd, file);
  } catch (const std::exception&) {
  }
  return 0;
}
