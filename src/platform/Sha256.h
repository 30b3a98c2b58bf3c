#pragma once
// SHA-256 digests (OpenSSL), written as 64 lower-case hexadecimal digits.

#include <filesystem>
#include <string>

namespace vantrosk {

// Digest of bytes.
std::string Sha256Hex(const std::string& bytes);
// Digest of a file's bytes, read in blocks. Throws EFileError "Cannot open file <path>".
std::string Sha256OfFile(const std::filesystem::path& path);

}  // namespace vantrosk
