// The allocator hints on POSIX systems, for glibc's malloc.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/allocator_tuning.h"

namespace bftext {
namespace {

#if defined(__GLIBC__)
// The heap's bytes up to a little before its first huge page, never used
// (volatile: a block that nothing reads would not be allocated at all).
void* volatile heap_gap = nullptr;
#endif

}  // namespace

// A verb touches a megabyte or two of memory, and on the virtual machines we
// measure on each first touch of a 4 KiB page costs some 13 us, a 2 MiB huge
// page some 0.9 ms: faulting memory in costs more than the verb's work. So the
// heap takes its memory from a region that asks for transparent huge pages,
// large blocks come from the heap too, and freed memory stays for reuse. The
// first 64 KiB stay small pages, enough for a run that only prints. Only
// hints: where the system has no huge pages, or another allocator serves
// malloc, nothing changes.
// Measured on the 25.7 MB sample, whole-process medians of 15 runs each, with
// and without: 'bftext status' 7 against 14 ms of CPU, 'check' 6 against 9,
// an 'apply' with nothing to write 8 against 14. The verbs that sync files
// spend their time waiting for the disk and gain nothing measurable.
void tune_allocator_for_large_blocks() {
#if defined(__GLIBC__)
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  constexpr std::uintptr_t kSmallPagesFirst = std::uintptr_t{64} << 10;
  constexpr std::size_t kRegion = std::size_t{8} << 20;
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  void* region = std::malloc(kRegion);
  if (region == nullptr) return;
  const auto start = reinterpret_cast<std::uintptr_t>(region);
  const std::uintptr_t begin = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (start + kRegion) & ~(kHugePage - 1);
  ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  std::free(region);
  // The next blocks come from where the region began: take the bytes up to
  // 64 KiB before its first huge page, which are then never touched.
  if (begin - start >= kSmallPagesFirst + 4096) {
    heap_gap = std::malloc(begin - start - kSmallPagesFirst);
  }
#endif
}

}  // namespace bftext
