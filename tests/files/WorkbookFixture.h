#pragma once
// A working program folder for the data-input workbook tests: the population tables and the
// England folders of both pollutants copied from the shipped program folder, and a snapshot
// of every file to prove which bytes a read-back changed.

#include <filesystem>
#include <map>
#include <string>

#include "TestSupport.h"
#include "platform/FileUtil.h"

namespace vantrosk::test {

class TWorkbookProgram {
 public:
  TWorkbookProgram() {
    namespace fs = std::filesystem;
    const fs::path shipped = ProgramDir() / "Data";
    const fs::path data = base() / "Data";
    fs::create_directories(data / "NO2");
    fs::create_directories(data / "PM2_5");
    for (const char* f :
         {"MalesByAgebyCountryStudy.txt", "FemalesByAgebyCountryStudy.txt", "GeographicalAreas.txt"})
      fs::copy_file(shipped / f, data / f);
    for (const char* p : {"NO2", "PM2_5"})
      fs::copy(shipped / p / "England", data / p / "England", fs::copy_options::recursive);
  }
  std::filesystem::path base() const { return dir_.path() / "program"; }
  std::filesystem::path data(const std::string& relative) const { return base() / "Data" / relative; }

  // Every file below base, by path relative to base, with its bytes (backups left out).
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(base())) {
      const std::string relative = e.path().lexically_relative(base()).string();
      if (e.is_regular_file() && relative.rfind("Data/.backup", 0) != 0)
        files[relative] = ReadFileBytes(e.path());
    }
    return files;
  }

  // Paths whose bytes differ between two snapshots (added and removed files too).
  static std::map<std::string, std::pair<std::string, std::string>> Differences(
      const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after) {
    std::map<std::string, std::pair<std::string, std::string>> out;
    for (const auto& [path, bytes] : before) {
      auto it = after.find(path);
      if (it == after.end() || it->second != bytes) out[path] = {bytes, it == after.end() ? "" : it->second};
    }
    for (const auto& [path, bytes] : after)
      if (!before.count(path)) out[path] = {"", bytes};
    return out;
  }

  const std::filesystem::path& dir() const { return dir_.path(); }

 private:
  TempDir dir_;
};

}  // namespace vantrosk::test
