#include "io/zip_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "io/zip_writer.h"

namespace bftext {
namespace {

void put16(std::string* out, std::uint32_t value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>((value >> 8) & 0xFF));
}
void put32(std::string* out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

std::string deflated(const std::string& bytes) {
  std::string out(compressBound(static_cast<uLong>(bytes.size())) + 16, '\0');
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

struct RawEntry {
  std::string name;
  std::string bytes;
  bool deflate = true;
  std::uint32_t told_size = 0xFFFFFFFF;  // the unpacked size recorded; else the true one
};

// An archive as streaming writers (Excel, Google Sheets) make it: each local
// header without sizes, a data descriptor after the data, the sizes in the
// central directory.
std::string archive_with_descriptors(const std::vector<RawEntry>& entries) {
  std::string out, directory;
  for (const RawEntry& entry : entries) {
    const std::string data = entry.deflate ? deflated(entry.bytes) : entry.bytes;
    const std::uint32_t crc = static_cast<std::uint32_t>(
        ::crc32(0, reinterpret_cast<const Bytef*>(entry.bytes.data()),
                static_cast<uInt>(entry.bytes.size())));
    const std::uint32_t size = entry.told_size != 0xFFFFFFFF
                                   ? entry.told_size
                                   : static_cast<std::uint32_t>(entry.bytes.size());
    const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    put32(&out, 0x04034b50);
    put16(&out, 20);
    put16(&out, 0x0008);
    put16(&out, entry.deflate ? 8 : 0);
    put32(&out, 0);
    put32(&out, 0);  // crc, sizes: in the descriptor
    put32(&out, 0);
    put32(&out, 0);
    put16(&out, static_cast<std::uint32_t>(entry.name.size()));
    put16(&out, 0);
    out += entry.name + data;
    put32(&out, 0x08074b50);
    put32(&out, crc);
    put32(&out, static_cast<std::uint32_t>(data.size()));
    put32(&out, size);
    put32(&directory, 0x02014b50);
    put16(&directory, 20);
    put16(&directory, 20);
    put16(&directory, 0x0008);
    put16(&directory, entry.deflate ? 8 : 0);
    put32(&directory, 0);
    put32(&directory, crc);
    put32(&directory, static_cast<std::uint32_t>(data.size()));
    put32(&directory, size);
    put16(&directory, static_cast<std::uint32_t>(entry.name.size()));
    for (int i = 0; i < 4; ++i) put16(&directory, 0);
    put32(&directory, 0);
    put32(&directory, offset);
    directory += entry.name;
  }
  const std::uint32_t at = static_cast<std::uint32_t>(out.size());
  out += directory;
  put32(&out, 0x06054b50);
  put32(&out, 0);
  put16(&out, static_cast<std::uint32_t>(entries.size()));
  put16(&out, static_cast<std::uint32_t>(entries.size()));
  put32(&out, static_cast<std::uint32_t>(directory.size()));
  put32(&out, at);
  put16(&out, 0);
  return out;
}

TEST(ZipReaderTest, ReadsWhatTheWriterWrites) {
  ZipWriter writer(1765800000);
  ZipEntryOptions stored;
  stored.deflate = false;
  ASSERT_TRUE(writer.add("xl/workbook.xml", std::string(10000, 'w')).ok());
  ASSERT_TRUE(writer.add("xl/empty.xml", "", stored).ok());
  ASSERT_TRUE(writer.add("xl/stored.xml", "<x/>", stored).ok());
  const std::string archive = writer.finish();
  ZipReader reader;
  ASSERT_TRUE(reader.open(archive, "part2.xlsx").ok());
  std::string bytes;
  ASSERT_TRUE(reader.read("xl/workbook.xml", &bytes).ok());
  EXPECT_EQ(bytes, std::string(10000, 'w'));
  ASSERT_TRUE(reader.read("xl/empty.xml", &bytes).ok());
  EXPECT_EQ(bytes, "");
  ASSERT_TRUE(reader.read("xl/stored.xml", &bytes).ok());
  EXPECT_EQ(bytes, "<x/>");
  EXPECT_TRUE(reader.read("xl/none.xml", &bytes).is_not_found());
  EXPECT_TRUE(reader.has("xl/stored.xml"));
}

TEST(ZipReaderTest, ReadsEntriesWithDataDescriptors) {
  const std::string archive = archive_with_descriptors(
      {{"a.xml", std::string(5000, 'a') + "b"}, {"b.xml", "stored", false}});
  ZipReader reader;
  ASSERT_TRUE(reader.open(archive, "part2.xlsx").ok());
  std::string bytes;
  ASSERT_TRUE(reader.read("a.xml", &bytes).ok());
  EXPECT_EQ(bytes, std::string(5000, 'a') + "b");
  ASSERT_TRUE(reader.read("b.xml", &bytes).ok());
  EXPECT_EQ(bytes, "stored");
}

TEST(ZipReaderTest, RefusesDamagedAndHostileArchives) {
  ZipWriter writer;
  ASSERT_TRUE(writer.add("xl/workbook.xml", std::string(3000, 'x') + "<y/>").ok());
  const std::string good = writer.finish();
  std::string flipped = good;
  flipped[50] = static_cast<char>(flipped[50] ^ 0x55);  // inside the deflated data
  std::string many;
  {
    ZipWriter parts;
    for (int i = 0; i < 1001; ++i)
      ASSERT_TRUE(parts.add("p" + std::to_string(i), "").ok());
    many = parts.finish();
  }
  struct Case {
    const char* what;
    std::string archive;
    bool opens;  // refused only when the part is read
    const char* message;
  } cases[] = {
      {"empty", "", false, "not a workbook"},
      {"not a ZIP file", std::string(100, 'z'), false, "not a workbook"},
      {"truncated", good.substr(0, good.size() / 2), false, "truncated"},
      {"the end record only", good.substr(good.size() - 22), false, "outside"},
      {"damaged data", flipped, true, "damaged"},
      {"a bomb: 4 MB from a few bytes",
       archive_with_descriptors({{"s.xml", std::string(4 << 20, ' ')}}), false,
       "ZIP bomb"},
      {"larger than a part may be",
       archive_with_descriptors({{"s.xml", std::string(5 << 20, ' '), false}}), false,
       "more than the 4194304"},
      {"a size that lies", archive_with_descriptors({{"s.xml", "abcdef", true, 3}}), true,
       "recorded size"},
      {"more parts than a workbook", many, false, "1001 parts"},
      {"two parts of one name",
       archive_with_descriptors({{"a.xml", "1"}, {"a.xml", "2"}}), false, "twice"},
  };
  for (const Case& c : cases) {
    ZipReader reader;
    Status status = reader.open(c.archive, "part2.xlsx");
    if (c.opens) {
      ASSERT_TRUE(status.ok()) << c.what << ": " << status.message();
      std::string bytes = "kept?";
      status = reader.read(reader.has("s.xml") ? "s.xml" : "xl/workbook.xml", &bytes);
      EXPECT_EQ(bytes, "") << c.what;
    }
    EXPECT_TRUE(status.is_damaged()) << c.what << ": " << status.message();
    EXPECT_NE(status.message().find("part2.xlsx: "), std::string::npos) << c.what;
    EXPECT_NE(status.message().find(c.message), std::string::npos)
        << c.what << ": " << status.message();
  }
}

TEST(ZipReaderTest, RefusesAnArchiveLargerThanItsLimit) {
  ZipLimits limits;
  limits.max_archive_size = 100;
  ZipReader reader;
  const Status status = reader.open(std::string(101, 'x'), "part2.xlsx", limits);
  EXPECT_TRUE(status.is_damaged());
  EXPECT_NE(status.message().find("101 bytes"), std::string::npos) << status.message();
}

}  // namespace
}  // namespace bftext
