#include "platform/release_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace bftext {

void release_free_memory() {
#if defined(__GLIBC__)
  // glibc keeps freed blocks below its top for reuse; the pages of a burst of
  // hostile connections would stay counted against the program.
  malloc_trim(0);
#endif
}

}  // namespace bftext
