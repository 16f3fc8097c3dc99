// The ZIP format by hand, as the writer beside it: no ZIP library in Debian
// builds for Linux and both MinGW targets. Only what spreadsheets write is
// read (stored or deflated entries, with or without data descriptors); every
// size is checked against the archive and the limits before zlib inflates.
#include "io/zip_reader.h"

#include <zlib.h>

namespace bftext {
namespace {

std::uint32_t get16(const std::string& s, std::uint64_t at) {
  return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8;
}

std::uint32_t get32(const std::string& s, std::uint64_t at) {
  return get16(s, at) | get16(s, at + 2) << 16;
}

constexpr std::uint64_t kEndRecordSize = 22;
constexpr std::uint64_t kDirectoryRecordSize = 46;
constexpr std::uint64_t kLocalHeaderSize = 30;

}  // namespace

Status ZipReader::damaged(const std::string& what) const {
  return Status::damaged(file_name_ + ": " + what);
}

Status ZipReader::open(const std::string& archive, const std::string& file_name,
                       const ZipLimits& limits) {
  archive_ = &archive;
  file_name_ = file_name;
  entries_.clear();
  const std::string not_zip = "not a workbook (.xlsx is a ZIP file), or truncated";
  if (archive.size() > limits.max_archive_size) {
    return damaged(std::to_string(archive.size()) + " bytes, more than the " +
                   std::to_string(limits.max_archive_size) + " bftext reads");
  }
  if (archive.size() < kEndRecordSize) return damaged(not_zip);
  // The end record is last, after a comment of at most 65535 bytes.
  std::uint64_t end = archive.size() - kEndRecordSize;
  const std::uint64_t earliest = end > 0xFFFF ? end - 0xFFFF : 0;
  while (get32(archive, end) != 0x06054b50 ||
         end + kEndRecordSize + get16(archive, end + 20) != archive.size()) {
    if (end == earliest) return damaged(not_zip);
    --end;
  }
  if (get16(archive, end + 4) != 0 || get16(archive, end + 6) != 0) {
    return damaged("an archive of several disks");
  }
  const std::uint32_t count = get16(archive, end + 10);
  const std::uint64_t directory_size = get32(archive, end + 12);
  const std::uint64_t directory = get32(archive, end + 16);
  if (count == 0xFFFF || directory_size == 0xFFFFFFFF || directory == 0xFFFFFFFF) {
    return damaged("a ZIP64 archive, which workbooks never need");
  }
  if (count > limits.max_entries) {
    return damaged(std::to_string(count) + " parts, more than the " +
                   std::to_string(limits.max_entries) + " a workbook of bftext may hold");
  }
  if (directory + directory_size > end) return damaged("its directory lies outside it");
  std::uint64_t at = directory;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (at + kDirectoryRecordSize > directory + directory_size ||
        get32(archive, at) != 0x02014b50) {
      return damaged("its directory is damaged at part " + std::to_string(i + 1));
    }
    Entry entry;
    entry.flags = static_cast<std::uint16_t>(get16(archive, at + 8));
    entry.method = static_cast<std::uint16_t>(get16(archive, at + 10));
    entry.crc = get32(archive, at + 16);
    entry.packed_size = get32(archive, at + 20);
    entry.size = get32(archive, at + 24);
    const std::uint64_t name_size = get16(archive, at + 28);
    const std::uint64_t extra_size = get16(archive, at + 30);
    const std::uint64_t comment_size = get16(archive, at + 32);
    entry.local_offset = get32(archive, at + 42);
    const std::uint64_t next =
        at + kDirectoryRecordSize + name_size + extra_size + comment_size;
    if (next > directory + directory_size) {
      return damaged("its directory is damaged at part " + std::to_string(i + 1));
    }
    entry.name = archive.substr(at + kDirectoryRecordSize, name_size);
    if ((entry.flags & 1) != 0) return damaged(entry.name + ": encrypted");
    if (entry.size == 0xFFFFFFFF || entry.packed_size == 0xFFFFFFFF ||
        entry.local_offset == 0xFFFFFFFF) {
      return damaged(entry.name + ": ZIP64 sizes, which workbooks never need");
    }
    if (entry.size > limits.max_entry_size) {
      return damaged(entry.name + ": " + std::to_string(entry.size) +
                     " bytes unpacked, more than the " +
                     std::to_string(limits.max_entry_size) + " bftext reads");
    }
    if (entry.size > 65536 && entry.size / limits.max_ratio > entry.packed_size) {
      return damaged(entry.name + ": " + std::to_string(entry.packed_size) +
                     " bytes that would unpack to " + std::to_string(entry.size) +
                     ", more than any workbook (a ZIP bomb?)");
    }
    if (find(entry.name) != nullptr)
      return damaged(entry.name + ": twice in the archive");
    entries_.push_back(std::move(entry));
    at = next;
  }
  return Status();
}

const ZipReader::Entry* ZipReader::find(const std::string& name) const {
  for (const Entry& entry : entries_) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

bool ZipReader::has(const std::string& name) const { return find(name) != nullptr; }

Status ZipReader::read(const std::string& name, std::string* bytes) const {
  bytes->clear();
  const Entry* entry = find(name);
  if (entry == nullptr) return Status::not_found(file_name_ + ": no part " + name);
  const std::string& archive = *archive_;
  const std::uint64_t local = entry->local_offset;
  if (local + kLocalHeaderSize > archive.size() || get32(archive, local) != 0x04034b50) {
    return damaged(name + ": its header lies outside the archive or is damaged");
  }
  const std::uint64_t data =
      local + kLocalHeaderSize + get16(archive, local + 26) + get16(archive, local + 28);
  if (data + entry->packed_size > archive.size()) {
    return damaged(name + ": its data runs past the end (truncated?)");
  }
  if (entry->method == 0) {
    if (entry->packed_size != entry->size)
      return damaged(name + ": stored at another size");
    bytes->assign(archive, data, entry->size);
  } else if (entry->method == 8) {
    // Inflated into exactly the recorded size: a stream that gives more, or
    // less, is refused without growing the buffer.
    bytes->assign(entry->size, '\0');
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return damaged(name + ": zlib failed");
    Bytef spare = 0;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(archive.data() + data));
    stream.avail_in = static_cast<uInt>(entry->packed_size);
    stream.next_out = entry->size > 0 ? reinterpret_cast<Bytef*>(&(*bytes)[0]) : &spare;
    stream.avail_out = static_cast<uInt>(entry->size);
    int result = inflate(&stream, Z_FINISH);
    if (result == Z_BUF_ERROR && stream.avail_out == 0) {
      // Full: the stream must end here, giving no more bytes.
      stream.next_out = &spare;
      stream.avail_out = 1;
      result = inflate(&stream, Z_FINISH);
      if (stream.avail_out == 0) result = Z_DATA_ERROR;
    }
    const bool whole = result == Z_STREAM_END && stream.total_out == entry->size;
    inflateEnd(&stream);
    if (!whole) {
      bytes->clear();
      return damaged(name + ": its deflated data is damaged or not of its recorded size");
    }
  } else {
    return damaged(name + ": packed by method " + std::to_string(entry->method) +
                   " (only stored and deflated parts are read)");
  }
  const std::uint32_t crc =
      static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(bytes->data()),
                                         static_cast<uInt>(bytes->size())));
  if (crc != entry->crc) {
    bytes->clear();
    return damaged(name + ": its checksum does not match (damaged)");
  }
  return Status();
}

}  // namespace bftext
