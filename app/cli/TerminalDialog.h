#pragma once
// A console dialog that asks on the terminal when a message offers a choice.

#include "platform/ConsoleDialog.h"

namespace vantrosk::cli {

class TTerminalDialog : public TConsoleDialog {
 public:
  // alwaysAsk: read the answer from standard input even when it is not a terminal (scripts
  // pipe it in); otherwise a choice without a terminal takes the first button.
  explicit TTerminalDialog(bool alwaysAsk = false);
  // Prints the text and the buttons, reads a line and takes the button whose name starts with
  // its first letter, else "y" for the first button and "n" for the last (asking again
  // otherwise); at end of input, the last button.
  TModalResult MessageDlg(const std::string& text, TMsgDlgType type,
                          const std::vector<TMsgDlgBtn>& buttons) override;

 private:
  bool ask_;
};

}  // namespace vantrosk::cli
