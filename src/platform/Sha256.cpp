#include "platform/Sha256.h"

#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "platform/FileUtil.h"

namespace vantrosk {
namespace {

class TDigest {
 public:
  TDigest() : ctx_(EVP_MD_CTX_new(), &EVP_MD_CTX_free) {
    if (!ctx_ || EVP_DigestInit_ex(ctx_.get(), EVP_sha256(), nullptr) != 1)
      throw std::runtime_error("SHA-256 is not available");
  }
  void Add(const char* data, size_t size) { EVP_DigestUpdate(ctx_.get(), data, size); }
  std::string Hex() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx_.get(), digest.data(), &length);
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
      hex += kDigits[digest[i] >> 4];
      hex += kDigits[digest[i] & 15];
    }
    return hex;
  }

 private:
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx_;
};

}  // namespace

std::string Sha256Hex(const std::string& bytes) {
  TDigest d;
  d.Add(bytes.data(), bytes.size());
  return d.Hex();
}

std::string Sha256OfFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EFileError("Cannot open file " + path.string());
  TDigest d;
  std::array<char, 1 << 16> block;
  while (in) {
    in.read(block.data(), block.size());
    d.Add(block.data(), static_cast<size_t>(in.gcount()));
  }
  if (in.bad()) throw EFileError("Cannot read file " + path.string());
  return d.Hex();
}

}  // namespace vantrosk
