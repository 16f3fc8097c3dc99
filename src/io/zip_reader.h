// The entries of a ZIP archive held in memory, read as far as bounds allow:
// the workbooks that spreadsheets save.
#ifndef BFTEXT_IO_ZIP_READER_H_
#define BFTEXT_IO_ZIP_READER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/status.h"

namespace bftext {

// What an archive may hold, checked before anything is unpacked.
struct ZipLimits {
  std::uint64_t max_archive_size = 4 << 20;
  std::uint64_t max_entry_size = 4 << 20;  // unpacked, each
  std::uint32_t max_entries = 1000;
  // Unpacked bytes a packed byte may give, for entries over 64 KiB: deflate
  // gives at most some 1032, a text part of a workbook rarely 30.
  std::uint32_t max_ratio = 200;
};

class ZipReader {
 public:
  // Reads the central directory of `archive` (kept by reference: it must
  // outlive the reader). Fails as damaged, naming `file_name` and what is
  // wrong, on an archive that is truncated, not a ZIP file, of several disks,
  // ZIP64 or encrypted, or that passes `limits`.
  Status open(const std::string& archive, const std::string& file_name,
              const ZipLimits& limits = ZipLimits());

  // True when the archive holds the entry `name`.
  bool has(const std::string& name) const;

  // The unpacked bytes of entry `name` into `*bytes`. Fails as not found when
  // there is no such entry, as damaged when its data lies outside the
  // archive, unpacks to another size or checksum than recorded, or uses a
  // method other than stored or deflated.
  Status read(const std::string& name, std::string* bytes) const;

 private:
  struct Entry {
    std::string name;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t packed_size = 0;
    std::uint64_t size = 0;
    std::uint64_t local_offset = 0;
  };
  Status damaged(const std::string& what) const;
  const Entry* find(const std::string& name) const;

  const std::string* archive_ = nullptr;
  std::string file_name_;
  std::vector<Entry> entries_;
};

}  // namespace bftext

#endif  // BFTEXT_IO_ZIP_READER_H_
