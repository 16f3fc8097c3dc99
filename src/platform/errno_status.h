// The kind of failure that an error number of the C library stands for, the
// same on every platform.
#ifndef BFTEXT_PLATFORM_ERRNO_STATUS_H_
#define BFTEXT_PLATFORM_ERRNO_STATUS_H_

#include <string>

#include "platform/status.h"

namespace bftext {

// A failure with `message` of the kind that `code` (an errno value) tells: a
// missing name is not found, a refused permission or name refused, any other
// error an I/O error.
Status errno_status(int code, std::string message);

}  // namespace bftext

#endif  // BFTEXT_PLATFORM_ERRNO_STATUS_H_
