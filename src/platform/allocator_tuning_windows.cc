// The allocator of the Windows C runtime takes no such hints.
#include "platform/allocator_tuning.h"

namespace bftext {

void tune_allocator_for_large_blocks() {}

}  // namespace bftext
