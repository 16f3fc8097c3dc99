#include "platform/errno_status.h"

#include <cerrno>
#include <utility>

namespace bftext {

Status errno_status(int code, std::string message) {
  switch (code) {
    case ENOENT:
    case ENOTDIR:
      return Status::not_found(std::move(message));
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case EISDIR:
#ifdef ELOOP
    case ELOOP:
#endif
      return Status::refused(std::move(message));
    default:
      return Status::io_error(std::move(message));
  }
}

}  // namespace bftext
