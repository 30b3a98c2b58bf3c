#include "charts/ColumnSpec.h"

#include "platform/StringGrid.h"

namespace vantrosk {
namespace {
const std::string kEmpty;
}

int TColumnSpec::ValueCount() const {
  if (!grid) return 0;
  return std::max(0, (columnMode ? grid->RowCount() : grid->ColCount()) - 1);
}

const std::string& TColumnSpec::ValueText(int p) const {
  if (!grid) return kEmpty;
  return columnMode ? grid->Cell(column, p + 1) : grid->Cell(p + 1, row);
}

const std::string& TColumnSpec::Title() const {
  if (!grid) return kEmpty;
  return columnMode ? grid->Cell(column, 0) : grid->Cell(0, row);
}

}  // namespace vantrosk
