#pragma once
// Exit codes of every vantrosk-cli command and the exceptions that carry them to main():
// 0 success, 1 a run or data error, 2 a usage error (unknown option, a value outside a pick
// list, conflicting options, a named file or folder that does not exist).

#include <functional>
#include <stdexcept>
#include <string>

namespace CLI {
class App;
}

namespace vantrosk::cli {

enum TExitCode : int { exitSuccess = 0, exitRunError = 1, exitUsageError = 2 };

// The command line asks for something that cannot be done as given; exits with 2. UTF-8.
class EUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A run or its data failed; exits with 1. UTF-8 (the core's own exceptions carry Windows-1252).
class ERunError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses the command line and runs the chosen command's action. CLI11's own errors (unknown
// option, missing value, a value its check refuses) exit with 2, --help and --version with 0;
// an EUsageError thrown by the action exits with 2, an ERunError or any other exception with 1,
// each with "Error: <message>" on stderr. Otherwise the action's own exit code.
int ParseAndRun(CLI::App& app, int argc, char** argv, const std::function<int()>& action);

}  // namespace vantrosk::cli
