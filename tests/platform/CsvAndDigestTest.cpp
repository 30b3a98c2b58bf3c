#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Csv.h"
#include "platform/FileUtil.h"
#include "platform/Sha256.h"

namespace vantrosk {
namespace {

TEST(Csv, FieldsRoundTripThroughQuoting) {
  const std::vector<std::string> fields = {"plain", "a,b", "say \"hi\"", "two\nlines", "", "Â£ UTF-8"};
  const std::string line = CsvLine(fields);
  EXPECT_EQ(line, "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",,Â£ UTF-8\n");
  std::vector<TCsvRecord> records;
  std::string error;
  ASSERT_TRUE(ParseCsv(line + line, records, error)) << error;
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].fields, fields);
  EXPECT_EQ(records[1].line, 3);  // the quoted line break counts
}

TEST(Csv, ParseCases) {
  struct TCase {
    std::string text;
    std::vector<std::vector<std::string>> records;
  } cases[] = {
      {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"a,b\n\n\nc", {{"a", "b"}, {"c"}}},
      {"a,\n,b\n", {{"a", ""}, {"", "b"}}},
      {"\"\"\n", {{""}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    std::vector<TCsvRecord> records;
    std::string error;
    ASSERT_TRUE(ParseCsv(c.text, records, error)) << c.text;
    std::vector<std::vector<std::string>> got;
    for (const auto& r : records) got.push_back(r.fields);
    EXPECT_EQ(got, c.records) << c.text;
  }
  std::vector<TCsvRecord> records;
  std::string error;
  EXPECT_FALSE(ParseCsv("a\nb,\"open\n", records, error));
  EXPECT_EQ(error, "line 2: a quoted field is not closed");
}

TEST(Sha256, KnownDigestsOfTextAndFiles) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  test::TempDir dir;
  const std::string big(200000, 'x');  // more than one read block
  WriteFileBytes(dir.path() / "big.txt", big);
  EXPECT_EQ(Sha256OfFile(dir.path() / "big.txt"), Sha256Hex(big));
  EXPECT_THROW_MSG(Sha256OfFile(dir.path() / "none.txt"), EFileError, "Cannot open file");
}

}  // namespace
}  // namespace vantrosk
