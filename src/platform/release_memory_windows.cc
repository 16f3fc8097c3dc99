#include <malloc.h>

#include "platform/release_memory.h"

namespace bftext {

void release_free_memory() { _heapmin(); }

}  // namespace bftext
