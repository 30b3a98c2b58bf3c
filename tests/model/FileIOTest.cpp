#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "TestSupport.h"
#include "model/FileIO.h"
#include "platform/FileUtil.h"

namespace vantrosk {
namespace {

TEST(FileIO, RemoveCarriageReturns) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"\r", ""},
      {"a\r", "a"},
      {"\r\r\n", "\r\n"},  // the character after a removed one is not examined
      {"\r\r\r", "\r"},
      {"no returns", "no returns"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(FileIO::removeCarriageReturns(in), out);
}

TEST(FileIO, SaveLoadAndDelete) {
  test::TempDir dir;
  const std::string path = (dir.path() / "f.txt").string();
  EXPECT_FALSE(FileIO::fileExists(path));
  FileIO::saveFile(path, "one\r\ntwo\xA3\r\n");
  EXPECT_TRUE(FileIO::fileExists(path));
  EXPECT_EQ(ReadFileBytes(path), "one\r\ntwo\xA3\r\n");  // written as given
  EXPECT_EQ(FileIO::loadFile(path), "one\ntwo\xA3\n");
  FileIO::saveFile(path, "x");
  EXPECT_EQ(FileIO::loadFile(path), "x");
  FileIO::deleteFile(path);
  EXPECT_FALSE(FileIO::fileExists(path));
  EXPECT_FALSE(FileIO::fileExists(dir.path().string()));  // a folder is no file
}

TEST(FileIO, FailuresThrowTheFixedMessages) {
  test::TempDir dir;
  const std::string missing = (dir.path() / "missing.txt").string();
  const std::string inMissingFolder = (dir.path() / "no" / "f.txt").string();
  try {
    FileIO::deleteFile(missing);
    ADD_FAILURE() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to delete: " + missing + "\nFile does not exist.");
  }
  try {
    FileIO::loadFile(missing);
    ADD_FAILURE() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot load: " + missing);
  }
  EXPECT_THROW_MSG(FileIO::loadFile(dir.path().string()), std::invalid_argument, "Cannot load: ");
  try {
    FileIO::saveFile(inMissingFolder, "x");
    ADD_FAILURE() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot save: " + inMissingFolder);
  }
}

TEST(FileIO, FailedRemovalIsASystemError) {
  // The process file system exists but refuses removal, even to root.
  const std::string path = "/proc/self/status";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no /proc";
  try {
    FileIO::deleteFile(path);
    ADD_FAILURE() << "no exception";
  } catch (const std::system_error& e) {
    EXPECT_NE(e.code().value(), 0);
    EXPECT_NE(std::string(e.what()).find("Unable to delete: " + path), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace vantrosk
