#include "io/sha256.h"

#include <gcrypt.h>

namespace bftext {

std::string sha256_hex(const std::string& bytes) {
  // libgcrypt must be initialised once before any use; hashing needs nothing
  // else from it (no secure memory, no random pool).
  static const bool initialised = [] {
    gcry_check_version(nullptr);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
  }();
  (void)initialised;
  unsigned char digest[32];
  gcry_md_hash_buffer(GCRY_MD_SHA256, digest, bytes.data(), bytes.size());
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : digest) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

}  // namespace bftext
