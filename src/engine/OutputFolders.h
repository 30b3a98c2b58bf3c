#pragma once
// Run names, run folders under base/Output/<area>/, the repair of risk-factor definition file
// names, and the deletion of old run folders.

#include <chrono>
#include <filesystem>
#include <string>

namespace vantrosk {

class TDialog;

// Day name, month, day, year, hour, minute and second in UTC joined by "_", numbers without
// leading zeros: "Thursday_Dec_10_2026_4_58_3".
std::string TimeStamp(std::chrono::system_clock::time_point when);
std::string TimeStamp();

// base/Output.
std::filesystem::path OutputFolder(const std::filesystem::path& base);

// The program folder of a run folder base/Output/<area>/<run> (given with or without a trailing
// "/"), found from where the run folder is now; empty when it is not inside a program folder.
std::filesystem::path ProgramFolderOfRun(const std::filesystem::path& runFolder);

// A run writes into "<runId>.incomplete" and renames it to <runId> when every file is written,
// so a run folder under its own name is always complete.
inline constexpr const char* kIncompleteSuffix = ".incomplete";

// Creates the work folder base/Output/<area>/<runId>.incomplete with its parents and returns
// it. When <runId> or its work folder exists already (two runs within one second), the run gets
// its own name by adding "_2", "_3", ... to runId, which is updated. Throws EFileError when no
// folder can be created.
std::filesystem::path CreateRunFolder(const std::filesystem::path& base, const std::string& area,
                                      std::string& runId);
// Renames a work folder made by CreateRunFolder to its final name and returns that. Throws
// EFileError.
std::filesystem::path CompleteRunFolder(const std::filesystem::path& workFolder);

// Whether the files named by the "dynamic filename" and "static filename" entries of a
// risk-factor definition lie beside it. False when the definition, an entry or one of the two
// files is missing. Never writes the definition.
bool SetDynamicStatic(const std::filesystem::path& rfaPath);

// After a confirmation, deletes the files of every run folder base/Output/<area>/<run> and the
// folders that become empty, then reports how many folders and files went.
void ClearOutput(const std::filesystem::path& base, TDialog& dialog);

}  // namespace vantrosk
