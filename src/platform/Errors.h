#pragma once
// Typed exceptions of the core. Messages name the file, the line and what was expected,
// so that a user can find and mend a malformed data file.

#include <stdexcept>
#include <string>

namespace vantrosk {

// Text that should have been a number or a boolean (the raising conversions).
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A data file that cannot be read as its format requires.
class EDataFileError : public std::runtime_error {
 public:
  // file: path as given; line: 1-based line number, 0 when not known.
  EDataFileError(const std::string& file, int line, const std::string& what);
  const std::string& file() const { return file_; }
  int line() const { return line_; }

 private:
  std::string file_;
  int line_;
};

// "<file>, line <n>: <what>" (the line part is left out when line is 0).
std::string FormatDataFileMessage(const std::string& file, int line, const std::string& what);

}  // namespace vantrosk
