// The command line keeps its word, through the built vantrosk-cli: a run folder's setup file
// repeats that run file for file, conflicting choices and wrong names are refused, the
// workbook import tells which exposure rows it rescaled, a run with a multi-stage disease saves
// its stage grids, and every command exits with 0 (success), 1 (run or data error) or 2 (usage
// error).

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "CliRunner.h"
#include "TestSupport.h"
#include "files/DataInputWorkbook.h"
#include "files/ExcelFile.h"
#include "platform/FileUtil.h"

namespace vantrosk {
namespace {

namespace fs = std::filesystem;
using test::Quoted;
using test::RunCli;
using test::TCliResult;

// Every file below a folder by relative path, with its bytes; `skip` leaves a subfolder out.
std::map<std::string, std::string> Files(const fs::path& folder, const std::string& skip = "\x01") {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string relative = e.path().lexically_relative(folder).string();
    if (e.is_regular_file() && relative.rfind(skip, 0) != 0) files[relative] = ReadFileBytes(e.path());
  }
  return files;
}

fs::path RunFolderOf(const TCliResult& r) {
  const auto j = nlohmann::json::parse(r.out, nullptr, false);
  return j.is_object() && j.contains("runFolder") ? fs::path(j["runFolder"].get<std::string>()) : fs::path();
}

void SetCell(VRAL::Excel::File& book, int sheet, const std::string& reference, const std::string& text) {
  const auto [c, r] = DataInput::CellPosition(reference);
  book[static_cast<size_t>(sheet)][static_cast<size_t>(c)][static_cast<size_t>(r)] = text;
}

TEST(CliContract, EveryCaseThroughTheCommandLine) {
  test::TempDir dir;
  // Small data for the runs of a non-default area; the shipped data for the workbook and for a
  // disease with stages (COPD of PM2.5).
  const fs::path small = dir.path() / "small", shipped = dir.path() / "shipped";
  fs::copy(test::FixturesDir() / "engine" / "program", small, fs::copy_options::recursive);
  fs::copy(test::ProgramDir(), shipped, fs::copy_options::recursive);
  const std::string inSmall = " --base " + Quoted(small), inShipped = " --base " + Quoted(shipped);

  // A run of a non-default area, cohort, share and stop year; its folder is kept aside, as the
  // re-run may land in the same folder when it starts within the same second.
  const TCliResult first = RunCli("run --pollutant no2 --json" + inSmall +
                                      " --area 'North East' --set 'cohort=[40 to 64] [all exposure groups]'"
                                      " --set '[% move to area with low NO2]=40' --set 'stop year=2024'",
                                  dir.path());
  ASSERT_EQ(first.status, 0) << first.err;
  const fs::path firstFolder = RunFolderOf(first);
  ASSERT_EQ(firstFolder.parent_path().filename(), "North East");
  const auto firstFiles = Files(firstFolder);
  ASSERT_TRUE(firstFiles.count("Base_Prev.txt")) << firstFolder;
  const std::string setup = ReadFileBytes(firstFolder / "setupFile.nhf");
  ASSERT_NE(setup.find("geographical area=North East\r\n"), std::string::npos) << setup;

  // The data-input workbook of England with one row of shares summing to 120 % and one
  // summing to 0.
  const fs::path exported = dir.path() / "exported.xlsm";
  ASSERT_EQ(RunCli("workbook export --area england --out " + Quoted(exported) + inShipped, dir.path()).status,
            0);
  VRAL::Excel::File book(exported.string());
  SetCell(book, 2, "C7", "80");  // NO2, males 0-4: low 80 %, medium 40 %
  SetCell(book, 2, "D7", "40");
  const fs::path over = dir.path() / "over.xlsm";
  book.save(over.string());
  SetCell(book, 2, "H27", "0");  // and PM2.5, females 0-4: low 0 %, medium 0 %
  SetCell(book, 2, "I27", "0");
  const fs::path empty = dir.path() / "empty.xlsm";
  book.save(empty.string());
  const fs::path notABook = dir.path() / "notes.xlsx";
  WriteFileBytes(notABook, "plain text\n");

  const std::string rescaled =
      "NO2 0-4 males (Sheet \"EXPOSURE DATA\", cells C7:D7): low + medium = 120 %, read as low 66.67 %, "
      "medium 33.33 %, high 0.00 %";
  const fs::path no2File = shipped / "Data" / "NO2" / "England" / "NO2M_2015.ab";
  const std::string no2Before = ReadFileBytes(no2File);
  auto dataUnchanged = [&](const TCliResult&) {
    EXPECT_EQ(ReadFileBytes(no2File), no2Before);
    EXPECT_FALSE(fs::exists(shipped / "Data" / ".backup"));
  };

  struct TCase {
    const char* what;
    std::string arguments;
    int status;
    std::string error;  // part of stderr
    std::function<void(const TCliResult&)> check = nullptr;
  };
  const TCase cases[] = {
      {"a run folder's setup file repeats the run, area included",
       "run --pollutant no2 --json" + inSmall + " --setup " + Quoted(firstFolder / "setupFile.nhf"), 0, "",
       [&](const TCliResult& r) {
         const fs::path again = RunFolderOf(r);
         EXPECT_EQ(again.parent_path().filename(), "North East");
         const auto files = Files(again);
         EXPECT_EQ(files.size(), firstFiles.size());
         EXPECT_FALSE(files.count("Base_StatePrev.txt"));  // no disease with stages here
         for (const auto& [name, bytes] : firstFiles) {
           ASSERT_TRUE(files.count(name)) << name;
           if (name == "manifest.json") continue;  // it records when and where each run ran
           EXPECT_TRUE(files.at(name) == bytes) << name << " differs";
         }
       }},
      {"a run with a multi-stage disease saves its stage grids",
       "run --pollutant pm25 --json" + inShipped +
           " --set 'cohort=[65+] [all exposure groups]' --set 'stop year=2022'",
       0, "",
       [&](const TCliResult& r) {
         const fs::path folder = RunFolderOf(r);
         const std::string prev = ReadFileBytes(folder / "Base_Prev.txt");
         for (const char* name : {"Base_StatePrev.txt", "Sce_StatePrev.txt", "Diff_StatePrev.txt"}) {
           const std::string bytes = ReadFileBytes(folder / name);
           ASSERT_FALSE(bytes.empty()) << name;
           // A grid file like the others: the header line with the years, CR LF line ends, and
           // one line per stage of COPD, labelled with its file code.
           EXPECT_EQ(bytes.substr(0, bytes.find('\r')).substr(bytes.find('\t')),
                     prev.substr(0, prev.find('\r')).substr(prev.find('\t')))
               << name;
           EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << name;
           EXPECT_NE(bytes.find("copd.0\t"), std::string::npos) << name << "\n" << bytes;
           EXPECT_NE(bytes.find("copd.1\t"), std::string::npos) << name << "\n" << bytes;
         }
       }},
      {"--area and --set of the area disagree",
       "run --pollutant no2" + inSmall + " --area 'North East' --set 'geographical area=England'", 2,
       "conflicting values of the setup row \"geographical area\": --area \"North East\" and --set "
       "\"geographical area=England\""},
      {"one row set twice to different values",
       "run --pollutant no2" + inSmall + " --set 'cohort gender=Male' --set 'COHORT GENDER=Female'", 2,
       "--set \"cohort gender=Male\" and --set \"COHORT GENDER=Female\""},
      {"the same value twice is no conflict",
       "init --pollutant no2" + inSmall + " --area 'north east' --set 'Geographical Area=North East'", 0, "",
       [](const TCliResult& r) { EXPECT_NE(r.out.find("Country\tNorth East"), std::string::npos) << r.out; }},
      {"import --dry-run lists a rescaled row and writes nothing",
       "workbook import --dry-run --area England" + inShipped + " " + Quoted(over), 0, rescaled,
       dataUnchanged},
      {"import refuses a row of shares summing to 0",
       "workbook import --area England" + inShipped + " " + Quoted(empty), 1,
       "Sheet \"EXPOSURE DATA\", cell H27: the shares of PM2.5 0-4 females sum to 0 %", dataUnchanged},
      {"import lists a rescaled row and writes it",
       "workbook import --area England" + inShipped + " " + Quoted(over), 0, rescaled,
       [&](const TCliResult&) { EXPECT_NE(ReadFileBytes(no2File), no2Before); }},
      {"export refuses a workbook named .csv",
       "export --run " + Quoted(firstFolder) + " --xlsx " + Quoted(dir.path() / "out.csv"), 2,
       "must end in .xlsx or .xlsm",
       [&](const TCliResult&) { EXPECT_FALSE(fs::exists(dir.path() / "out.csv")); }},
      {"export writes a workbook named .xlsm",
       "export --run " + Quoted(firstFolder) + " --xlsx " + Quoted(dir.path() / "out.xlsm"), 0, "",
       [&](const TCliResult&) { EXPECT_TRUE(fs::exists(dir.path() / "out.xlsm")); }},
      // Exit codes of the other commands and of the parser.
      {"--help", "--help", 0, ""},
      {"no subcommand", "", 2, "A subcommand is required"},
      {"unknown option", "run --pollutant no2 --frobnicate", 2, "--frobnicate"},
      {"a pollutant outside the list", "run --pollutant so2", 2, "so2"},
      {"a setup value outside its pick list", "run --pollutant no2" + inSmall + " --set 'start year=2014'", 2,
       "\"2014\" is not an allowed value of \"start year\""},
      {"an area outside the list", "workbook export --area Atlantis" + inShipped, 2,
       "\"Atlantis\" is not an area of"},
      {"a program folder that does not exist", "areas --base " + Quoted(dir.path() / "none"), 2,
       "does not exist"},
      {"a run export of a folder that does not exist",
       "export --run " + Quoted(dir.path() / "none") + " --xlsx " + Quoted(dir.path() / "x.xlsx"), 2, "none"},
      {"a workbook that is not one", "xlsx-dump " + Quoted(notABook), 1, "Error:"},
      {"an area without data", "init --pollutant no2" + inSmall + " --area London", 1,
       "Initialisation failed"},
      {"a run that fails", "run --pollutant no2" + inSmall + " --area London", 1, "the cohort run failed"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TCliResult r = RunCli(c.arguments, dir.path());
    EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.err;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << c.arguments << "\nstderr: " << r.err;
    if (c.check) c.check(r);
  }
}

}  // namespace
}  // namespace vantrosk
