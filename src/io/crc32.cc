#include "io/crc32.h"

#include <array>

namespace bftext {
namespace {

// The reflected polynomial 0x04C11DB7: it finds every error of up to 3 bits and
// every burst of up to 32 bits in the record sizes we use, and is the best
// studied checksum there is. A torn or cut write shows as a mismatch; nobody
// forges our records, so a cryptographic hash would buy nothing.
std::array<std::uint32_t, 256> make_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

}  // namespace

std::uint32_t crc32(const char* data, std::size_t n, std::uint32_t crc) {
  static const std::array<std::uint32_t, 256> table = make_table();
  crc = ~crc;
  for (std::size_t i = 0; i < n; ++i) {
    crc = table[(crc ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (crc >> 8);
  }
  return ~crc;
}

}  // namespace bftext
