#include "model/Diseases.h"

#include "model/NameTable.h"

namespace vantrosk {

// Every table has all 51 entries in order.
static_assert(kDiseaseCodes[50] == "LBW" && kDiseaseFileCodes[50] == "LBW" && kDiseaseNames[50] == "LBW");
static_assert(kDiseaseCodes[dthO] == "dthO" && kDiseaseFileCodes[d31] == "cm_L" &&
              kDiseaseNames[Slp_Ap] == "Sleep Apnoea");

bool IsValidDisease(int value) {
  return value >= 0 && value < kDiseaseCount;
}

std::string DiseaseCode(int disease) {
  return NameAt(kDiseaseCodes, disease);
}
std::string DiseaseFileCode(int disease) {
  return NameAt(kDiseaseFileCodes, disease);
}
std::string DiseaseName(int disease) {
  return NameAt(kDiseaseNames, disease);
}

int FindDiseaseByCode(std::string_view code) {
  return IndexOfName(kDiseaseCodes, code);
}
int FindDiseaseByFileCode(std::string_view fileCode) {
  return IndexOfName(kDiseaseFileCodes, fileCode);
}
int FindDiseaseByName(std::string_view name) {
  return IndexOfName(kDiseaseNames, name);
}

const TExSmokerDecay* FindExSmokerDecay(std::string_view diseaseFileCode) {
  for (const auto& row : kExSmokerDecay)
    if (row.diseaseCode == diseaseFileCode) return &row;
  return nullptr;
}

}  // namespace vantrosk
