#pragma once
// A risk factor's definition (".rfa" file): its name, type and the dynamic and static
// exposure distribution files, loaded as TFileData. Relative file names are read from the
// program folder; names that went stale because the data folder was moved are repaired, in
// memory, to the definition's own folder. Loading never writes: Repair() does, on request.

#include <filesystem>
#include <memory>
#include <string>

#include "riskfactors/FileData.h"

namespace vantrosk {

class TRiskFactor {
 public:
  // Reads the definition when rfaPath exists, loads the distribution files that exist and
  // repairs stale names in memory (see the .cpp). Throws EDataFileError for a key without its
  // value line or a malformed distribution, EFileError when a file cannot be read.
  explicit TRiskFactor(const std::string& rfaPath);

  // Writes the repaired file names (relative to the program folder where they lie in it) back
  // to rfaPath; false, writing nothing, when nothing needed repair. Throws EFileError.
  bool Repair(const std::string& rfaPath) const;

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
  bool needsRepair = false;                // a stored file name was stale and was repaired in memory
  std::unique_ptr<TFileData> dynamicData;  // null when the dynamic file does not exist
  std::unique_ptr<TFileData> staticData;   // null when the static file does not exist

 private:
  void Write(const std::string& rfaPath, const std::string& dynamicName, const std::string& staticName) const;
};

}  // namespace vantrosk
