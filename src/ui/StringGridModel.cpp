#include "ui/StringGridModel.h"

#include <QFont>

#include "ui/Text.h"

namespace vantrosk::ui {

TStringGridModel::TStringGridModel(const TStringGrid* grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid) {}

int TStringGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Grid().RowCount();
}

int TStringGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Grid().ColCount();
}

QVariant TStringGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole) return ToQ(Grid().Cell(index.column(), index.row()));
  if (role == Qt::FontRole && (index.row() == 0 || index.column() == 0)) {
    QFont bold;
    bold.setBold(true);
    return bold;
  }
  return {};
}

void TStringGridModel::Freeze() {
  beginResetModel();
  frozen_ = *grid_;
  endResetModel();
}

void TStringGridModel::Thaw() {
  beginResetModel();
  frozen_.reset();
  endResetModel();
}

void TStringGridModel::Refresh() {
  beginResetModel();
  endResetModel();
}

QString TStringGridModel::Text() const {
  QString text;
  for (int r = 0; r < rowCount(); ++r) {
    for (int c = 0; c < columnCount(); ++c) {
      if (c > 0) text += QLatin1Char('\t');
      text += data(index(r, c)).toString();
    }
    text += QLatin1Char('\n');
  }
  return text;
}

}  // namespace vantrosk::ui
