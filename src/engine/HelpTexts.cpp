#include "engine/HelpTexts.h"

#include "platform/Dialog.h"
#include "platform/FileUtil.h"
#include "platform/StringGrid.h"

namespace vantrosk {

std::filesystem::path CommentFilePath(const std::filesystem::path& base, TRiskFactorType riskFactor) {
  if (riskFactor == rf_no2) return base / "UserGuides" / "no2Help.txt";
  if (riskFactor == rf_pm25) return base / "UserGuides" / "pm25Help.txt";
  return {};
}

std::filesystem::path GlossaryPath(const std::filesystem::path& base) {
  return base / "UserGuides" / "Glossaryterms.txt";
}

std::filesystem::path CostGuidePath(const std::filesystem::path& base) {
  return base / "UserGuides" / "CalculatingCosts.txt";
}

std::filesystem::path UserGuidePath(const std::filesystem::path& base) {
  return base / "UserGuides" / "Appendix 2. Tool user guide.pdf";
}

bool FillComments(const std::filesystem::path& file, int rows, TStringGrid& grid) {
  grid.SetColCount(1);
  grid.SetRowCount(rows);
  grid.ClearCells();
  std::error_code ec;
  if (file.empty() || !std::filesystem::is_regular_file(file, ec)) return false;
  TStringList lines;
  try {
    lines.LoadFromFile(file);
  } catch (const EFileError&) {
    return false;  // an unreadable comment file shows no comments, like a missing one
  }
  for (int i = 0; i < lines.Count() && i < rows; ++i) grid.SetCell(0, i, lines[i]);
  return true;
}

bool THelpPage::ShowGuide(const std::filesystem::path& file, TDialog& dialog) {
  TStringList lines;
  try {
    lines.LoadFromFile(file);
  } catch (const EFileError& e) {
    dialog.MessageDlg(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    return false;
  }
  Memo = std::move(lines);
  Visible = true;
  return true;
}

}  // namespace vantrosk
