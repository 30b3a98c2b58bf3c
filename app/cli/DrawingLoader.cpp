#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "cli/Drawing.h"
#include "jobs/JobErrors.h"

namespace vantrosk::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLibraryName = "libvantrosk-cli-draw.so";

const TDrawing& LoadDrawing() {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  std::string why = "cannot tell the program's folder";
  if (!ec)
    for (const fs::path& folder :
         {program.parent_path(), program.parent_path() / VANTROSK_DRAWING_LIBRARY_DIR}) {
      const fs::path library = folder / kLibraryName;
      if (!fs::is_regular_file(library, ec)) {
        why = "cannot find " + std::string(kLibraryName) + " beside the program or in " +
              (program.parent_path() / VANTROSK_DRAWING_LIBRARY_DIR).lexically_normal().string();
        continue;
      }
      // Kept loaded for the rest of the process.
      void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!handle) {
        why = dlerror();
        break;
      }
      using TEntry = const TDrawing* (*)();
      auto entry = reinterpret_cast<TEntry>(dlsym(handle, "vantrosk_cli_drawing"));
      if (const TDrawing* drawing = entry ? entry() : nullptr) return *drawing;
      why = library.string() + " is not this program's drawing library";
      break;
    }
  throw ERunError("This installation cannot draw: " + why);
}

}  // namespace

const TDrawing& Drawing() {
  static const TDrawing& drawing = LoadDrawing();
  return drawing;
}

}  // namespace vantrosk::cli
