// SHA-256, for telling a player's data file and a downloaded block image from
// any other: unlike a CRC-32, nobody can make two blocks that share one.
#ifndef BFTEXT_IO_SHA256_H_
#define BFTEXT_IO_SHA256_H_

#include <string>

namespace bftext {

// The SHA-256 of `bytes` as 64 lowercase hexadecimal digits. Never fails.
std::string sha256_hex(const std::string& bytes);

}  // namespace bftext

#endif  // BFTEXT_IO_SHA256_H_
