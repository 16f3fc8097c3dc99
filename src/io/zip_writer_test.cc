#include "io/zip_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bftext {
namespace {

std::uint32_t get16(const std::string& s, std::size_t at) {
  return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8;
}
std::uint32_t get32(const std::string& s, std::size_t at) {
  return get16(s, at) | get16(s, at + 2) << 16;
}

struct ReadEntry {
  std::string name;
  std::string bytes;
  std::uint32_t method = 0;
  std::uint32_t dos_time = 0;
  std::uint32_t dos_date = 0;
  std::uint32_t made_by = 0;
  std::uint32_t external = 0;
};

std::string inflate_raw(const std::string& packed, std::size_t size) {
  std::string out(size, '\0');
  z_stream stream{};
  EXPECT_EQ(inflateInit2(&stream, -MAX_WBITS), Z_OK);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
  inflateEnd(&stream);
  return out;
}

// Reads the archive as unzip does, from its central directory, checking that
// each local header agrees with it; a reader of its own, so that these tests
// stand apart from bftext's.
std::vector<ReadEntry> read_zip(const std::string& zip) {
  std::vector<ReadEntry> entries;
  const std::size_t end = zip.size() - 22;
  EXPECT_EQ(get32(zip, end), 0x06054b50u);
  const std::uint32_t count = get16(zip, end + 10);
  std::size_t at = get32(zip, end + 16);
  EXPECT_EQ(at + get32(zip, end + 12), end);
  for (std::uint32_t i = 0; i < count; ++i) {
    EXPECT_EQ(get32(zip, at), 0x02014b50u);
    ReadEntry entry;
    entry.made_by = get16(zip, at + 4);
    entry.method = get16(zip, at + 10);
    entry.dos_time = get16(zip, at + 12);
    entry.dos_date = get16(zip, at + 14);
    const std::uint32_t crc = get32(zip, at + 16);
    const std::uint32_t packed = get32(zip, at + 20);
    const std::uint32_t size = get32(zip, at + 24);
    const std::uint32_t name_size = get16(zip, at + 28);
    entry.external = get32(zip, at + 38);
    const std::uint32_t local = get32(zip, at + 42);
    entry.name = zip.substr(at + 46, name_size);
    EXPECT_EQ(get32(zip, local), 0x04034b50u);
    EXPECT_EQ(zip.substr(local + 6, 24), zip.substr(at + 8, 24)) << entry.name;
    const std::string data = zip.substr(local + 30 + name_size, packed);
    entry.bytes = entry.method == 8 ? inflate_raw(data, size) : data;
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(entry.bytes.data()),
                    static_cast<uInt>(entry.bytes.size())),
              crc)
        << entry.name;
    entries.push_back(entry);
    at += 46 + name_size;
  }
  return entries;
}

TEST(ZipWriterTest, EntriesComeBackInOrderStoredOrDeflated) {
  ZipWriter zip(1765800000);
  const std::string text(5000, 'a');
  std::string binary;
  for (int i = 0; i < 1000; ++i) binary.push_back(static_cast<char>(i * 7));
  ASSERT_TRUE(zip.add("[Content_Types].xml", text).ok());
  ZipEntryOptions stored;
  stored.deflate = false;
  ASSERT_TRUE(zip.add("xl/worksheets/sheet1.xml", binary, stored).ok());
  ASSERT_TRUE(zip.add("bftext/", "").ok());
  ASSERT_TRUE(zip.add("empty.txt", "").ok());
  const std::string archive = zip.finish();

  const std::vector<ReadEntry> entries = read_zip(archive);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].name, "[Content_Types].xml");
  EXPECT_EQ(entries[0].method, 8u);
  EXPECT_EQ(entries[0].bytes, text);
  EXPECT_EQ(entries[1].name, "xl/worksheets/sheet1.xml");
  EXPECT_EQ(entries[1].method, 0u);
  EXPECT_EQ(entries[1].bytes, binary);
  EXPECT_EQ(entries[2].name, "bftext/");
  EXPECT_EQ(entries[2].external & 0x10, 0x10u);
  EXPECT_EQ(entries[2].method, 0u);
  EXPECT_EQ(entries[3].bytes, "");
  EXPECT_LT(archive.size(), 2000u);  // the 5000 'a' were deflated
}

TEST(ZipWriterTest, FixedDateAndUnixMode) {
  // 2025-12-15 12:00:00 UTC.
  ZipWriter zip(1765800000);
  ZipEntryOptions program;
  program.unix_mode = 0100755;
  ASSERT_TRUE(zip.add("bftext/bftext",
                      "\x7f"
                      "ELF",
                      program)
                  .ok());
  ASSERT_TRUE(zip.add("bftext/README.md", "# bftext\n").ok());
  const std::vector<ReadEntry> entries = read_zip(zip.finish());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].dos_date, (2025u - 1980) << 9 | 12 << 5 | 15);
  EXPECT_EQ(entries[0].dos_time, 12u << 11);
  EXPECT_EQ(entries[0].made_by >> 8, 3u);
  EXPECT_EQ(entries[0].external >> 16, 0100755u);
  EXPECT_EQ(entries[1].made_by >> 8, 0u);
  EXPECT_EQ(entries[1].external, 0u);
}

TEST(ZipWriterTest, DatesOutsideWhatZipHoldsAreClamped) {
  struct Case {
    std::int64_t unix_time;
    std::uint32_t dos_date;
  } cases[] = {
      {0, 0u << 9 | 1 << 5 | 1},                // 1970: 1980-01-01
      {951782400, 20u << 9 | 2 << 5 | 29},      // 2000-02-29
      {99999999999, 127u << 9 | 12 << 5 | 31},  // past 2107
  };
  for (const Case& c : cases) {
    ZipWriter zip(c.unix_time);
    ASSERT_TRUE(zip.add("a", "b").ok());
    EXPECT_EQ(read_zip(zip.finish())[0].dos_date, c.dos_date) << c.unix_time;
  }
}

TEST(ZipWriterTest, SameEntriesGiveTheSameBytes) {
  auto build = [](std::int64_t date) {
    ZipWriter zip(date);
    EXPECT_TRUE(zip.add("a.xml", std::string(3000, 'x') + "y").ok());
    EXPECT_TRUE(zip.add("b.xml", "short").ok());
    return zip.finish();
  };
  EXPECT_EQ(build(1765800000), build(1765800000));
  EXPECT_NE(build(1765800000), build(1765800002));
}

TEST(ZipWriterTest, DateFromSourceDateEpoch) {
  EXPECT_EQ(zip_date_from_text("1765800000"), 1765800000);
  for (const char* no_date : {static_cast<const char*>(nullptr), "", "soon", "-5", "12a",
                              "99999999999999999999999"}) {
    EXPECT_EQ(zip_date_from_text(no_date), 1577836800) << (no_date ? no_date : "null");
  }
}

TEST(ZipWriterTest, RefusesWhatZipCannotHold) {
  ZipWriter zip;
  EXPECT_FALSE(zip.add("", "x").ok());
  EXPECT_FALSE(zip.add(std::string(70000, 'n'), "x").ok());
  EXPECT_EQ(read_zip(zip.finish()).size(), 0u);
}

}  // namespace
}  // namespace bftext
