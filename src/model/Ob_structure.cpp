#include "model/Ob_structure.h"

#include <string_view>
#include <vector>

#include "model/NameTable.h"
#include "platform/Convert.h"

namespace vantrosk {

namespace {

// Splits at every "|"; empty tokens are kept.
std::vector<std::string> SplitBars(const std::string& text) {
  std::vector<std::string> tokens;
  std::string::size_type start = 0;
  for (;;) {
    const auto bar = text.find('|', start);
    if (bar == std::string::npos) {
      tokens.push_back(text.substr(start));
      return tokens;
    }
    tokens.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
}

}  // namespace

bool TOb_structure::ParseHeader(const std::string& text, THeaderRec& rec) const {
  const std::vector<std::string> tokens = SplitBars(text);
  rec.keyword = tokens[0];
  rec.description = rec.keyword + " ";
  rec.hasSuffix = false;

  bool valid = false;
  if (tokens.size() == 4) {
    int number = 0, in = 0, out = 0;
    valid = TryStrToInt(tokens[1], number) && TryStrToInt(tokens[2], in) && TryStrToInt(tokens[3], out) &&
            number >= 0 && number < kHeaderKeywordCount;
    if (!valid) return false;
    // The number decides, whatever the keyword text says.
    rec.keywordNumber = number;
    rec.inState = in;
    rec.outState = out;
    rec.hasSuffix = true;
    rec.description += "[In:" + std::to_string(in) + ", Out:" + std::to_string(out) + "] ";
    rec.headerText = text;
    rec.suffix = "|" + tokens[1] + "|" + tokens[2] + "|" + tokens[3];
  } else {
    const int number = FindHeaderKeyword(rec.keyword);
    if (number < 0) return false;
    rec.keywordNumber = number;
    rec.inState = 0;
    rec.outState = 1;
    rec.suffix.clear();
    rec.description += "[no suffix] ";
  }

  rec.kind = HeaderKeywordKind(rec.keywordNumber);
  rec.description += HeaderKindName(rec.kind);
  const std::string_view keyword = kHeaderKeywords[static_cast<size_t>(rec.keywordNumber)].keyword;
  switch (rec.kind) {
    case RiskHeader:
      rec.riskType = static_cast<TRiskType>(IndexOfName(kRiskTypeNames, keyword));
      rec.description += "[" + RiskTypeCode(rec.riskType) + "]";
      break;
    case RelRiskHeader:
      rec.riskFactor = static_cast<TRiskFactorType>(IndexOfName(kRelRiskKeywords, keyword));
      rec.description += "[" + RiskFactorId(rec.riskFactor) + "]";
      break;
    case CostHeader:
      rec.costType = static_cast<TCostType>(IndexOfName(kCostTypeNames, keyword));
      break;
    case CalHeader:
      rec.riskFactor = static_cast<TRiskFactorType>(IndexOfName(kCalibrationKeywords, keyword));
      rec.riskType = static_cast<TRiskType>(rec.outState < rec.inState ? 1 : 0);
      break;
    default:
      break;
  }

  rec.state = rec.inState != 0 ? rec.inState : rec.outState;
  if (!rec.hasSuffix) {
    // The transition is implied by the keyword.
    rec.state = 1;
    if (rec.kind == RiskHeader) {
      switch (rec.riskType) {
        case rt_incidence:
          rec.inState = 0;
          rec.outState = 1;
          break;
        case rt_remission:
          rec.inState = 1;
          rec.outState = 0;
          break;
        default:
          rec.inState = 1;
          rec.outState = 1;
          break;
      }
    }
  }
  return true;
}

std::string TOb_structure::getDelimitedSuffix(int in, int out) {
  return "|" + std::to_string(in) + "|" + std::to_string(out);
}

TDiseases TOb_structure::IntToDisease(int n) {
  return static_cast<TDiseases>(n);
}

int TOb_structure::SmkSubMeasureToInt(TMeasure measure) {
  switch (measure) {
    case TMeasure::smk:
      return 0;
    case TMeasure::smk2:
    case TMeasure::smk2M:
      return 1;
    case TMeasure::smk3:
      return 2;
    case TMeasure::smk4:
      return 3;
    case TMeasure::smk5:
      return 4;
    default:
      return -1;
  }
}

}  // namespace vantrosk
