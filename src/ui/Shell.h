#pragma once
// Documents and folders opened with the desktop's own programs.

#include <filesystem>

namespace vantrosk {
class TDialog;
}

namespace vantrosk::ui {

// The user guide PDF: base/UserGuides/<guide> when the program folder has it, else the one
// built with the program. Empty when neither exists.
std::filesystem::path UserGuideFile(const std::filesystem::path& base);
// Opens the user guide with the default PDF viewer; tells the user when there is none.
bool OpenUserGuide(const std::filesystem::path& base, TDialog& dialog);
// Opens the survey page in the default browser.
bool OpenSurvey(TDialog& dialog);
// Opens a folder (made when missing) in the file manager.
bool OpenFolder(const std::filesystem::path& folder, TDialog& dialog);

}  // namespace vantrosk::ui
