#include <minizip/zip.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "files/Zip.h"
#include "platform/FileUtil.h"

using vantrosk::FileIO::Zip;
using vantrosk::test::TempDir;

namespace {

std::string Pattern(std::size_t n) {
  std::string data(n, '\0');
  for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
  return data;
}

}  // namespace

TEST(Zip, EntriesComeBackInOrderWithTheirContents) {
  TempDir dir;
  const std::string path = (dir.path() / "a.zip").string();
  Zip zip;
  ASSERT_TRUE(zip.open(path));
  EXPECT_TRUE(zip.addFile("one.txt", std::string("first")));
  EXPECT_TRUE(zip.addFile("two.txt", std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(zip.addFile("empty.txt", std::string()));
  EXPECT_TRUE(zip.isOpenEntry());  // stays open until the next call
  EXPECT_EQ(zip.getFilenames(), (std::vector<std::string>{"one.txt", "two.txt", "empty.txt"}));
  EXPECT_FALSE(zip.isWriting());
  EXPECT_EQ(zip.getFile("one.txt"), "first");
  EXPECT_EQ(zip.getFile("two.txt"), "a\nb\n");
  EXPECT_EQ(zip.getFile("empty.txt"), "");
  EXPECT_TRUE(zip.lastError().empty()) << zip.lastError();

  // Adding after reading reopens the archive for adding and keeps what was there.
  EXPECT_TRUE(zip.addFile("three.txt", std::string("third")));
  EXPECT_EQ(zip.getFilenames().size(), 4u);
  EXPECT_EQ(zip.getFile("one.txt"), "first");
  EXPECT_EQ(zip.getFile("three.txt"), "third");
  zip.close();
  EXPECT_FALSE(zip.isOpen());
}

TEST(Zip, LargeEntryIsWrittenInBlocksOf2048AndReadBackExactly) {
  std::vector<unsigned> blocks;
  const std::string data = Pattern(5000);
  std::string joined;
  EXPECT_TRUE(Zip::writeInBlocks(data, [&](const char* p, unsigned n) {
    blocks.push_back(n);
    joined.append(p, n);
    return true;
  }));
  EXPECT_EQ(blocks, (std::vector<unsigned>{2048, 2048, 904}));
  EXPECT_EQ(joined, data);

  blocks.clear();
  EXPECT_TRUE(Zip::writeInBlocks("", [&](const char*, unsigned n) {
    blocks.push_back(n);
    return true;
  }));
  EXPECT_TRUE(blocks.empty());
  // A failed write stops the copy.
  EXPECT_FALSE(Zip::writeInBlocks(data, [&](const char*, unsigned n) {
    blocks.push_back(n);
    return false;
  }));
  EXPECT_EQ(blocks.size(), 1u);

  TempDir dir;
  const std::string path = (dir.path() / "big.zip").string();
  Zip zip;
  ASSERT_TRUE(zip.open(path));
  ASSERT_TRUE(zip.addFile("big.bin", data));
  EXPECT_EQ(zip.getFile("big.bin"), data);
}

TEST(Zip, NamesAreStoredAsPassedAndFoldersListedApart) {
  TempDir dir;
  const std::string path = (dir.path() / "b.zip").string();
  Zip zip;
  ASSERT_TRUE(zip.open(path));
  EXPECT_TRUE(zip.addFile("xl\\workbook.xml", std::string("w")));
  EXPECT_TRUE(zip.addFile("xl\\", std::string()));
  EXPECT_TRUE(zip.addFile("docs/", std::string()));
  EXPECT_EQ(zip.getFilenames(), std::vector<std::string>{"xl\\workbook.xml"});
  EXPECT_EQ(zip.getFolders(), (std::vector<std::string>{"xl\\", "docs/"}));
  EXPECT_EQ(zip.getFile("xl\\workbook.xml"), "w");
}

TEST(Zip, MissingEntryGivesEmptyTextAndNoOpenEntry) {
  TempDir dir;
  const std::string path = (dir.path() / "c.zip").string();
  Zip zip;
  ASSERT_TRUE(zip.open(path));
  ASSERT_TRUE(zip.addFile("here.txt", std::string("x")));
  EXPECT_EQ(zip.getFile("not-here.txt"), "");
  EXPECT_FALSE(zip.isOpenEntry());
  EXPECT_EQ(zip.getFile("here.txt"), "x");

  Zip none;
  EXPECT_EQ(none.getFile("any"), "");  // nothing open at all
  EXPECT_FALSE(none.open((dir.path() / "no-such-folder" / "x.zip").string()));
}

TEST(Zip, OpenAddsToAnExistingArchive) {
  TempDir dir;
  const std::string path = (dir.path() / "d.zip").string();
  {
    Zip zip;
    ASSERT_TRUE(zip.open(path));
    ASSERT_TRUE(zip.addFile("a", std::string("1")));
  }
  Zip zip;
  ASSERT_TRUE(zip.open(path));
  ASSERT_TRUE(zip.addFile("b", std::string("2")));
  EXPECT_EQ(zip.getFilenames(), (std::vector<std::string>{"a", "b"}));
}

TEST(Zip, ReadingOnlyLeavesTheFileUntouched) {
  TempDir dir;
  const std::string path = (dir.path() / "e.zip").string();
  {
    Zip zip;
    ASSERT_TRUE(zip.open(path));
    ASSERT_TRUE(zip.addFile("a", std::string("1")));
  }
  const std::string before = vantrosk::ReadFileBytes(path);
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  Zip zip;
  ASSERT_TRUE(zip.openForReading(path));
  EXPECT_EQ(zip.getFile("a"), "1");
  zip.close();
  EXPECT_EQ(vantrosk::ReadFileBytes(path), before);
  EXPECT_FALSE(zip.openForReading((dir.path() / "missing.zip").string()));
}

TEST(Zip, UnsafeNamesAreNeitherWrittenNorListedNorRead) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"xl/workbook.xml", true},
      {"a..b/c", true},
      {"..", false},
      {"../evil", false},
      {"xl/../../evil", false},
      {"xl\\..\\evil", false},
      {"/etc/passwd", false},
      {"\\root", false},
      {"C:\\windows", false},
      {"", false},
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(Zip::isSafeEntryName(name), safe) << name;

  TempDir dir;
  const std::string path = (dir.path() / "f.zip").string();
  // Write a hostile archive with minizip directly.
  zipFile raw = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(raw, nullptr);
  for (const char* name : {"ok.txt", "../escape.txt", "/abs.txt"}) {
    ASSERT_EQ(zipOpenNewFileInZip(raw, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, -1),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(raw, "x", 1), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(raw), ZIP_OK);
  }
  ASSERT_EQ(zipClose(raw, nullptr), ZIP_OK);

  Zip zip;
  ASSERT_TRUE(zip.openForReading(path));
  EXPECT_EQ(zip.getFilenames(), std::vector<std::string>{"ok.txt"});
  EXPECT_EQ(zip.getFile("../escape.txt"), "");
  EXPECT_NE(zip.lastError().find("refused entry name ../escape.txt"), std::string::npos) << zip.lastError();

  Zip writer;
  ASSERT_TRUE(writer.open((dir.path() / "g.zip").string()));
  EXPECT_FALSE(writer.addFile("../up.txt", std::string("x")));
}

TEST(Zip, SizeCapsRefuseOversizedEntriesWithAClearError) {
  TempDir dir;
  const std::string path = (dir.path() / "bomb.zip").string();
  {
    Zip zip;
    ASSERT_TRUE(zip.open(path));
    // 4 MB of zeros deflates to a few kilobytes: a small bomb.
    ASSERT_TRUE(zip.addFile("zeros", std::string(4u << 20, '\0')));
    ASSERT_TRUE(zip.addFile("small1", std::string(600, 'a')));
    ASSERT_TRUE(zip.addFile("small2", std::string(600, 'b')));
  }
  EXPECT_LT(std::filesystem::file_size(path), 64u << 10);

  Zip zip;
  zip.setLimits(1u << 20, 1000);
  ASSERT_TRUE(zip.openForReading(path));
  EXPECT_EQ(zip.getFile("zeros"), "");
  EXPECT_NE(zip.lastError().find("entry zeros of " + path +
                                 " is 4194304 bytes uncompressed, more than the limit of "
                                 "1048576"),
            std::string::npos)
      << zip.lastError();
  EXPECT_FALSE(zip.isOpenEntry());
  EXPECT_EQ(zip.getFile("small1"), std::string(600, 'a'));
  // The second small entry would take the total past 1000 bytes.
  EXPECT_EQ(zip.getFile("small2"), "");
  EXPECT_NE(zip.lastError().find("exceed the limit of 1000 bytes"), std::string::npos) << zip.lastError();
}
