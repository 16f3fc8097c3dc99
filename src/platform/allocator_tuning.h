// Settings of the memory allocator for a run that touches a few megabytes at
// once, made by the programs' entry points only: tests and other users of the
// library keep the allocator as the system set it up.
#ifndef BFTEXT_PLATFORM_ALLOCATOR_TUNING_H_
#define BFTEXT_PLATFORM_ALLOCATOR_TUNING_H_

namespace bftext {

// Asks the allocator to serve large blocks from a heap backed by huge pages
// and to keep freed memory for reuse. Call once, first thing in main(). Only
// hints: where the platform or allocator offers none, it does nothing.
void tune_allocator_for_large_blocks();

}  // namespace bftext

#endif  // BFTEXT_PLATFORM_ALLOCATOR_TUNING_H_
