#pragma once
// The help texts of the "UserGuides" folder: the comment of each setup row, the glossary, the
// cost calculation guide and the user guide document.

#include <filesystem>

#include "model/RiskFactors.h"
#include "platform/StringList.h"

namespace vantrosk {

class TDialog;
class TStringGrid;

// base/UserGuides/no2Help.txt (NO2) or pm25Help.txt (PM2.5); empty for other factors.
std::filesystem::path CommentFilePath(const std::filesystem::path& base, TRiskFactorType riskFactor);
std::filesystem::path GlossaryPath(const std::filesystem::path& base);
std::filesystem::path CostGuidePath(const std::filesystem::path& base);
// The user guide that the shell opens with its associated program.
std::filesystem::path UserGuidePath(const std::filesystem::path& base);

// Gives the one-column grid `rows` empty rows, then writes line i of the comment file into row i
// (lines beyond the rows are dropped). Returns false, leaving the rows empty, when the file is missing.
bool FillComments(const std::filesystem::path& file, int rows, TStringGrid& grid);

// The "Help" page: a read-only text box showing one guide at a time.
class THelpPage {
 public:
  // Replaces the text with the file's lines and brings the page to the front. A missing or
  // unreadable file is reported as an error through the dialog; the text stays as it was.
  bool ShowGuide(const std::filesystem::path& file, TDialog& dialog);

  TStringList Memo;      // the text shown
  bool Visible = false;  // the page is in front
};

}  // namespace vantrosk
