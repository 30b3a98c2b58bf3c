#include "files/DataInputRoundTrip.h"

#include <system_error>

#include "files/DataInputWorkbook.h"
#include "files/SpreadsheetApp.h"
#include "platform/FloatFormat.h"

namespace fs = std::filesystem;

namespace vantrosk::DataInput {

namespace {

std::string ErrorList(const std::vector<std::string>& errors) {
  constexpr size_t kShown = 20;
  std::string text;
  for (size_t i = 0; i < errors.size() && i < kShown; ++i) text += "\n" + errors[i];
  if (errors.size() > kShown) text += "\n... and " + std::to_string(errors.size() - kShown) + " more";
  return text;
}

}  // namespace

std::vector<std::string> DescribeChanges(const std::vector<TFileChange>& changes, const fs::path& base) {
  std::vector<std::string> out;
  for (const auto& c : changes) {
    const fs::path relative = c.file.lexically_relative(base);
    const std::string name = relative.empty() ? c.file.string() : relative.string();
    for (const auto& f : c.fields)
      out.push_back(name + ": " + f.field + ": " + f.oldValue + " -> " + f.newValue);
  }
  return out;
}

std::vector<std::string> DescribeRescaled(const std::vector<TRescaledShares>& rescaled) {
  auto percent = [](double share) { return FloatToFixed(share * 100.0, 2) + " %"; };
  std::vector<std::string> out;
  for (const auto& r : rescaled)
    out.push_back(r.row + " (" + r.cells +
                  "): low + medium = " + FloatToStrF(r.sumPercent, TFloatFormat::ffGeneral, 7, 0) +
                  " %, read as low " + percent(r.shares.low) + ", medium " + percent(r.shares.medium) +
                  ", high " + percent(r.shares.high));
  return out;
}

TRoundTripResult DataInputButtonClick(const fs::path& base, const std::string& area, const fs::path& workbook,
                                      TSpreadsheetApp& app, TDialog& dialog) {
  TRoundTripResult result;
  try {
    const VRAL::Excel::File book = TDataInputWorkbook(base, dialog).Build(area);
    std::error_code ec;
    if (fs::exists(LockFileOf(workbook), ec) && !app.waitForExcel(workbook)) return result;
    try {
      book.save(workbook.string());
    } catch (const std::exception&) {
      if (!app.waitForExcel(workbook)) return result;
      book.save(workbook.string());
    }
    dialog.SetStatusText("Opening the temporary Data Input file in Excel");
    app.Open(workbook);
    if (!app.waitForExcel(workbook)) {
      result.keptWorkbook = workbook;
      dialog.MessageDlg("The data files were not changed. The workbook is kept at " + workbook.string(),
                        TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
      return result;
    }
    dialog.SetStatusText("");
    const VRAL::Excel::File edited(workbook.string());
    TWorkbookReadBack readBack(base, area, dialog);
    if (!readBack.Read(edited)) {
      result.errors = readBack.Errors();
      result.keptWorkbook = workbook;
      dialog.MessageDlg("The workbook was not read back; no data file was changed:" +
                            ErrorList(result.errors) + "\n\nThe workbook is kept at " + workbook.string(),
                        TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
      return result;
    }
    result.changes = readBack.Changes();
    result.rescaled = readBack.Rescaled();
    result.backup = readBack.Commit();
    result.completed = true;
    fs::remove(workbook, ec);
  } catch (const std::exception& e) {
    result.errors.push_back(e.what());
    std::error_code ec;
    if (fs::exists(workbook, ec)) result.keptWorkbook = workbook;
    dialog.MessageDlg(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
  }
  return result;
}

}  // namespace vantrosk::DataInput
