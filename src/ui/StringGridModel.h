#pragma once
// A table model over a core grid (TStringGrid): the cell texts as they stand, row 0 and column 0
// in bold as the grids' headings. While a run owns the grid, the model shows a copy taken
// before (Freeze) and goes back to the grid afterwards (Thaw).

#include <QAbstractTableModel>
#include <optional>

#include "platform/StringGrid.h"

namespace vantrosk::ui {

class TStringGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TStringGridModel(const TStringGrid* grid, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // Serve a copy of the grid's present cells until Thaw.
  void Freeze();
  // Show the grid itself again, with what it holds now.
  void Thaw();
  // The grid changed: views read it anew.
  void Refresh();
  // All cells, tab between cells and "\n" after every row, as the grid files hold them.
  QString Text() const;

 private:
  const TStringGrid& Grid() const { return frozen_ ? *frozen_ : *grid_; }

  const TStringGrid* grid_;
  std::optional<TStringGrid> frozen_;
};

}  // namespace vantrosk::ui
