// The data file as one read of a run found it: opened once, the bytes around
// and between its blocks and the blocks themselves read once, so that the
// checks and the journal of a write all work on the same bytes.
#ifndef BFTEXT_TRANSFER_DATA_FILE_READ_H_
#define BFTEXT_TRANSFER_DATA_FILE_READ_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/env.h"
#include "platform/status.h"

namespace bftext {

struct DataFileRead {
  std::unique_ptr<File> file;  // open as read_data_file() was asked
  bool sized = false;          // the file was opened and `size` is its length
  std::uint64_t size = 0;
  std::uint32_t id = 0;  // data_file_identity() of the bytes read
  // From 4096 bytes before block 1 to 4096 bytes after block 2, fewer where
  // the file ends first; it starts at byte `begin`.
  std::int64_t begin = 0;
  std::string bytes;
};

// Opens the data file in `mode` (open_data_file()) into `data->file`, and
// reads its size, its identity and the bytes of DataFileRead::bytes in one
// range. Fails on a fault of the open or a read.
Status read_data_file(Env& env, OpenMode mode, DataFileRead* data);

// Sets `*bytes` to the `n` bytes at `offset` as `data` read them, fewer where
// the file ended first, and returns true; returns false, setting nothing,
// when they lie outside what `data` read.
bool bytes_read_at(const DataFileRead& data, std::int64_t offset, std::size_t n,
                   std::string* bytes);

}  // namespace bftext

#endif  // BFTEXT_TRANSFER_DATA_FILE_READ_H_
