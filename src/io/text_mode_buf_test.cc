#include "io/text_mode_buf.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "io/text_stream.h"
#include "testing/byte_assertions.h"
#include "testing/mem_env.h"
#include "testing/text_mode_model.h"

namespace bftext {
namespace {

// The loop ends on the first failed get, which leaves eof and fail set; a caller must clear() the
// stream before using it again.
std::string read_with_get(TextStream& stream) {
  std::string chars;
  char c;
  while (stream.get(c)) chars += c;
  return chars;
}

// GoogleTest builds a new fixture for each test, so no file or setting in env_ carries over.
// Streams are locals of the test bodies and so end before env_ does.
class TextModeBufTest : public ::testing::Test {
 protected:
  TextStream open(const std::string& bytes) {
    env_.files["f"] = bytes;
    return TextStream(env_, "f", OpenMode::kReadWriteExisting);
  }

  MemEnv env_;
};

TEST_F(TextModeBufTest, GetTranslatesLineBreaksAndStopsAtEndMarker) {
  // A literal converted to a string stops at its first NUL, so the row with "\0" passes its
  // length. In "\r\r\n" the first CR is followed by another CR and stays, and only the second one
  // pairs with the LF.
  struct Case {
    std::string raw;
    std::string chars;
  } cases[] = {
      {"A\r\nB", "A\nB"},
      {"\r\r\n", "\r\n"},
      {"A\x1a"
       "B",
       "A"},
      {"a\rb\r", "a\rb\r"},  // lone CRs, one of them last in the file
      {"\n\n", "\n\n"},      // a lone LF passes unchanged
      {std::string("\0\x01\x85", 3), std::string("\0\x01\x85", 3)},
      {"", ""},
  };
  for (const Case& c : cases) {
    TextStream stream = open(c.raw);
    EXPECT_EQ(read_with_get(stream), c.chars) << "raw: " << c.raw;
    EXPECT_TRUE(stream.eof());
  }
}

TEST_F(TextModeBufTest, WriteTurnsLineFeedIntoCrLfAndNothingElse) {
  {
    TextStream stream(env_, "out", OpenMode::kWriteNew);
    // The length 7 keeps the NUL and what follows it. These 7 characters become 8 bytes, "z-42"
    // adds 4 and the line end 2, which makes the 14 expected below.
    stream.write(std::string("A\n\0\x01\x02\r\x1a", 7).data(), 7);
    stream << 'z' << -42 << std::endl;
    ASSERT_TRUE(stream.close().ok());
  }
  EXPECT_EQ(env_.files["out"], std::string("A\r\n\0\x01\x02\r\x1az-42\r\n", 14));
}

TEST_F(TextModeBufTest, WriteNewTruncates) {
  env_.files["out"] = "old contents";
  TextStream stream(env_, "out", OpenMode::kWriteNew);
  stream << "x";
  ASSERT_TRUE(stream.close().ok());
  EXPECT_EQ(env_.files["out"], "x");
}

TEST_F(TextModeBufTest, BlockReadIsOneRequestOfBytes) {
  // 100 bytes before the block, then 2637 bytes with 14 CR LF pairs, then more.
  std::string block(2637, 'x');
  // The pairs start at 100, 250 and so on up to 2050, so none is cut by the end of the request.
  // Each loses one byte in translation: 2637 - 14 = 2623.
  for (int i = 0; i < 14; ++i) block.replace(100 + i * 150, 2, "\r\n");
  TextStream stream = open(std::string(100, '-') + block + "AFTER");
  stream.seekg(100);
  std::vector<char> word(74060);
  stream.read(word.data(), 2637);
  EXPECT_EQ(stream.gcount(), 2623);
  // istream::read sets eof and fail whenever it gets fewer characters than it asked for, even
  // though "AFTER" is still in the file.
  EXPECT_TRUE(stream.eof());
  EXPECT_TRUE(stream.fail());
  EXPECT_EQ(std::string(word.data(), 2623), as_read(block));
  // The bytes after the request are still unread.
  stream.clear();
  EXPECT_EQ(read_with_get(stream), "AFTER");
}

TEST_F(TextModeBufTest, BlockReadCountsAndState) {
  // `good` depends on the count alone: a request filled exactly at the file's end never looks past
  // it, so eof stays clear. In the last row the request ends between CR and LF, and the CR counts
  // as a character of its own.
  struct Case {
    std::string raw;
    std::streamsize delivered;
    bool good;
  } cases[] = {
      {std::string(2637, 'a'), 2637, true},  // ends right at the file's end
      {std::string(2700, 'a'), 2637, true},
      {std::string(100, 'a'), 100, false},  // the file is shorter
      {std::string(50, 'a') + "\x1a" + std::string(3000, 'a'), 50, false},
      {std::string(2636, 'a') + "\r\n", 2637, true},  // the CR ends the request
  };
  for (const Case& c : cases) {
    TextStream stream = open(c.raw);
    std::vector<char> word(2637);
    stream.read(word.data(), 2637);
    EXPECT_EQ(stream.gcount(), c.delivered);
    EXPECT_EQ(stream.good(), c.good);
    EXPECT_EQ(stream.eof(), !c.good);
  }
}

TEST_F(TextModeBufTest, BlockReadOfLastCrTakesNoByteBeyondIt) {
  TextStream stream = open(std::string(2636, 'a') + "\r\nz");
  std::vector<char> word(2637);
  stream.read(word.data(), 2637);
  EXPECT_EQ(word[2636], '\r');
  // The position is that of the LF, so the split pair's second half is still unread.
  EXPECT_EQ(stream.tellg(), 2637);
}

TEST_F(TextModeBufTest, LineReads) {
  {
    TextStream stream = open("ab\r\n");
    std::string line = "old";
    EXPECT_TRUE(std::getline(stream, line));
    EXPECT_EQ(line, "ab");
    EXPECT_TRUE(stream.good());
    // With only the end of input left, getline first empties the string and then fails. The next
    // call finds eof already set and fails before it touches the string.
    EXPECT_FALSE(std::getline(stream, line));
    EXPECT_EQ(line, "");
    line = "kept";
    EXPECT_FALSE(std::getline(stream, line));
    EXPECT_EQ(line, "kept");
  }
  {
    TextStream stream = open("ab");
    std::string line;
    EXPECT_TRUE(std::getline(stream, line));
    EXPECT_EQ(line, "ab");
    EXPECT_TRUE(stream.eof());
    EXPECT_FALSE(std::getline(stream, line));
    EXPECT_EQ(line, "ab");
  }
}

TEST_F(TextModeBufTest, CrLfAcrossTheBufferEdgeIsOneLineBreak) {
  // The stream's buffer holds 64 KiB; put pairs and lone CRs around its edge.
  for (std::size_t at : {65534u, 65535u, 65536u, 131071u}) {
    // At 65535 and 131071 the CR is the last byte of a full chunk and has to be held until the LF
    // arrives with the next one; 65534 and 65536 put the pair just before and just after the edge.
    std::string raw(140000, 'x');
    raw.replace(at, 2, "\r\n");
    raw[at + 10] = '\r';
    TextStream stream = open(raw);
    EXPECT_EQ(read_with_get(stream), as_read(raw)) << at;
  }
}

TEST_F(TextModeBufTest, ArbitraryBytesMatchTheModel) {
  // The fixed seed lets a failing round be repeated.
  std::mt19937 random(7);
  // 0x1A must stay last: the draw below usually takes a remainder of 6, which leaves out only the
  // seventh entry.
  const char alphabet[] = {'a', 'b', '\r', '\n', '\0', '\x85', '\x1a'};
  for (int round = 0; round < 40; ++round) {
    std::string raw;
    std::size_t length = random() % (round < 20 ? 300 : 200000);
    // 0x1A is rare, so that most rounds get far.
    for (std::size_t i = 0; i < length; ++i)
      raw += alphabet[random() % (random() % 50 ? 6 : 7)];
    std::string expected = as_read(raw);

    TextStream by_get = open(raw);
    EXPECT_EQ(read_with_get(by_get), expected);

    TextStream by_line = open(raw);
    // getline drops the LF, so it is put back unless the line was ended by the end of the input,
    // which eof() shows.
    std::string joined, line;
    while (std::getline(by_line, line)) joined += line + (by_line.eof() ? "" : "\n");
    EXPECT_EQ(joined, expected);

    bool marker = false;
    EXPECT_EQ(text_mode_characters(raw, &marker), expected);
    EXPECT_EQ(marker, raw.find('\x1a') != std::string::npos);

    TextStream by_read = open(raw);
    // The request spans the whole file, so its end cuts no pair and the result must equal that of
    // the other reads. The extra element keeps the vector from being empty when `raw` is.
    std::vector<char> word(raw.size() + 1);
    by_read.read(word.data(), static_cast<std::streamsize>(raw.size()));
    EXPECT_EQ(std::string(word.data(), static_cast<std::size_t>(by_read.gcount())),
              expected.substr(0, expected.size()));
  }
}

TEST_F(TextModeBufTest, PositionsAreRawOffsets) {
  TextStream stream = open("a\r\nb\r\nc");
  char c;
  stream.get(c);
  stream.get(c);
  EXPECT_EQ(c, '\n');
  // Two characters were taken but three bytes used, as the LF stands for a pair.
  EXPECT_EQ(stream.tellg(), 3);
  // A write after reading lands at the next unread byte, not after the read-ahead.
  stream.seekp(stream.tellg());
  // "B\n" becomes three bytes, exactly covering "b\r\n" at offsets 3 to 5, so the final "c"
  // survives.
  stream << "B\n";
  ASSERT_TRUE(stream.close().ok());
  EXPECT_EQ(env_.files["f"], "a\r\nB\r\nc");
}

TEST_F(TextModeBufTest, SeekThenWriteOverwritesInPlace) {
  env_.files["f"] = "0123456789";
  TextStream stream(env_, "f", OpenMode::kReadWriteExisting);
  stream.seekp(4);
  // Three characters become four bytes and replace "4567".
  stream.write("ab\n", 3);
  ASSERT_TRUE(stream.close().ok());
  EXPECT_EQ(env_.files["f"], "0123ab\r\n89");
}

TEST_F(TextModeBufTest, FailedOpenLeavesAFailedStream) {
  TextStream stream(env_, "missing", OpenMode::kReadWriteExisting);
  EXPECT_FALSE(stream.is_open());
  EXPECT_TRUE(stream.fail());
  char word[10];
  stream.read(word, 10);
  EXPECT_EQ(stream.gcount(), 0);
  stream.write("x", 1);
  EXPECT_FALSE(env_.files.count("missing"));
  Status status = stream.close();
  EXPECT_FALSE(status.ok());
  EXPECT_HAS(status.message(), "missing");
}

TEST_F(TextModeBufTest, ReadOnlyFileCannotBeOpenedReadWrite) {
  env_.files["f"] = "x";
  env_.read_only.insert("f");
  TextStream stream(env_, "f", OpenMode::kReadWriteExisting);
  EXPECT_TRUE(stream.fail());
  EXPECT_HAS(stream.status().message(), "Permission denied");
}

TEST_F(TextModeBufTest, FullDiskBreaksTheStreamAndIsReportedAtClose) {
  env_.write_budget = 5;
  TextStream stream(env_, "out", OpenMode::kWriteNew);
  stream << "hello world" << std::endl;
  EXPECT_TRUE(stream.bad());
  Status status = stream.close();
  EXPECT_FALSE(status.ok());
  EXPECT_HAS(status.message(), "No space");
}

// A file that refuses to seek or to tell its size, and does all else.
class RefusingSeeks : public File {
 public:
  // Success with zero bytes is how a file reports its end.
  Status read(char*, std::size_t, std::size_t* got) override {
    *got = 0;
    return Status();
  }
  Status write(const char*, std::size_t) override { return Status(); }
  Status seek(std::uint64_t) override {
    return Status::io_error("f: cannot seek: Invalid argument");
  }
  Status size(std::uint64_t*) override {
    return Status::io_error("f: cannot read its size: Input/output error");
  }
  Status sync() override { return Status(); }
  Status close() override { return Status(); }
};

// A refused seek fails the seek and is the fault that close() returns, as
// one of a read or a write is: a caller that checks only close() never takes
// a refused seek for a read from the wrong place.
TEST_F(TextModeBufTest, ARefusedSeekOrSizeIsReportedAtClose) {
  for (bool from_end : {false, true}) {
    TextStream stream(std::make_unique<RefusingSeeks>(), Status());
    if (from_end) {
      // Seeking from the end asks for the size first and stops when that fails, so the size
      // message is the one kept; seeking from the start goes straight to seek.
      stream.seekg(-2, std::ios_base::end);
    } else {
      stream.seekg(4);
    }
    EXPECT_TRUE(stream.fail()) << from_end;
    Status status = stream.close();
    EXPECT_TRUE(status.is_io_error()) << from_end << ": " << status.message();
    EXPECT_EQ(status.message(), from_end ? "f: cannot read its size: Input/output error"
                                         : "f: cannot seek: Invalid argument");
  }
}

}  // namespace
}  // namespace bftext
