// CRC-32 (the polynomial of Ethernet, ZIP and PNG), for telling whether a
// record of ours was written whole and read back unchanged.
#ifndef BFTEXT_IO_CRC32_H_
#define BFTEXT_IO_CRC32_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace bftext {

// The CRC-32 of `n` bytes at `data`, continuing from `crc` (0 to start).
std::uint32_t crc32(const char* data, std::size_t n, std::uint32_t crc = 0);

inline std::uint32_t crc32(const std::string& bytes) {
  return crc32(bytes.data(), bytes.size());
}

// The CRC-32 of bytes A followed by bytes B, from `crc_a` of A and `crc_b` of
// the `size_b` bytes B (fewer than 2 GiB), without reading either again.
std::uint32_t crc32_combine(std::uint32_t crc_a, std::uint32_t crc_b, std::size_t size_b);

}  // namespace bftext

#endif  // BFTEXT_IO_CRC32_H_
