#include "io/crc32.h"

#include <zlib.h>

#include <algorithm>

namespace bftext {

// The reflected polynomial 0x04C11DB7: it finds every error of up to 3 bits and
// every burst of up to 32 bits in the record sizes we use, and is the best
// studied checksum there is. A torn or cut write shows as a mismatch; nobody
// forges our records, so a cryptographic hash would buy nothing. zlib's
// computes it several bytes a step (a byte-wise table took half of the CPU
// time of `reinsert` and `undo`).
std::uint32_t crc32(const char* data, std::size_t n, std::uint32_t crc) {
  uLong value = crc;
  while (n > 0) {
    // zlib takes a length of `uInt`; no record comes near it, but stay exact.
    const uInt piece = static_cast<uInt>(std::min<std::size_t>(n, 1u << 30));
    value = ::crc32(value, reinterpret_cast<const Bytef*>(data), piece);
    data += piece;
    n -= piece;
  }
  return static_cast<std::uint32_t>(value);
}

std::uint32_t crc32_combine(std::uint32_t crc_a, std::uint32_t crc_b,
                            std::size_t size_b) {
  // zlib's length is a `z_off_t`, 32 bits on Windows: every record is far
  // shorter.
  return static_cast<std::uint32_t>(
      ::crc32_combine(crc_a, crc_b, static_cast<z_off_t>(size_b)));
}

}  // namespace bftext
