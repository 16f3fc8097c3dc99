#include "io/read_at.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "testing/mem_env.h"
#include "testing/positioned_file.h"

namespace bftext {
namespace {

// A file that delivers at most `most` bytes a read, as a pipe-like or
// interrupted read may: a range is still read whole.
class TrickleFile : public PositionedFile {
 public:
  // The base is initialised before `bytes_`, so the size is taken before the string is moved from.
  TrickleFile(std::string bytes, std::size_t most)
      : PositionedFile(bytes.size()), bytes_(std::move(bytes)), most_(most) {}
  Status read(char* buffer, std::size_t n, std::size_t* got) override {
    std::size_t at = static_cast<std::size_t>(position_);
    // Past the end the subtraction would wrap: at offset 25 of 10 bytes this gives 0, and the read
    // succeeds with nothing.
    std::size_t left = at < bytes_.size() ? bytes_.size() - at : 0;
    *got = std::min({n, most_, left});
    if (*got > 0) bytes_.copy(buffer, *got, at);
    position_ += *got;
    return Status();
  }
  Status write(const char*, std::size_t) override { return Status::refused("read only"); }

 private:
  std::string bytes_;
  std::size_t most_;
};

TEST(ReadAtTest, ReadsTheRangeOrWhatThereIsUpToTheEnd) {
  struct Case {
    std::uint64_t offset;
    std::size_t n;
    std::string bytes;  // what read_at() gives
    bool whole;         // whether read_exactly_at() succeeds
  } cases[] = {
      {0, 4, "0123", true}, {3, 4, "3456", true},        {6, 4, "6789", true},
      {8, 4, "89", false},  {10, 1, "", false},          {25, 3, "", false},
      {0, 0, "", true},     {0, 10, "0123456789", true},
  };
  // The range {0, 10} takes ten reads at 1 byte, four at 3 (3, 3, 3, 1) and one at 64.
  for (std::size_t most : {std::size_t{1}, std::size_t{3}, std::size_t{64}}) {
    for (const Case& c : cases) {
      const std::string where = "at " + std::to_string(c.offset) + ", " +
                                std::to_string(c.n) + " bytes, " + std::to_string(most) +
                                " a read";
      TrickleFile file("0123456789", most);
      std::string bytes = "left over";
      ASSERT_TRUE(read_at(file, c.offset, c.n, &bytes).ok()) << where;
      EXPECT_EQ(bytes, c.bytes) << where;

      // The first call has moved the file's position; the seek in read_at() makes reusing the file
      // sound.
      Status status = read_exactly_at(file, "data.bin", c.offset, c.n, &bytes);
      EXPECT_EQ(status.ok(), c.whole) << where;
      if (!c.whole) {
        EXPECT_TRUE(status.is_damaged()) << where;
        EXPECT_EQ(status.message(), "data.bin: cannot read: it ends early");
      }
    }
  }
}

TEST(ReadAtTest, AFaultOfTheReadIsAnIoErrorNotAShortRange) {
  MemEnv env;
  env.files["data.bin"] = "0123456789";
  env.read_faults.insert("data.bin");
  std::unique_ptr<File> file;
  ASSERT_TRUE(env.open_file("data.bin", OpenMode::kReadExisting, &file).ok());
  std::string bytes;
  Status status = read_exactly_at(*file, "data.bin", 2, 4, &bytes);
  EXPECT_TRUE(status.is_io_error()) << status.message();
  EXPECT_EQ(status.message(), "data.bin: cannot read: Input/output error");
  // The failed read delivers nothing, so the four zero bytes laid out beforehand are cut away.
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace bftext
