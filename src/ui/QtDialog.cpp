#include "ui/QtDialog.h"

#include <QMessageBox>
#include <QThread>

#include "ui/Text.h"

namespace vantrosk::ui {
namespace {

QMessageBox::StandardButton ToQt(TMsgDlgBtn b) {
  switch (b) {
    case TMsgDlgBtn::mbOK:
      return QMessageBox::Ok;
    case TMsgDlgBtn::mbCancel:
      return QMessageBox::Cancel;
    case TMsgDlgBtn::mbAbort:
      return QMessageBox::Abort;
    case TMsgDlgBtn::mbYes:
      return QMessageBox::Yes;
    case TMsgDlgBtn::mbNo:
      return QMessageBox::No;
  }
  return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtInformation:
      return QMessageBox::Information;
    case TMsgDlgType::mtWarning:
      return QMessageBox::Warning;
    case TMsgDlgType::mtError:
      return QMessageBox::Critical;
    case TMsgDlgType::mtConfirmation:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

TQtDialog::TQtDialog(QWidget* window) : QObject(window), window_(window) {}

TModalResult TQtDialog::MessageDlg(const std::string& text, TMsgDlgType type,
                                   const std::vector<TMsgDlgBtn>& buttons) {
  if (QThread::currentThread() == thread()) return ShowBox(text, type, buttons);
  TModalResult result = buttons.empty() ? TModalResult::mrOK : ResultOf(buttons.front());
  QMetaObject::invokeMethod(
      this, [&] { result = ShowBox(text, type, buttons); }, Qt::BlockingQueuedConnection);
  return result;
}

TModalResult TQtDialog::ShowBox(const std::string& text, TMsgDlgType type,
                                const std::vector<TMsgDlgBtn>& buttons) {
  QMessageBox box(IconOf(type), QStringLiteral("Vantrosk"), ToQ(text), QMessageBox::NoButton, window_);
  for (TMsgDlgBtn b : buttons) box.addButton(ToQt(b));
  if (buttons.empty()) box.addButton(QMessageBox::Ok);
  box.setDefaultButton(ToQt(buttons.empty() ? TMsgDlgBtn::mbOK : buttons.front()));
  const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
  for (TMsgDlgBtn b : buttons)
    if (ToQt(b) == pressed) return ResultOf(b);
  // Closed with Escape or the title bar: the box's escape button, else the last (declining) one.
  return buttons.empty() ? TModalResult::mrOK : ResultOf(buttons.back());
}

bool Guarded(TDialog& dialog, const std::function<void()>& command) {
  try {
    command();
    return true;
  } catch (const std::exception& e) {
    dialog.MessageDlg(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
  }
  return false;
}

void TQtDialog::SetStatusText(const std::string& text) {
  emit statusText(ToQ(text));
}

void TQtDialog::SetProgress(int position) {
  emit progress(position);
}

}  // namespace vantrosk::ui
