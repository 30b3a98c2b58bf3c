#include "model/FileIO.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace vantrosk::FileIO {

namespace fs = std::filesystem;

void deleteFile(const std::string& path) {
  std::error_code ec;
  const auto status = fs::symlink_status(path, ec);
  if (ec || !fs::exists(status) || fs::is_directory(status))
    throw std::invalid_argument("Unable to delete: " + path + "\nFile does not exist.");
  if (!fs::remove(path, ec) || ec)
    throw std::system_error(ec ? ec.value() : ENOENT, std::generic_category(), "Unable to delete: " + path);
}

bool fileExists(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  return in.is_open();
}

std::string loadFile(const std::string& path) {
  std::error_code ec;
  std::ifstream in;
  if (!fs::is_directory(path, ec)) in.open(path, std::ios::binary);
  if (!in.is_open()) throw std::invalid_argument("Cannot load: " + path);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::invalid_argument("Cannot load: " + path);
  return removeCarriageReturns(bytes);
}

std::string removeCarriageReturns(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
    } else if (i + 1 < text.size()) {
      out += text[++i];  // the scan steps past the character after a removed one
    }
  }
  return out;
}

void saveFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out.is_open()) throw std::invalid_argument("Cannot save: " + path);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (!out) throw std::invalid_argument("Cannot save: " + path);
}

}  // namespace vantrosk::FileIO
