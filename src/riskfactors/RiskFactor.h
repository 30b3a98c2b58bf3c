#pragma once
// A risk factor's definition (".rfa" file): its name, type and the dynamic and static
// exposure distribution files, loaded as TFileData. File names that went stale because the
// data folder was moved are repaired to the definition's own folder, and the definition is
// then written back.

#include <filesystem>
#include <memory>
#include <string>

#include "riskfactors/FileData.h"

namespace vantrosk {

class TRiskFactor {
 public:
  // Reads the definition when rfaPath exists, loads the distribution files that exist,
  // repairs a missing static file (see the .cpp) and rewrites the definition when it
  // changed. Throws EDataFileError for a key without its value line, EFileError when a file
  // cannot be read or written.
  explicit TRiskFactor(const std::string& rfaPath);

  // Reads the keys present (any order, any case). False when the value of "dynamic measure",
  // "static measure" or "interpolating distribution" is present but not an integer (the field
  // is then 0). Throws EDataFileError for a key on the last line.
  bool loadFromFile(const std::string& rfaPath);
  // Writes the fourteen key and value lines. Throws EFileError.
  void SaveToFile(const std::string& rfaPath) const;

  std::string name;                        // the dynamic file's name when that file exists
  int type = 0;                            // TRiskFactorType; -1 for an unknown type name
  std::string dynamicFile = "null";        // full path, or "null"
  std::string staticFile = "null";         // full path, or "null"
  int dynamicMeasure = 0;                  // TMeasure of the dynamic file
  int staticMeasure = 0;                   // TMeasure of the static file
  int interpolating = 0;                   // read and written; not used
  std::unique_ptr<TFileData> dynamicData;  // null when the dynamic file does not exist
  std::unique_ptr<TFileData> staticData;   // null when the static file does not exist
};

}  // namespace vantrosk
