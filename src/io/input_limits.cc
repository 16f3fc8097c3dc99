/*
 * Measures an input without reading its contents and words the refusal of one that is too long.
 * check_input_size() gets the length from input_file_size() and refuses only what is above the
 * limit, so a length equal to it passes.
 */
#include "io/input_limits.h"

#include <memory>

#include "io/input_file.h"

namespace bftext {

Status input_file_size(Env& env, const std::string& path, std::uint64_t* size) {
  std::unique_ptr<File> file;
  Status status = open_input(env, path, &file);
  if (!status.ok()) return status;
  status = file->size(size);
  Status closed = file->close();
  // A sizing failure outranks a close failure, being the earlier one.
  return status.ok() ? closed : status;
}

Status check_input_size(Env& env, const std::string& path, std::uint64_t limit) {
  std::uint64_t size = 0;
  Status status = input_file_size(env, path, &size);
  if (!status.ok()) return status;
  return size > limit ? too_long_input(path, size, limit) : Status();
}

Status too_long_input(const std::string& path, std::uint64_t size, std::uint64_t limit) {
  return Status::refused(path + ": it is " + std::to_string(size) +
                         " bytes long; no file of the tool is longer than " +
                         std::to_string(limit) + ", so it is refused unread");
}

}  // namespace bftext
