#pragma once
// The dialog interface of the core as real message boxes. A box asked for from a worker thread is
// shown on the window's thread while the worker waits for the answer; status text and progress
// travel as queued signals.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/Dialog.h"

namespace vantrosk::ui {

class TQtDialog : public QObject, public TDialog {
  Q_OBJECT
 public:
  // Boxes are centred on `window`. The object belongs to the thread that creates it (the GUI's).
  explicit TQtDialog(QWidget* window);

  TModalResult MessageDlg(const std::string& text, TMsgDlgType type,
                          const std::vector<TMsgDlgBtn>& buttons) override;
  void SetStatusText(const std::string& text) override;
  void SetProgress(int position) override;

 signals:
  void statusText(const QString& text);
  void progress(int position);

 private:
  TModalResult ShowBox(const std::string& text, TMsgDlgType type, const std::vector<TMsgDlgBtn>& buttons);

  QPointer<QWidget> window_;
};

}  // namespace vantrosk::ui
