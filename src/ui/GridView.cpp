#include "ui/GridView.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>

namespace vantrosk::ui {

TGridView::TGridView(QWidget* parent) : QTableView(parent) {
  horizontalHeader()->hide();
  verticalHeader()->hide();
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void TGridView::setModel(QAbstractItemModel* model) {
  QTableView::setModel(model);
  auto fit = [this] { resizeColumnsToContents(); };
  connect(model, &QAbstractItemModel::modelReset, this, fit);
  connect(model, &QAbstractItemModel::dataChanged, this, fit);
  fit();
}

QString TGridView::SelectionText() const {
  const QModelIndexList cells = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList{};
  if (cells.isEmpty()) return {};
  int top = cells.front().row(), bottom = top, left = cells.front().column(), right = left;
  for (const QModelIndex& i : cells) {
    top = std::min(top, i.row());
    bottom = std::max(bottom, i.row());
    left = std::min(left, i.column());
    right = std::max(right, i.column());
  }
  QString text;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      if (c > left) text += QLatin1Char('\t');
      if (selectionModel()->isSelected(model()->index(r, c))) text += model()->index(r, c).data().toString();
    }
    text += QLatin1Char('\n');
  }
  return text;
}

void TGridView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    QApplication::clipboard()->setText(SelectionText());
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

}  // namespace vantrosk::ui
