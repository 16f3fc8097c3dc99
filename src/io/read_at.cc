/*
 * Reads into a string sized beforehand and cuts it to what arrived; the exact variant turns a
 * short but successful read into damage.
 */
#include "io/read_at.h"

namespace bftext {

Status read_at(File& file, std::uint64_t offset, std::size_t n, std::string* bytes) {
  bytes->assign(n, '\0');
  std::size_t have = 0;
  Status status = file.seek(offset);
  while (status.ok() && have < n) {
    std::size_t got = 0;
    status = file.read(&(*bytes)[have], n - have, &got);
    // A successful read of nothing marks the end; without this stop, the loop would never finish.
    if (got == 0) break;
    have += got;
  }
  bytes->resize(have);
  return status;
}

Status read_exactly_at(File& file, const std::string& path, std::uint64_t offset,
                       std::size_t n, std::string* bytes) {
  Status status = read_at(file, offset, n, bytes);
  if (status.ok() && bytes->size() < n)
    return Status::damaged(path + ": cannot read: it ends early");
  return status;
}

}  // namespace bftext
