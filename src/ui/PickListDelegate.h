#pragma once
// Edits a value cell: a read-only combo box of the row's pick list (chosen at once), or a line
// edit for a simple row.

#include <QStyledItemDelegate>

namespace vantrosk::ui {

class TPickListDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

}  // namespace vantrosk::ui
