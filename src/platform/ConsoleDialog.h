#pragma once
// The dialog of the command-line program: messages and a progress bar on stderr.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/Dialog.h"

namespace vantrosk {

class TConsoleDialog : public TDialog {
 public:
  // out: where to write (stderr); showProgress: draw a bar (when out is a terminal).
  TConsoleDialog(std::FILE* out, bool showProgress);
  ~TConsoleDialog() override;
  // Prints "<Kind>: <text>" and answers with the first button (there is nobody to ask).
  TModalResult MessageDlg(const std::string& text, TMsgDlgType type,
                          const std::vector<TMsgDlgBtn>& buttons) override;
  void SetStatusText(const std::string& text) override;
  void SetProgress(int position) override;
  // Everything shown in boxes, in order (UTF-8), for the CLI's JSON report.
  const std::vector<std::string>& Messages() const { return messages_; }
  // Finishes a progress line that is still open.
  void EndProgress();

 private:
  std::FILE* out_;
  bool showProgress_;
  bool barOpen_ = false;
  int lastPosition_ = -1;
  std::string status_;
  std::vector<std::string> messages_;
};

}  // namespace vantrosk
