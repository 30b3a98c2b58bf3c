#pragma once
// The table view of a result grid: no header bars (the grid has its own heading row and
// column), columns fitted to their text after every change, Ctrl+C copies the selection as
// tab-separated text.

#include <QTableView>

namespace vantrosk::ui {

class TGridView : public QTableView {
  Q_OBJECT
 public:
  explicit TGridView(QWidget* parent = nullptr);
  void setModel(QAbstractItemModel* model) override;
  // The selected cells as rows of tab-separated text (the rectangle that holds them).
  QString SelectionText() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace vantrosk::ui
