#pragma once
// Shared by the fuzz targets: the readers under test take file names, so each input is written
// to a file of this process first. A reader may refuse an input with any of its typed
// exceptions; a crash, a sanitizer report, a leak or a hang is a finding.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace vantrosk::fuzz {

// A folder of this process laid out like a program folder: <dir>/Data/NO2/England/.
inline const std::filesystem::path& Folder() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("vantrosk-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d / "Data" / "NO2" / "England");
    return d;
  }();
  return dir;
}

// Writes the input to `name` under Folder() and returns its path.
inline std::string WriteInput(const uint8_t* data, size_t size, const std::string& name) {
  const std::filesystem::path path = Folder() / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path.string();
}

}  // namespace vantrosk::fuzz
