#include "transfer/data_file_read.h"

#include <algorithm>

#include "game/block_table.h"
#include "io/read_at.h"
#include "transfer/block_record.h"
#include "transfer/data_file.h"

namespace bftext {

Status read_data_file(Env& env, OpenMode mode, DataFileRead* data) {
  *data = DataFileRead();
  Status status = open_data_file(env, mode, &data->file);
  if (status.ok()) status = data->file->size(&data->size);
  if (!status.ok()) return status;
  data->sized = true;
  data->begin = std::max<std::int64_t>(0, begain1 - kIdentityMargin);
  const std::int64_t end = end2 + kIdentityMargin;
  status = read_at(*data->file, static_cast<std::uint64_t>(data->begin),
                   static_cast<std::size_t>(end - data->begin), &data->bytes);
  if (!status.ok()) return status;
  data->id = identity_of_bytes(data->bytes, data->begin, data->size);
  return Status();
}

bool bytes_read_at(const DataFileRead& data, std::int64_t offset, std::size_t n,
                   std::string* bytes) {
  const std::int64_t read_end = end2 + kIdentityMargin;
  if (offset < data.begin || offset + static_cast<std::int64_t>(n) > read_end)
    return false;
  const std::size_t from = static_cast<std::size_t>(offset - data.begin);
  *bytes = from < data.bytes.size() ? data.bytes.substr(from, n) : std::string();
  return true;
}

}  // namespace bftext
