#include "engine/OutputFolders.h"

#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <system_error>
#include <vector>

#include "model/Persons.h"
#include "platform/Dialog.h"
#include "platform/FileUtil.h"
#include "platform/StringList.h"
#include "platform/TextCompare.h"
#include "platform/ValueListEditor.h"

namespace vantrosk {

namespace fs = std::filesystem;

std::string TimeStamp(std::chrono::system_clock::time_point when) {
  std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&t, &utc);
  return std::string(kDayNames[static_cast<size_t>(utc.tm_wday)]) + "_" +
         std::string(kMonthNames[static_cast<size_t>(utc.tm_mon)]) + "_" + std::to_string(utc.tm_mday) + "_" +
         std::to_string(utc.tm_year + 1900) + "_" + std::to_string(utc.tm_hour) + "_" +
         std::to_string(utc.tm_min) + "_" + std::to_string(utc.tm_sec);
}

std::string TimeStamp() {
  return TimeStamp(std::chrono::system_clock::now());
}

fs::path OutputFolder(const fs::path& base) {
  return base / "Output";
}

fs::path ProgramFolderOfRun(const fs::path& runFolder) {
  fs::path folder = fs::absolute(runFolder).lexically_normal();
  if (folder.filename().empty()) folder = folder.parent_path();  // "RUNFOLDER/"
  fs::path base = folder.parent_path().parent_path().parent_path();
  std::error_code ec;
  return fs::is_directory(base / "Data", ec) ? base : fs::path();
}

fs::path CreateRunFolder(const fs::path& base, const std::string& area, std::string& runId) {
  const fs::path areaFolder = OutputFolder(base) / area;
  std::error_code ec;
  auto denied = [&] {
    // Name the folder the user must make writable: the deepest one that exists.
    fs::path existing = areaFolder;
    std::error_code existsEc;
    while (existing.has_relative_path() && !fs::exists(existing, existsEc)) existing = existing.parent_path();
    return EFileError("Cannot create the run folder " + (areaFolder / runId).string() +
                      ": permission denied for the folder " + existing.string() + " (" + ec.message() + ")");
  };
  fs::create_directories(areaFolder, ec);
  if (ec == std::errc::permission_denied || ec == std::errc::read_only_file_system) throw denied();
  const std::string name = runId;
  // mkdir claims the work folder's name atomically, so two runs can never share one; the final
  // name is checked after the claim, and a run renames to it only while holding the claim, so no
  // later run can take a name already completed. mkdir's own EEXIST is the only "taken":
  // std::filesystem::create_directory looks at the name again after EEXIST and reports an error
  // when another run has just renamed or released it, which failed runs started together.
  int error = 0;
  for (int n = 1; n < 10000; ++n) {
    std::string candidate = n == 1 ? name : name + "_" + std::to_string(n);
    const fs::path work = areaFolder / (candidate + kIncompleteSuffix);
    if (::mkdir(work.c_str(), 0777) == 0) {
      std::error_code existsEc;
      if (!fs::exists(areaFolder / candidate, existsEc) && !existsEc) {
        runId = candidate;
        return work;
      }
      fs::remove(work, existsEc);
      continue;
    }
    error = errno;
    if (error != EEXIST) break;
  }
  if (error == EACCES || error == EROFS) {
    ec = std::error_code(error, std::generic_category());
    throw denied();
  }
  throw EFileError(
      "Cannot create the run folder " + (areaFolder / name).string() +
      (error && error != EEXIST ? ": " + std::generic_category().message(error) : std::string()));
}

fs::path CompleteRunFolder(const fs::path& workFolder) {
  std::string name = workFolder.filename().string();
  const std::string suffix = kIncompleteSuffix;
  if (!name.ends_with(suffix)) return workFolder;
  name.resize(name.size() - suffix.size());
  const fs::path final = workFolder.parent_path() / name;
  std::error_code ec;
  fs::rename(workFolder, final, ec);
  if (ec)
    throw EFileError("Cannot rename the run folder " + workFolder.string() + " to " + name + ": " +
                     ec.message());
  return final;
}

bool SetDynamicStatic(const fs::path& rfaPath) {
  std::error_code ec;
  if (!fs::is_regular_file(rfaPath, ec)) return false;
  const fs::path dir = rfaPath.parent_path();
  TStringList lines;
  try {
    lines.LoadFromFile(rfaPath);
  } catch (const EFileError&) {
    return false;
  }
  // Only checked: the definition is read with its names repaired in memory and never rewritten
  // by a run (several runs may read it at once).
  bool found = true;
  for (const char* key : {"dynamic filename", "static filename"}) {
    int at = IndexOfText(lines, key);
    if (at < 0 || at + 1 >= lines.Count()) {
      found = false;
      continue;
    }
    std::string name = StoredFileName(lines[at + 1]);
    if (name.empty() || !fs::is_regular_file(dir / name, ec)) found = false;
  }
  return found;
}

void ClearOutput(const fs::path& base, TDialog& dialog) {
  const fs::path output = OutputFolder(base);
  TModalResult answer =
      dialog.MessageDlg("This action will delete all subdirectories and files from " + output.string() + "/" +
                            "\n\nDo you want to proceed?",
                        TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbAbort});
  if (answer != TModalResult::mrOK) return;
  int folders = 0;
  int files = 0;
  std::error_code ec;
  auto subfolders = [&ec](const fs::path& folder) {
    std::vector<fs::path> list;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      if (std::error_code typeEc; it->is_directory(typeEc) && !it->is_symlink(typeEc))
        list.push_back(it->path());
    return list;
  };
  std::vector<fs::path> areas = subfolders(output);
  if (ec) {
    dialog.MessageDlg("Incorrect path or search mask", TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    return;
  }
  for (const auto& area : areas) {
    for (const auto& run : subfolders(area)) {
      std::error_code runEc;
      std::vector<fs::path> runFiles;
      for (fs::directory_iterator it(run, runEc), end; !runEc && it != end; it.increment(runEc))
        if (std::error_code typeEc; !it->is_directory(typeEc)) runFiles.push_back(it->path());
      for (const auto& file : runFiles) {
        std::error_code fileEc;
        if (fs::remove(file, fileEc)) ++files;
      }
      std::error_code dirEc;
      if (fs::remove(run, dirEc)) ++folders;
    }
    std::error_code dirEc;
    if (fs::remove(area, dirEc)) ++folders;
  }
  dialog.MessageDlg(std::to_string(folders) + (folders == 1 ? " directory" : " directories") + " and " +
                        std::to_string(files) + (files == 1 ? " file" : " files") + " deleted",
                    TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
}

}  // namespace vantrosk
