#include "engine/RiskTraj.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/ASBrec.h"
#include "platform/Convert.h"
#include "platform/FileUtil.h"
#include "platform/FloatFormat.h"

namespace vantrosk {

namespace fs = std::filesystem;

namespace {

// Start value of a factor without values, in TRiskFactorType order.
constexpr std::array<double, kRiskFactorCount> kDefaultStartValues = {15.0, 0.0, 80.0, 0.01, 0.0,
                                                                      0.0,  0.0, 0.4,  3.04, 0.0};

enum TFieldText { ftId, ftAge, ftSexGp, ftYear, ftRiskType, ftPTile, ftWeight, ftRfFile };

// Splits strictly at tabs, empty fields kept; an empty line has no field.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  if (line.empty()) return fields;
  std::string::size_type start = 0;
  for (;;) {
    const auto tab = line.find('\t', start);
    if (tab == std::string::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

// Index of the first field equal to keyword, -1 when absent.
int FindField(const std::vector<std::string>& fields, const char* keyword) {
  const auto it = std::find(fields.begin(), fields.end(), keyword);
  return it == fields.end() ? -1 : static_cast<int>(it - fields.begin());
}

// The field after a keyword; nullptr when the keyword is absent. A keyword in the last field
// gets an empty value.
const std::string* ValueAfter(const std::vector<std::string>& fields, const char* keyword) {
  static const std::string kNone;
  const int at = FindField(fields, keyword);
  if (at < 0) return nullptr;
  return static_cast<size_t>(at) + 1 < fields.size() ? &fields[static_cast<size_t>(at) + 1] : &kNone;
}

bool HasTrajectoryExtension(const std::string& fileName) {
  std::string ext = fs::path(fileName).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
  return ext == ".TXT" || ext == ".TRJ";
}

}  // namespace

TRiskTraj::TRiskTraj(const std::string& name) : fileName(name) {
  pTileRF.fill(0.5);
  rfFileNames.fill("null");
  std::error_code ec;
  valid = !name.empty() && fs::exists(name, ec);
  if (valid) valid = LoadFromFile(name);
}

bool TRiskTraj::HasValues(int factor) const {
  return IsValidRiskFactor(factor) && !rfValues[static_cast<size_t>(factor)].empty();
}

bool TRiskTraj::LoadFromFile(const std::string& name) {
  std::error_code ec;
  if (!fs::is_regular_file(name, ec) || !HasTrajectoryExtension(name)) {
    valid = false;
    return false;
  }
  fileName = name;
  TStringList lines;
  try {
    lines.LoadFromFile(name);
  } catch (const EFileError&) {
    valid = false;
    return false;
  }
  nLines = lines.Count();
  bool ok = true;
  for (const std::string& line : lines) ok = LoadFromList(SplitTabs(line)) && ok;
  valid = ok;
  return ok;
}

bool TRiskTraj::LoadFromList(const std::vector<std::string>& fields) {
  if (fields.empty()) return true;
  valid = false;
  bool ok = true;

  if (const std::string* text = ValueAfter(fields, "id")) {
    fieldTexts[ftId] = *text;
    TryStrToInt(*text, id);  // not an integer ("1.2" from the list builder): id stays
  }

  // The four required integers; each text is kept.
  const auto required = [&](const char* keyword, TFieldText slot, int& target) {
    const std::string* text = ValueAfter(fields, keyword);
    if (text == nullptr) {
      ok = false;
      return false;
    }
    fieldTexts[slot] = *text;
    const bool parsed = TryStrToInt(*text, target);
    ok = ok && parsed;
    return parsed;
  };
  if (required("age", ftAge, age) && (age < 0 || age > 110)) ok = false;  // the model ends at 110
  if (required("sexGp", ftSexGp, sexGp) && sexGp != 0 && sexGp != 1) ok = false;
  required("year", ftYear, year);
  // The factor indexes the per-factor arrays: only 0..9 is accepted.
  const bool factorOk = required("risktype", ftRiskType, riskType) && IsValidRiskFactor(riskType);
  if (factorOk)
    activeRF[static_cast<size_t>(riskType)] = 1;
  else
    ok = false;

  if (const std::string* text = ValueAfter(fields, "p-tile")) {
    fieldTexts[ftPTile] = *text;
    ok = TryStrToFloat(*text, pTile) && ok;
    if (factorOk) pTileRF[static_cast<size_t>(riskType)] = pTile;
  }
  if (const std::string* text = ValueAfter(fields, "weight")) {
    fieldTexts[ftWeight] = *text;
    ok = TryStrToFloat(*text, weight) && ok;
  }
  if (const std::string* text = ValueAfter(fields, "rfFile")) {
    rfFile = *text;
    fieldTexts[ftRfFile] = *text;
    if (factorOk) rfFileNames[static_cast<size_t>(riskType)] = rfFile;
  }

  const int dataAt = FindField(fields, kTrajDataKeyword);
  const int start = dataAt < 0 ? 0 : dataAt + 1;
  const int count = static_cast<int>(fields.size()) - start;
  ok = ok && count > 0;

  if (ok) {
    nYears = count;
    values.assign(static_cast<size_t>(count), 0.0);
    auto& factorValues = rfValues[static_cast<size_t>(riskType)];
    factorValues.assign(static_cast<size_t>(count), 0.0);
    for (int i = 0; i < count; ++i) {
      double v = 0.0;
      if (TryStrToFloat(fields[static_cast<size_t>(start + i)], v)) {
        values[static_cast<size_t>(i)] = v;
        factorValues[static_cast<size_t>(i)] = v;
      } else {
        ok = false;
      }
    }
  }
  valid = ok;
  return ok;
}

void TRiskTraj::updateInputStr() {
  fieldTexts[ftId] = std::to_string(id);
  fieldTexts[ftAge] = std::to_string(age);
  fieldTexts[ftSexGp] = std::to_string(sexGp);
  fieldTexts[ftYear] = std::to_string(year);
  fieldTexts[ftRiskType] = std::to_string(riskType);
  fieldTexts[ftPTile] = FloatToStr(pTile);
  fieldTexts[ftWeight] = FloatToStr(weight);
  fieldTexts[ftRfFile] = rfFile;
}

std::string TRiskTraj::writeToString(TRiskFactorType factor) {
  updateInputStr();
  std::string line;
  for (size_t k = 0; k < kTrajKeywords.size(); ++k) {
    line += kTrajKeywords[k];
    line += '\t';
    line += fieldTexts[k];
    line += '\t';
  }
  line += kTrajDataKeyword;
  line += '\t';
  if (IsValidRiskFactor(factor)) {
    const auto& yearly = rfValues[static_cast<size_t>(factor)];
    const size_t n = std::min(yearly.size(), static_cast<size_t>(std::max(nYears, 0)));
    for (size_t i = 0; i < n; ++i) {
      if (i > 0) line += '\t';
      // 8 significant digits, then 4 decimals
      line += FloatToStrF(yearly[i], TFloatFormat::ffFixed, 8, 4);
    }
  }
  return line;
}

TStringList TRiskTraj::SaveToFile(const std::string& name, bool dryRun) {
  TStringList lines;
  for (int f = 0; f < kRiskFactorCount; ++f)
    if (activeRF[static_cast<size_t>(f)] != 0 && HasValues(f))
      lines.Add(writeToString(static_cast<TRiskFactorType>(f)));
  if (!dryRun) lines.SaveToFile(fs::path(name).replace_extension(".trj"));
  return lines;
}

void TRiskTraj::WriteToASB(TASBrec& record) const {
  record.age = age;
  record.ageGroup = std::min(age / 5, 15);
  record.sex = SexFromIndex(sexGp);
  record.sexIndex = sexGp;
  record.trajId = id;
  record.marker = -1;
  record.startYear = year;
  record.flags = {1, 1, 1};

  for (size_t i = 0; i < static_cast<size_t>(kRiskFactorCount); ++i) {
    record.activeRF[i] = activeRF[i] != 0;
    record.startValue[i] = rfValues[i].empty() ? kDefaultStartValues[i] : rfValues[i].front();
    record.startPercentile[i] = pTileRF[i];
  }

  record.smkStatus = smkStatus;
  record.code = 7;
  if (IsValidRiskFactor(riskType)) {
    if (!values.empty()) record.startValue[static_cast<size_t>(riskType)] = values.front();
    record.startPercentile[static_cast<size_t>(riskType)] = pTile;
  }

  // The yearly exposures reach the state table through the cohort run, not through these.
  record.no2 = 0.4;
  record.pm25 = 3.04;
  record.yearIndex = 0;
  record.firstYear = year;
  record.lastYear = year + 100;
  record.counts = {10, 10};
  record.allowRemission = true;

  record.readRFArrays();
}

}  // namespace vantrosk
