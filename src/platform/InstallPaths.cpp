#include "platform/InstallPaths.h"

#include <cstdlib>
#include <system_error>

namespace vantrosk {

namespace fs = std::filesystem;

namespace {

fs::path Variable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? fs::path(value) : fs::path();
}

}  // namespace

fs::path ShippedProgramFolder(const fs::path& builtIn) {
  if (fs::path set = Variable(kProgramDirVariable); !set.empty()) return set;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // <prefix>/bin/vantrosk-cli -> <prefix>/share/vantrosk/program
    const fs::path installed = exe.parent_path().parent_path() / "share" / "vantrosk" / "program";
    if (fs::is_directory(installed / "Data", ec)) return installed;
  }
  return builtIn;
}

fs::path DefaultWorkingFolder() {
  const fs::path xdg = Variable(kDataHomeVariable);
  if (!xdg.empty() && xdg.is_absolute()) return xdg / "vantrosk" / "program";
  const fs::path home = Variable("HOME");
  if (!home.empty() && home.is_absolute()) return home / ".local" / "share" / "vantrosk" / "program";
  return {};
}

}  // namespace vantrosk
