#include "platform/Errors.h"

namespace vantrosk {

std::string FormatDataFileMessage(const std::string& file, int line, const std::string& what) {
  std::string msg = file;
  if (line > 0) msg += ", line " + std::to_string(line);
  return msg + ": " + what;
}

EDataFileError::EDataFileError(const std::string& file, int line, const std::string& what)
    : std::runtime_error(FormatDataFileMessage(file, line, what)), file_(file), line_(line) {}

}  // namespace vantrosk
