#pragma once
// Where a command works: a program folder that runs may write into. The shipped program folder
// of the sources is never written; without --base the commands work in a copy of it in the
// user's data folder, made on first use.

#include <filesystem>
#include <string>
#include <vector>

namespace vantrosk {
class TTool64;
}

namespace vantrosk::cli {

// $XDG_DATA_HOME/vantrosk/program, or ~/.local/share/vantrosk/program; empty when neither
// variable gives an absolute folder.
std::filesystem::path DefaultWorkingFolder();

// The folder to work in: `base` when given (refused when it is the shipped folder), else
// `working`, copied from `shipped` when it does not exist yet. Returns an empty path and sets
// `error` when there is no usable folder.
std::filesystem::path WorkingProgramFolder(const std::string& base, const std::filesystem::path& shipped,
                                           const std::filesystem::path& working, std::string& error);
// The same with the shipped folder of this build and DefaultWorkingFolder().
std::filesystem::path WorkingProgramFolder(const std::string& base, std::string& error);

// Applies --area and each --set "KEY=VALUE" (UTF-8) to the setup editor as a user choosing the
// values would. False with `error` (UTF-8) at the first value refused.
bool ApplySetupChoices(TTool64& tool, const std::string& area, const std::vector<std::string>& sets,
                       std::string& error);

}  // namespace vantrosk::cli
