// Reading a range of bytes at an offset of an open file: one seek, then reads
// until the range is whole or the file ends.
#ifndef BFTEXT_IO_READ_AT_H_
#define BFTEXT_IO_READ_AT_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/env.h"
#include "platform/status.h"

namespace bftext {

// Sets `*bytes` to the `n` bytes at byte `offset` of `file`, or to those up to
// its end when it ends first (the caller says what a short range means).
// Fails on a fault of the seek or a read; `*bytes` then holds those read.
Status read_at(File& file, std::uint64_t offset, std::size_t n, std::string* bytes);

// Like read_at(), but a file that ends before the `n` bytes fails as damaged,
// "`path`: cannot read: it ends early".
Status read_exactly_at(File& file, const std::string& path, std::uint64_t offset,
                       std::size_t n, std::string* bytes);

}  // namespace bftext

#endif  // BFTEXT_IO_READ_AT_H_
