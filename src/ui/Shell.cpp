#include "ui/Shell.h"

#include <QDesktopServices>
#include <QUrl>

#include "engine/HelpTexts.h"
#include "platform/Dialog.h"
#include "platform/InstallPaths.h"
#include "ui/Text.h"

namespace vantrosk::ui {

namespace fs = std::filesystem;

namespace {

bool OpenFile(const fs::path& file, const std::string& what, TDialog& dialog) {
  std::error_code ec;
  if (file.empty() || !fs::exists(file, ec)) {
    dialog.MessageDlg("The " + what + " " + file.string() + " is missing.", TMsgDlgType::mtError,
                      {TMsgDlgBtn::mbOK});
    return false;
  }
  if (QDesktopServices::openUrl(QUrl::fromLocalFile(PathToQ(file)))) return true;
  dialog.MessageDlg("No program of this desktop could open the " + what + " " + file.string() + ".",
                    TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
  return false;
}

}  // namespace

fs::path UserGuideFile(const fs::path& base) {
  std::error_code ec;
  const fs::path own = UserGuidePath(base);
  if (fs::exists(own, ec)) return own;
  const fs::path built = VANTROSK_USERGUIDE_PDF;
  if (!built.empty() && fs::exists(built, ec)) return built;
  return own;
}

bool OpenUserGuide(const fs::path& base, TDialog& dialog) {
  return OpenFile(UserGuideFile(base), "user guide", dialog);
}

bool OpenSurvey(TDialog& dialog) {
  // Installed: share/vantrosk/survey.html beside the shipped program folder.
  std::error_code ec;
  const fs::path installed = ShippedProgramFolder(VANTROSK_DEFAULT_PROGRAM_DIR).parent_path() / "survey.html";
  if (fs::exists(installed, ec)) return OpenFile(installed, "survey page", dialog);
  return OpenFile(fs::path(VANTROSK_SHARE_DIR) / "survey.html", "survey page", dialog);
}

bool OpenFolder(const fs::path& folder, TDialog& dialog) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  return OpenFile(folder, "folder", dialog);
}

}  // namespace vantrosk::ui
