#pragma once
// Header lines of data-file tables: "incidence" or the four-token "remission|10|2|1"
// (keyword, keyword number, in state, out state), parsed into a THeaderRec.

#include <string>

#include "model/Diseases.h"
#include "model/HeaderKeywords.h"
#include "model/RiskFactors.h"
#include "model/RiskKinds.h"

namespace vantrosk {

// One parsed header. Texts start empty; the numbers mean something only after a successful parse.
struct THeaderRec {
  int keywordNumber = 0;          // 0..32, entry of the header keyword table
  THeaderKind kind = RiskHeader;  // category of the keyword
  std::string keyword;            // first token of the line
  std::string suffix;             // "|n|in|out" of a four-token header, else empty
  std::string headerText;         // the whole line, set only with a suffix
  bool hasSuffix = false;
  // RiskHeader: the table's risk type. CalHeader: 1 when out state < in state, else 0.
  TRiskType riskType = rt_incidence;
  TRiskFactorType riskFactor = rf_bmi;  // RelRiskHeader and CalHeader
  TCostType costType = ct_costs;        // CostHeader
  int inState = 0;                      // state the transition starts from (0 = free of the disease)
  int outState = 0;                     // state the transition leads to
  int state = 0;                        // the disease state the table belongs to
  std::string description;              // e.g. "remission [In:2, Out:1] RiskHeader[rem]"

  // The CalHeader flag: the calibration runs from a higher to a lower state.
  bool CalibrationDownwards() const { return riskType != 0; }
};

class TOb_structure {
 public:
  // True when text is a valid header; fills rec (on false rec is partly filled, do not use it).
  bool ParseHeader(const std::string& text, THeaderRec& rec) const;
  // "|" + in + "|" + out: the tail of a four-token header after its keyword number.
  static std::string getDelimitedSuffix(int in, int out);
  // n as a disease identifier, unchanged.
  static TDiseases IntToDisease(int n);
  // Smoking sub-measure index: smk 0, smk2 and smk2M 1, smk3 2, smk4 3, smk5 4; otherwise -1.
  static int SmkSubMeasureToInt(TMeasure measure);
};

}  // namespace vantrosk
