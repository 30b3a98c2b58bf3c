#include "cli/ProgramFolder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "engine/SetupRows.h"
#include "engine/Tool64.h"
#include "platform/TextCodec.h"

namespace vantrosk::cli {

namespace fs = std::filesystem;

fs::path DefaultWorkingFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "vantrosk" / "program";
  const char* home = std::getenv("HOME");
  if (home && *home && fs::path(home).is_absolute())
    return fs::path(home) / ".local" / "share" / "vantrosk" / "program";
  return {};
}

fs::path WorkingProgramFolder(const std::string& base, const fs::path& shipped, const fs::path& working,
                              std::string& error) {
  std::error_code ec;
  if (!base.empty()) {
    if (!fs::is_directory(base, ec)) {
      error = "the program folder " + base + " does not exist";
      return {};
    }
    if (fs::equivalent(base, shipped, ec)) {
      error = "the shipped program folder " + shipped.string() +
              " is never written; give --base with a copy of it, or leave --base out to work in " +
              (working.empty() ? std::string("a copy in your data folder") : working.string());
      return {};
    }
    return fs::path(base);
  }
  if (working.empty()) {
    error = "no folder to work in: set HOME or XDG_DATA_HOME, or give --base";
    return {};
  }
  if (fs::is_directory(working, ec)) return working;
  if (!fs::is_directory(shipped / "Data", ec)) {
    error = "the shipped program folder " + shipped.string() + " has no Data folder; give --base";
    return {};
  }
  // Copy beside the target and rename, so that an interrupted copy never looks complete.
  const fs::path partial =
      working.parent_path() / (working.filename().string() + ".partial-" + std::to_string(::getpid()));
  fs::create_directories(working.parent_path(), ec);
  fs::remove_all(partial, ec);
  fs::copy(shipped, partial, fs::copy_options::recursive, ec);
  if (!ec) fs::rename(partial, working, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove_all(partial, ignored);
    if (fs::is_directory(working, ignored)) return working;  // another process made it first
    error = "cannot make the working program folder " + working.string() + ": " + ec.message();
    return {};
  }
  std::fprintf(stderr, "Working program folder %s made from %s\n", working.c_str(), shipped.c_str());
  return working;
}

fs::path WorkingProgramFolder(const std::string& base, std::string& error) {
  return WorkingProgramFolder(base, VANTROSK_DEFAULT_PROGRAM_DIR, DefaultWorkingFolder(), error);
}

bool ApplySetupChoices(TTool64& tool, const std::string& area, const std::vector<std::string>& sets,
                       std::string& error) {
  std::string why;
  if (!area.empty() && !tool.setup.ChooseValue(kKeyArea, Utf8ToCp1252(area), why)) {
    error = Cp1252ToUtf8(why);
    return false;
  }
  for (const std::string& set : sets) {
    const auto eq = set.find('=');
    if (eq == std::string::npos || eq == 0) {
      error = "--set needs \"KEY=VALUE\", got \"" + set + "\"";
      return false;
    }
    if (!tool.setup.ChooseValue(Utf8ToCp1252(set.substr(0, eq)), Utf8ToCp1252(set.substr(eq + 1)), why)) {
      error = Cp1252ToUtf8(why);
      return false;
    }
  }
  return true;
}

}  // namespace vantrosk::cli
