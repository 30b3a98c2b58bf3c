#include "engine/Ts64.h"

#include "platform/StringGrid.h"

namespace vantrosk {

Ts64::Ts64(std::string baseFolder_, TRiskFactorType riskFactor_)
    : riskFactor(riskFactor_), baseFolder(std::move(baseFolder_)) {}

std::string Ts64::CutOffDir(const std::string& path) const {
  return path.size() <= baseFolder.size() ? std::string() : path.substr(baseFolder.size());
}

void Ts64::ShowDeployedFiles(const TStringList& files, TStringGrid& grid) const {
  const int r0 = grid.RowCount();
  grid.SetRowCount(r0 + files.Count() + 1);
  if (grid.ColCount() < 2) grid.SetColCount(2);
  grid.SetCell(0, r0, "---");
  grid.SetCell(1, r0, "--------------");
  for (int i = 0; i < files.Count(); ++i) {
    grid.SetCell(0, r0 + 1 + i, "file " + std::to_string(i));
    grid.SetCell(1, r0 + 1 + i, files[i]);
  }
}

}  // namespace vantrosk
