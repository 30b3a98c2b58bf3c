#include "engine/RestoreDefaults.h"

#include <ctime>
#include <system_error>

#include "platform/Dialog.h"

namespace vantrosk {

namespace fs = std::filesystem;

namespace {

int CountFiles(const fs::path& folder) {
  int n = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) ++n;
  return n;
}

TRestoreResult Error(TDialog& dialog, const std::string& text, TRestoreResult result = {}) {
  dialog.MessageDlg(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
  result.outcome = TRestoreResult::roFailed;
  return result;
}

}  // namespace

fs::path DataBackupFolder(const fs::path& base, std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local);
  const std::string name = std::string("Data backup ") + stamp;
  fs::path folder = base / name;
  std::error_code ec;
  for (int i = 2; fs::exists(folder, ec); ++i) folder = base / (name + " (" + std::to_string(i) + ")");
  return folder;
}

TRestoreResult RestoreDefaults(const fs::path& base, const fs::path& shipped, TDialog& dialog) {
  TRestoreResult result;
  std::error_code ec;
  const fs::path data = base / "Data";
  const fs::path source = shipped / "Data";
  if (fs::equivalent(base, shipped, ec)) {
    return Error(dialog,
                 "The shipped program folder " + shipped.string() + " is never changed; nothing to restore.");
  }
  if (!fs::is_directory(source, ec)) {
    return Error(dialog, "The shipped data folder " + source.string() + " is missing; nothing was restored.");
  }
  const bool hasData = fs::exists(data, ec);
  const fs::path backup = hasData ? DataBackupFolder(base, std::chrono::system_clock::now()) : fs::path{};
  std::string question = "Restore Defaults replaces the data folder " + data.string() +
                         " (population, exposure and disease files, with every change made to them) by the "
                         "shipped data.";
  if (hasData) question += "\n\nThe current data folder is first copied to " + backup.string() + ".";
  question += "\n\nDo you want to proceed?";
  if (dialog.MessageDlg(question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}) !=
      TModalResult::mrOK)
    return result;

  if (hasData) {
    fs::copy(data, backup, fs::copy_options::recursive, ec);
    if (ec) {
      std::error_code ignored;
      fs::remove_all(backup, ignored);
      return Error(dialog, "Cannot copy " + data.string() + " to " + backup.string() + ": " + ec.message() +
                               ". Nothing was restored.");
    }
    result.backup = backup;
  }
  // The shipped copy is made beside Data and swapped in, so Data is never half restored.
  const fs::path fresh = base / "Data.restoring";
  const fs::path old = base / "Data.replaced";
  fs::remove_all(fresh, ec);
  fs::remove_all(old, ec);
  ec.clear();
  fs::copy(source, fresh, fs::copy_options::recursive, ec);
  if (!ec && hasData) fs::rename(data, old, ec);
  if (!ec) {
    fs::rename(fresh, data, ec);
    if (ec && hasData) {
      std::error_code ignored;
      fs::rename(old, data, ignored);
    }
  }
  if (ec) {
    std::error_code ignored;
    fs::remove_all(fresh, ignored);
    return Error(dialog,
                 "Cannot restore the shipped data into " + data.string() + ": " + ec.message() +
                     ". The data folder was left as it was.",
                 result);
  }
  fs::remove_all(old, ec);
  result.outcome = TRestoreResult::roRestored;
  result.files = CountFiles(data);
  std::string report = "Restored " + std::to_string(result.files) + " file" + (result.files == 1 ? "" : "s") +
                       " of the shipped data into " + data.string() + ".";
  if (hasData) report += "\n\nYour previous data folder is kept in " + backup.string() + ".";
  dialog.MessageDlg(report, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
  return result;
}

}  // namespace vantrosk
