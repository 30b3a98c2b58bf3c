#include "files/Zip.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <ctime>
#include <filesystem>
#include <limits>

namespace vantrosk::FileIO {

Zip::~Zip() {
  close();
}

void Zip::fail(std::string message) {
  lastError_ = std::move(message);
}

bool Zip::open(const std::string& path) {
  close();
  lastError_.clear();
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  writer_ = zipOpen64(path.c_str(), exists ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE);
  fileName_ = path;
  writing_ = true;
  if (!writer_) fail("cannot open " + path + " for writing");
  return isOpen();
}

bool Zip::openForReading(const std::string& path) {
  close();
  lastError_.clear();
  fileName_ = path;
  writing_ = true;
  swapMode();
  return reader_ != nullptr;
}

void Zip::close() {
  closeEntry();
  files_.clear();
  folders_.clear();
  if (writer_) {
    if (zipClose(writer_, nullptr) != ZIP_OK) fail("cannot finish " + fileName_);
    writer_ = nullptr;
  }
  if (reader_) {
    unzClose(reader_);
    reader_ = nullptr;
  }
}

void Zip::closeEntry() {
  if (!entryOpen_) return;
  if (writing_) {
    if (writer_ && zipCloseFileInZip(writer_) != ZIP_OK) fail("cannot finish an entry of " + fileName_);
  } else if (reader_) {
    // Reports a CRC mismatch once the whole entry has been read.
    if (unzCloseCurrentFile(reader_) == UNZ_CRCERROR) fail("checksum error in " + fileName_);
  }
  entryOpen_ = false;
}

void Zip::swapMode() {
  if (writing_) {
    close();
    reader_ = unzOpen64(fileName_.c_str());
    totalRead_ = 0;
    if (!reader_) fail("cannot open " + fileName_ + " as a zip archive");
    readEntryLists();
    writing_ = false;
  } else {
    close();
    writer_ = zipOpen64(fileName_.c_str(), APPEND_STATUS_ADDINZIP);
    if (!writer_) fail("cannot open " + fileName_ + " for writing");
    writing_ = true;
  }
}

void Zip::getTime(tm_zip& time) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  time.tm_sec = static_cast<uInt>(local.tm_sec);
  time.tm_min = static_cast<uInt>(local.tm_min);
  time.tm_hour = static_cast<uInt>(local.tm_hour);
  time.tm_mday = static_cast<uInt>(local.tm_mday);
  time.tm_mon = static_cast<uInt>(local.tm_mon);
  time.tm_year = static_cast<uInt>(local.tm_year + 1900);
}

bool Zip::writeInBlocks(std::string_view data, const std::function<bool(const char*, unsigned)>& write) {
  for (std::size_t pos = 0; pos < data.size(); pos += kBlockSize) {
    const std::size_t n = std::min(kBlockSize, data.size() - pos);
    if (!write(data.data() + pos, static_cast<unsigned>(n))) return false;
  }
  return true;
}

bool Zip::isSafeEntryName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // drive letter
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return name.find('\0') == std::string_view::npos;
}

bool Zip::addFile(const std::string& entryName, const std::string& data) {
  if (!writing_) swapMode();
  if (!isSafeEntryName(entryName)) {
    fail("refused entry name " + entryName);
    return false;
  }
  if (writer_) {
    closeEntry();
    zip_fileinfo info{};
    getTime(info.tmz_date);
    info.dosDate = 0;
    info.internal_fa = 0;
    info.external_fa = 0;
    entryOpen_ = zipOpenNewFileInZip(writer_, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                     Z_DEFLATED, Z_DEFAULT_COMPRESSION) == ZIP_OK;
  }
  if (entryOpen_) {
    const bool written = writeInBlocks(data, [this](const char* block, unsigned n) {
      return zipWriteInFileInZip(writer_, block, n) == ZIP_OK;
    });
    if (!written) fail("cannot write entry " + entryName + " of " + fileName_);
  } else {
    fail("cannot add entry " + entryName + " to " + fileName_);
  }
  return entryOpen_;
}

bool Zip::addFile(const std::string& entryName, const std::vector<std::string>& lines) {
  std::string data;
  for (const auto& line : lines) {
    data += line;
    data += '\n';
  }
  return addFile(entryName, data);
}

std::uint64_t Zip::getEntrySize() {
  if (!reader_ || !entryOpen_) return 0;
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(reader_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return 0;
  return info.uncompressed_size;
}

std::string Zip::getFile(const std::string& entryName) {
  if (writing_) swapMode();
  if (!reader_) return {};
  closeEntry();
  if (!isSafeEntryName(entryName)) {
    fail("refused entry name " + entryName);
    return {};
  }
  if (unzLocateFile(reader_, entryName.c_str(), 0) != UNZ_OK) return {};
  entryOpen_ = unzOpenCurrentFile(reader_) == UNZ_OK;
  if (!entryOpen_) {
    fail("cannot open entry " + entryName + " of " + fileName_);
    return {};
  }
  // The declared size bounds what minizip inflates, so checking it caps memory use.
  const std::uint64_t size = getEntrySize();
  if (size > maxEntrySize_) {
    closeEntry();
    fail("entry " + entryName + " of " + fileName_ + " is " + std::to_string(size) +
         " bytes uncompressed, more than the limit of " + std::to_string(maxEntrySize_));
    return {};
  }
  if (totalRead_ + size > maxTotalSize_) {
    closeEntry();
    fail("the entries of " + fileName_ + " exceed the limit of " + std::to_string(maxTotalSize_) +
         " bytes uncompressed");
    return {};
  }
  std::string data(static_cast<std::size_t>(size), '\0');
  std::size_t got = 0;
  while (got < data.size()) {
    const std::size_t want = std::min<std::size_t>(data.size() - got, std::numeric_limits<int>::max() / 2);
    const int n = unzReadCurrentFile(reader_, data.data() + got, static_cast<unsigned>(want));
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  data.resize(got);
  totalRead_ += got;
  if (got != size) fail("entry " + entryName + " of " + fileName_ + " is damaged");
  closeEntry();
  return data;
}

void Zip::readEntryLists() {
  files_.clear();
  folders_.clear();
  if (!reader_) return;
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(reader_, &global) != UNZ_OK) return;
  if (global.number_entry == 0 || unzGoToFirstFile(reader_) != UNZ_OK) return;
  for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(reader_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    // Sized to the name, so names of any length are listed whole.
    std::string name(info.size_filename, '\0');
    if (unzGetCurrentFileInfo64(reader_, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0,
                                nullptr, 0) != UNZ_OK)
      break;
    if (!isSafeEntryName(name)) {
      fail("refused entry name " + name);
    } else if (name.back() == '/' || name.back() == '\\') {
      folders_.push_back(name);
    } else {
      files_.push_back(name);
    }
    if (i + 1 < global.number_entry && unzGoToNextFile(reader_) != UNZ_OK) break;
  }
}

const std::vector<std::string>& Zip::getFilenames() {
  if (writing_) swapMode();
  return files_;
}

const std::vector<std::string>& Zip::getFolders() {
  if (writing_) swapMode();
  return folders_;
}

void Zip::setLimits(std::uint64_t maxEntrySize, std::uint64_t maxTotalSize) {
  maxEntrySize_ = maxEntrySize;
  maxTotalSize_ = maxTotalSize;
}

}  // namespace vantrosk::FileIO
