#include "io/input_limits.h"

#include <memory>

namespace bftext {

Status check_input_size(Env& env, const std::string& path, std::uint64_t limit) {
  std::unique_ptr<File> file;
  Status status = env.open_file(path, OpenMode::kReadWriteExisting, &file);
  if (!status.ok()) return status;
  std::uint64_t size = 0;
  status = file->size(&size);
  Status closed = file->close();
  if (!status.ok()) return status;
  if (!closed.ok()) return closed;
  if (size > limit) {
    return Status::error(path + ": it is " + std::to_string(size) +
                         " bytes long; no file of the tool is longer than " +
                         std::to_string(limit) + ", so it is refused unread");
  }
  return Status();
}

}  // namespace bftext
