// A VCDIFF patch (RFC 3284), the format that xdelta3 and the patchers built
// on it apply. No Debian package offers a VCDIFF encoder library, so this is
// our own small encoder: it needs to know only where a file changed, and
// writes COPY from the source where the bytes stay, ADD and RUN where they
// change, in windows far below the limits decoders hold to; no secondary
// compression, the default code table.
#ifndef BFTEXT_IO_VCDIFF_WRITER_H_
#define BFTEXT_IO_VCDIFF_WRITER_H_

#include <cstdint>
#include <string>
#include <vector>

namespace bftext {

// A range where the target file differs from the source (or may differ):
// `source` and `target` are its bytes in each, of the same length.
struct ChangedRange {
  std::uint64_t offset = 0;
  std::string source;
  std::string target;
};

// The bytes of each target window: 1 MiB, where xdelta3 takes up to 16 MiB
// and open-vcdiff up to 64 MiB.
constexpr std::uint64_t kVcdiffWindowSize = std::uint64_t{1} << 20;

// A VCDIFF patch from a source file of `size` bytes to the target file of the
// same size that equals it but for `changes` (in order of offset, apart and
// within the file). Never fails; the caller keeps to that order.
std::string encode_vcdiff(std::uint64_t size, const std::vector<ChangedRange>& changes);

}  // namespace bftext

#endif  // BFTEXT_IO_VCDIFF_WRITER_H_
