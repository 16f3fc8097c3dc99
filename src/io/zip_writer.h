// A ZIP archive built in memory, entry by entry in the order they are added,
// each stored or deflated: the workbooks that export writes and the packages
// of the programs. Every entry carries one fixed date, so that the same
// entries always give the same bytes; the caller writes the archive through
// the safe-write path.
#ifndef BFTEXT_IO_ZIP_WRITER_H_
#define BFTEXT_IO_ZIP_WRITER_H_

#include <cstdint>
#include <string>

#include "platform/status.h"

namespace bftext {

// The date that `source_date_epoch` names, in seconds since 1970 (UTC), when
// it is a decimal number; else (null, empty or not a number) 2020-01-01 00:00:00.
std::int64_t zip_date_from_text(const char* source_date_epoch);

// The date every entry carries: zip_date_from_text() of the environment's
// SOURCE_DATE_EPOCH.
std::int64_t zip_date_from_environment();

struct ZipEntryOptions {
  bool deflate = true;          // false: stored as it is
  std::uint32_t unix_mode = 0;  // e.g. 0100755 for a program; 0 records none
};

class ZipWriter {
 public:
  // An empty archive whose entries carry `unix_time` (clamped to the dates a
  // ZIP file can hold, 1980 to 2107).
  explicit ZipWriter(std::int64_t unix_time = zip_date_from_environment());

  // Appends the entry `name` ("xl/workbook.xml", "bftext/"; '/' between
  // folders) holding `bytes`. Fails, adding nothing, when the name is empty
  // or longer than 65535 bytes, the bytes or the archive would pass 4 GiB,
  // the archive would hold more than 65535 entries, or deflating fails.
  Status add(const std::string& name, const std::string& bytes,
             const ZipEntryOptions& options = ZipEntryOptions());

  // The whole archive: the entries added so far and their central directory.
  // The writer can go on taking entries afterwards.
  std::string finish() const;

 private:
  std::uint16_t dos_time_ = 0;
  std::uint16_t dos_date_ = 0;
  std::string entries_;    // local headers and data
  std::string directory_;  // central directory records
  std::uint32_t count_ = 0;
};

}  // namespace bftext

#endif  // BFTEXT_IO_ZIP_WRITER_H_
