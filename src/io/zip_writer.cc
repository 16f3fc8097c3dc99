// The ZIP format by hand: no library in Debian that builds for Linux and both
// MinGW targets writes ZIP archives, and the subset needed (stored and
// deflated entries, no encryption, no ZIP64) is a few fields; zlib deflates.
#include "io/zip_writer.h"

#include <zlib.h>

#include <cstdlib>
#include <limits>

namespace bftext {
namespace {

constexpr std::int64_t kDefaultDate = 1577836800;  // 2020-01-01 00:00:00 UTC
constexpr std::uint64_t kMaxZipSize = 0xFFFFFFFFu;

void put16(std::string* out, std::uint32_t value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put32(std::string* out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

// Days since 1970-01-01 as a civil date (Howard Hinnant's algorithm), so that
// no time zone or C library date function is involved.
void civil_from_days(std::int64_t days, int* year, int* month, int* day) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t doe = days - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = static_cast<int>(yoe + era * 400 + (*month <= 2 ? 1 : 0));
}

// Raw deflate (no zlib header), as ZIP stores it; false when zlib fails.
bool deflate_bytes(const std::string& bytes, std::string* out) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    return false;
  }
  out->resize(deflateBound(&stream, static_cast<uLong>(bytes.size())));
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(&(*out)[0]);
  stream.avail_out = static_cast<uInt>(out->size());
  const int result = deflate(&stream, Z_FINISH);
  out->resize(stream.total_out);
  deflateEnd(&stream);
  return result == Z_STREAM_END;
}

}  // namespace

std::int64_t zip_date_from_text(const char* text) {
  if (text == nullptr || *text == '\0') return kDefaultDate;
  std::int64_t value = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9' ||
        value > std::numeric_limits<std::int64_t>::max() / 10 - 1) {
      return kDefaultDate;
    }
    value = value * 10 + (*c - '0');
  }
  return value;
}

std::int64_t zip_date_from_environment() {
  return zip_date_from_text(std::getenv("SOURCE_DATE_EPOCH"));
}

ZipWriter::ZipWriter(std::int64_t unix_time) {
  const std::int64_t earliest = 315532800;  // 1980-01-01, the first DOS date
  const std::int64_t latest = 4354819199;   // 2107-12-31 23:59:59, the last
  if (unix_time < earliest) unix_time = earliest;
  if (unix_time > latest) unix_time = latest;
  int year = 0, month = 0, day = 0;
  civil_from_days(unix_time / 86400, &year, &month, &day);
  const std::int64_t seconds = unix_time % 86400;
  dos_time_ = static_cast<std::uint16_t>((seconds / 3600) << 11 |
                                         (seconds / 60 % 60) << 5 | (seconds % 60) / 2);
  dos_date_ = static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
}

Status ZipWriter::add(const std::string& name, const std::string& bytes,
                      const ZipEntryOptions& options) {
  if (name.empty() || name.size() > 0xFFFF) {
    return Status::error("ZIP entry name of " + std::to_string(name.size()) +
                         " bytes: it must have 1 to 65535");
  }
  if (count_ == 0xFFFF)
    return Status::error(name + ": a ZIP file holds at most 65535 entries");
  if (bytes.size() > kMaxZipSize)
    return Status::error(name + ": over 4 GiB, too large for ZIP");
  std::string deflated;
  const std::string* data = &bytes;
  const bool deflate = options.deflate && name.back() != '/';  // a folder holds nothing
  if (deflate) {
    if (!deflate_bytes(bytes, &deflated))
      return Status::error(name + ": zlib failed to deflate");
    data = &deflated;
  }
  const std::uint64_t offset = entries_.size();
  const std::uint64_t grown = offset + 30 + name.size() + data->size() +
                              directory_.size() + 46 + name.size() + 22;
  if (grown > kMaxZipSize) return Status::error(name + ": the ZIP file would pass 4 GiB");

  const std::uint32_t crc = static_cast<std::uint32_t>(::crc32(
      0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
  const std::uint16_t method = deflate ? 8 : 0;
  const std::uint16_t flags = 0x0800;  // names are UTF-8
  auto common = [&](std::string* out) {
    put16(out, 20);  // version needed: 2.0 (deflate, folders)
    put16(out, flags);
    put16(out, method);
    put16(out, dos_time_);
    put16(out, dos_date_);
    put32(out, crc);
    put32(out, static_cast<std::uint32_t>(data->size()));
    put32(out, static_cast<std::uint32_t>(bytes.size()));
    put16(out, static_cast<std::uint32_t>(name.size()));
    put16(out, 0);  // extra field
  };
  put32(&entries_, 0x04034b50);
  common(&entries_);
  entries_ += name;
  entries_ += *data;

  put32(&directory_, 0x02014b50);
  // Made by Unix (3) when a mode is recorded, so that unzip sets it; else MS-DOS.
  put16(&directory_, options.unix_mode != 0 ? (3 << 8) | 20 : 20);
  common(&directory_);
  put16(&directory_, 0);  // comment
  put16(&directory_, 0);  // disk
  put16(&directory_, 0);  // internal attributes
  std::uint32_t external = options.unix_mode << 16;
  if (name.back() == '/') external |= 0x10;  // MS-DOS folder attribute
  put32(&directory_, external);
  put32(&directory_, static_cast<std::uint32_t>(offset));
  directory_ += name;
  ++count_;
  return Status();
}

std::string ZipWriter::finish() const {
  std::string out = entries_ + directory_;
  put32(&out, 0x06054b50);
  put16(&out, 0);  // this disk
  put16(&out, 0);  // the directory's disk
  put16(&out, count_);
  put16(&out, count_);
  put32(&out, static_cast<std::uint32_t>(directory_.size()));
  put32(&out, static_cast<std::uint32_t>(entries_.size()));
  put16(&out, 0);  // comment
  return out;
}

}  // namespace bftext
