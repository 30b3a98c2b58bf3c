#pragma once
// File-system helpers of the core: whole-file reads and writes, and atomic replacement.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantrosk {

// A file or folder that cannot be read, written or created.
class EFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whole file as bytes. Throws EFileError "Cannot open file <path>" (also for a folder or a
// read error).
std::string ReadFileBytes(const std::filesystem::path& path);
// Replaces the file with bytes. Throws EFileError "Cannot write file <path>".
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);
// Writes to a temporary file in the same folder, then renames it over path, so that readers
// never see a half-written file. Throws EFileError.
void WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes);
// A folder of its own under the system's temporary folder, removed with everything in it when
// the object goes. Throws EFileError when it cannot be made.
class TScratchFolder {
 public:
  explicit TScratchFolder(const std::string& prefix = "vantrosk");
  ~TScratchFolder();
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Files of folder whose names match a pattern with "*" and "?" (not recursive), sorted by name.
std::vector<std::filesystem::path> FindFiles(const std::filesystem::path& folder, const std::string& pattern);
// True when name matches a pattern with "*" and "?" (case-sensitive).
bool MatchesWildcard(const std::string& name, const std::string& pattern);

}  // namespace vantrosk
