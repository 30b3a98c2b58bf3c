#include "cli/TerminalDialog.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/TextCodec.h"

namespace vantrosk::cli {

TTerminalDialog::TTerminalDialog(bool alwaysAsk)
    : TConsoleDialog(stderr, false), ask_(alwaysAsk || ::isatty(STDIN_FILENO) != 0) {}

TModalResult TTerminalDialog::MessageDlg(const std::string& text, TMsgDlgType type,
                                         const std::vector<TMsgDlgBtn>& buttons) {
  if (!ask_ || buttons.size() < 2) return TConsoleDialog::MessageDlg(text, type, buttons);
  static const char* const names[] = {"OK", "Cancel", "Abort", "Yes", "No"};
  std::string choices;
  for (TMsgDlgBtn b : buttons)
    choices += std::string(choices.empty() ? "" : "/") + names[static_cast<int>(b)];
  for (;;) {
    std::fprintf(stderr, "%s\n[%s] ", Cp1252ToUtf8(text).c_str(), choices.c_str());
    std::fflush(stderr);
    std::string answer;
    if (!std::getline(std::cin, answer)) {
      std::fprintf(stderr, "\n");
      return ResultOf(buttons.back());
    }
    if (answer.empty()) continue;
    const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(answer[0])));
    for (TMsgDlgBtn b : buttons)
      if (first == std::tolower(static_cast<unsigned char>(names[static_cast<int>(b)][0])))
        return ResultOf(b);
    // "yes" and "no" also answer an OK/Cancel question: the first button agrees, the last declines.
    if (first == 'y') return ResultOf(buttons.front());
    if (first == 'n') return ResultOf(buttons.back());
  }
}

}  // namespace vantrosk::cli
