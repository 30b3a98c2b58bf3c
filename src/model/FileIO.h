#pragma once
// Plain file operations over 8-bit path strings. Failures throw std::invalid_argument or
// std::system_error with fixed texts that callers show.

#include <string>

namespace vantrosk::FileIO {

// Throws std::invalid_argument "Unable to delete: <path>\nFile does not exist." for a missing
// file, std::system_error (OS error number, "Unable to delete: <path>") when removal fails.
void deleteFile(const std::string& path);
// True when the file can be opened for reading (a folder is not a file).
bool fileExists(const std::string& path);
// Whole file (binary) with carriage returns removed. Throws std::invalid_argument "Cannot load: <path>".
std::string loadFile(const std::string& path);
// Removes carriage returns left to right; the character right after a removed one is kept
// unexamined, so "\r\r\n" becomes "\r\n".
std::string removeCarriageReturns(const std::string& text);
// Replaces the file with text (binary). Throws std::invalid_argument "Cannot save: <path>".
void saveFile(const std::string& path, const std::string& text);

}  // namespace vantrosk::FileIO
