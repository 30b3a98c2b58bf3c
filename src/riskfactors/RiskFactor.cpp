#include "riskfactors/RiskFactor.h"

#include <array>

#include "model/NameTable.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/FileUtil.h"
#include "platform/StringList.h"
#include "platform/TextCompare.h"

namespace vantrosk {

namespace {

namespace fs = std::filesystem;

constexpr const char* kName = "risk factor name";
constexpr const char* kType = "risk factor type";
constexpr const char* kDynamicFile = "dynamic filename";
constexpr const char* kDynamicMeasure = "dynamic measure";
constexpr const char* kStaticFile = "static filename";
constexpr const char* kStaticMeasure = "static measure";
constexpr const char* kInterpolating = "interpolating distribution";

bool Exists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

// The value line of a key, or nullptr when the key is absent.
const std::string* ValueOf(const TStringList& lines, const std::string& key, const std::string& file) {
  for (int i = 0; i < lines.Count(); ++i) {
    if (!SameText(lines[i], key)) continue;
    if (i + 1 >= lines.Count()) throw EDataFileError(file, i + 2, "expected the value of '" + key + "'");
    return &lines[i + 1];
  }
  return nullptr;
}

}  // namespace

TRiskFactor::TRiskFactor(const std::string& rfaPath) {
  fs::path dir;
  const bool found = Exists(rfaPath);
  if (found) {
    loadFromFile(rfaPath);
    dir = fs::path(rfaPath).parent_path();
  }
  bool changed = false;
  if (Exists(dynamicFile)) {
    dynamicData = std::make_unique<TFileData>(dynamicFile, TMeasure::NAM);
    dynamicMeasure = static_cast<int>(dynamicData->measure);
    type = dynamicData->riskFactorType;
    name = StoredFileName(dynamicFile);
    if (!Exists(staticFile)) {
      // The folder was moved with its files: prefer the copies beside the definition. When
      // the dynamic file is only at its stored path, both names keep that path.
      staticFile = dynamicFile;
      const std::string f = StoredFileName(dynamicFile);
      const std::string local = (dir / f).string();
      if (Exists(local)) {
        dynamicFile = local;
        dynamicData = std::make_unique<TFileData>(dynamicFile, TMeasure::NAM);
        dynamicMeasure = static_cast<int>(dynamicData->measure);
        type = dynamicData->riskFactorType;
      }
      const std::string localStatic = (dir / StoredFileName(staticFile)).string();
      staticFile = Exists(localStatic) ? localStatic : dynamicFile;
      changed = true;
    }
  } else if (found) {
    // A missing definition keeps the empty name.
    name = "null";
    dynamicFile = "null";
  }
  if (Exists(staticFile)) {
    staticData = std::make_unique<TFileData>(staticFile, TMeasure::NAM);
    staticMeasure = static_cast<int>(staticData->measure);
  } else {
    staticFile = "null";
  }
  if (changed) SaveToFile(rfaPath);
}

bool TRiskFactor::loadFromFile(const std::string& rfaPath) {
  TStringList lines;
  lines.LoadFromFile(rfaPath);
  bool ok = true;
  auto readInt = [&](const char* key, int& field) {
    if (const std::string* v = ValueOf(lines, key, rfaPath)) {
      if (!TryStrToInt(*v, field)) {
        field = 0;
        ok = false;
      }
    }
  };
  if (const std::string* v = ValueOf(lines, kName, rfaPath)) name = *v;
  if (const std::string* v = ValueOf(lines, kType, rfaPath)) {
    if (!TryStrToInt(*v, type)) type = IndexOfName(kRiskFactorIds, *v);
  }
  if (const std::string* v = ValueOf(lines, kDynamicFile, rfaPath)) dynamicFile = *v;
  readInt(kDynamicMeasure, dynamicMeasure);
  if (const std::string* v = ValueOf(lines, kStaticFile, rfaPath)) staticFile = *v;
  readInt(kStaticMeasure, staticMeasure);
  readInt(kInterpolating, interpolating);
  return ok;
}

void TRiskFactor::SaveToFile(const std::string& rfaPath) const {
  TStringList out;
  out.Add(kName);
  out.Add(name);
  out.Add(kType);
  out.Add(std::to_string(type));
  out.Add(kDynamicFile);
  out.Add(dynamicFile);
  out.Add(kDynamicMeasure);
  out.Add(std::to_string(dynamicMeasure));
  out.Add(kStaticFile);
  out.Add(staticFile);
  out.Add(kStaticMeasure);
  out.Add(std::to_string(staticMeasure));
  out.Add(kInterpolating);
  out.Add(std::to_string(interpolating));
  WriteFileAtomically(rfaPath, out.Text());
}

}  // namespace vantrosk
