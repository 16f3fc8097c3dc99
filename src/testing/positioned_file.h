// A base for the test doubles of a file: it keeps a position and a size, and
// syncs and closes without fault, so that a double says only what it reads
// and writes.
#ifndef BFTEXT_TESTING_POSITIONED_FILE_H_
#define BFTEXT_TESTING_POSITIONED_FILE_H_

#include <cstdint>

#include "platform/env.h"

namespace bftext {

class PositionedFile : public File {
 public:
  // Moves the position; never fails.
  Status seek(std::uint64_t offset) override {
    position_ = offset;
    return Status();
  }
  // Sets `*size` to the size kept; never fails.
  Status size(std::uint64_t* size) override {
    *size = size_;
    return Status();
  }
  Status sync() override { return Status(); }
  Status close() override { return Status(); }

 protected:
  explicit PositionedFile(std::uint64_t size) : size_(size) {}

  std::uint64_t size_;
  std::uint64_t position_ = 0;
};

}  // namespace bftext

#endif  // BFTEXT_TESTING_POSITIONED_FILE_H_
