#pragma once
// One object that writes entries into a zip archive and reads entries from it, switching
// between the two modes as needed (minizip on zlib). Entry contents are byte strings.
//
// Because archives come from outside, reading is guarded: entry names with ".." segments or
// absolute paths are neither listed nor read, and one entry and the sum of the entries read
// are capped in uncompressed size. A refused or failed operation leaves a text in lastError().

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct tm_zip_s;

namespace vantrosk::FileIO {

class Zip {
 public:
  // Size of the blocks handed to the deflate stream when an entry is written.
  static constexpr std::size_t kBlockSize = 2048;
  static constexpr std::uint64_t kDefaultMaxEntrySize = 64ull << 20;   // bytes, one entry
  static constexpr std::uint64_t kDefaultMaxTotalSize = 256ull << 20;  // bytes, all entries read

  Zip() = default;
  ~Zip();
  Zip(const Zip&) = delete;
  Zip& operator=(const Zip&) = delete;

  // Closes whatever is open and opens path for writing: adding to it when it exists, creating
  // it otherwise. True when a handle is open.
  bool open(const std::string& path);
  // Closes whatever is open and opens an existing archive for reading only, leaving the file
  // untouched (open() would rewrite its directory when the writer closes). True when it opened.
  bool openForReading(const std::string& path);
  // Adds one entry (deflate, default level), leaving it open until the next call. Switches to
  // writing. False when the entry cannot be opened or its name is unsafe.
  bool addFile(const std::string& entryName, const std::string& data);
  // Adds the lines, each followed by a line feed, as one entry.
  bool addFile(const std::string& entryName, const std::vector<std::string>& lines);
  // Whole content of one entry; empty when the entry is missing, unsafe, too large or unreadable
  // (lastError() tells which). Switches to reading.
  std::string getFile(const std::string& entryName);
  // Entry names that are files / folders (ending in "/" or "\"), in archive order. Switch to reading.
  const std::vector<std::string>& getFilenames();
  const std::vector<std::string>& getFolders();

  // Finishes an open entry, writes the archive's directory and releases both handles.
  void close();
  void closeEntry();
  bool isOpen() const { return reader_ != nullptr || writer_ != nullptr; }
  bool isOpenEntry() const { return entryOpen_; }
  bool isWriting() const { return writing_; }
  // Writing -> reading (finalising the archive) or reading -> writing (adding to it).
  void swapMode();
  // Uncompressed size of the entry open for reading; 0 when none or on error.
  std::uint64_t getEntrySize();
  // Fills a zip time record with the local time now.
  static void getTime(tm_zip_s& time);

  // Caps for reading; the total counts every byte returned by getFile since reading began.
  void setLimits(std::uint64_t maxEntrySize, std::uint64_t maxTotalSize);
  // Last refusal or failure since open(); empty when there was none.
  const std::string& lastError() const { return lastError_; }

  // True for names that stay inside the archive: no ".." segment, not absolute, no drive.
  static bool isSafeEntryName(std::string_view name);
  // Calls write on consecutive pieces of at most kBlockSize bytes until data is exhausted or
  // write returns false. An empty data makes no call. False when a write failed.
  static bool writeInBlocks(std::string_view data, const std::function<bool(const char*, unsigned)>& write);

 private:
  void readEntryLists();
  void fail(std::string message);

  bool entryOpen_ = false;
  bool writing_ = true;
  void* reader_ = nullptr;  // unzFile
  void* writer_ = nullptr;  // zipFile
  std::string fileName_;
  std::vector<std::string> files_;
  std::vector<std::string> folders_;
  std::uint64_t maxEntrySize_ = kDefaultMaxEntrySize;
  std::uint64_t maxTotalSize_ = kDefaultMaxTotalSize;
  std::uint64_t totalRead_ = 0;
  std::string lastError_;
};

}  // namespace vantrosk::FileIO
