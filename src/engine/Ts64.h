#pragma once
// Lists the data files a run read below the rows of the run record grid.

#include <string>

#include "model/RiskFactors.h"
#include "platform/StringList.h"

namespace vantrosk {

class TStringGrid;

class Ts64 {
 public:
  // baseFolder: the program folder, without a trailing separator.
  Ts64(std::string baseFolder, TRiskFactorType riskFactor);

  // The path without its first baseFolder.size() characters (no check that it starts with it),
  // so a path under the program folder becomes "/Data/...".
  std::string CutOffDir(const std::string& path) const;
  // Appends a dash row, then one row per file: "file <i>" and the path.
  void ShowDeployedFiles(const TStringList& files, TStringGrid& grid) const;

  TStringList deployedFiles;
  TRiskFactorType riskFactor;
  std::string baseFolder;
};

}  // namespace vantrosk
