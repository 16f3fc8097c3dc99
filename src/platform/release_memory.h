// Giving memory the program has freed back to the system, so that a
// long-running server shrinks again after a burst of work.
#ifndef BFTEXT_PLATFORM_RELEASE_MEMORY_H_
#define BFTEXT_PLATFORM_RELEASE_MEMORY_H_

namespace bftext {

// Returns the free pages of the heap to the system where the C library can
// (glibc's malloc_trim); elsewhere does nothing. Never fails.
void release_free_memory();

}  // namespace bftext

#endif  // BFTEXT_PLATFORM_RELEASE_MEMORY_H_
