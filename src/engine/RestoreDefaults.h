#pragma once
// "Restore Defaults": puts the shipped data folder back in place of the user's, after asking,
// and keeps the user's folder as a dated backup so that no edit is lost at one click.

#include <chrono>
#include <filesystem>
#include <string>

namespace vantrosk {

class TDialog;

struct TRestoreResult {
  enum TOutcome { roDeclined, roRestored, roFailed };
  TOutcome outcome = roDeclined;  // roDeclined: the user did not confirm; nothing changed
  std::filesystem::path backup;   // the user's previous data folder; empty when there was none
  int files = 0;                  // files of the shipped data folder put in place
};

// base/"Data backup YYYY-MM-DD HH-MM-SS" (local time of `when`), with " (2)", " (3)" ... added
// when such a folder exists already.
std::filesystem::path DataBackupFolder(const std::filesystem::path& base,
                                       std::chrono::system_clock::time_point when);

// Replaces base/Data by a copy of shipped/Data. Asks first through the dialog, naming the folder
// that will be replaced and where its backup goes; on any answer but OK nothing changes. Then
// copies base/Data to the backup folder, copies the shipped folder beside base/Data and swaps
// the two, so a failure at any step leaves base/Data as it was. Reports the outcome (files
// restored and the backup's place) or the error through the dialog. Refuses to work in the
// shipped folder itself.
TRestoreResult RestoreDefaults(const std::filesystem::path& base, const std::filesystem::path& shipped,
                               TDialog& dialog);

}  // namespace vantrosk
