#include "io/crc32.h"

#include <gtest/gtest.h>

#include <string>

namespace bftext {
namespace {

TEST(Crc32Test, KnownValuesAndContinuation) {
  EXPECT_EQ(crc32(""), 0u);
  EXPECT_EQ(crc32("123456789"), 0xCBF43926u);  // the standard check value
  EXPECT_EQ(crc32(std::string("\0", 1)), 0xD202EF8Du);
  std::string text = "The quick brown fox jumps over the lazy dog";
  EXPECT_EQ(crc32(text), 0x414FA339u);
  EXPECT_EQ(crc32(text.data() + 10, text.size() - 10, crc32(text.data(), 10)),
            crc32(text));
  for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{10}, text.size()}) {
    EXPECT_EQ(crc32_combine(crc32(text.substr(0, cut)), crc32(text.substr(cut)),
                            text.size() - cut),
              crc32(text))
        << cut;
  }
}

TEST(Crc32Test, EveryChangedBitOrCutIsSeen) {
  std::string bytes(1000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  const std::uint32_t whole = crc32(bytes);
  // Steps of 37 sample 28 positions, from byte 0 to the last, byte 999.
  for (std::size_t i = 0; i < bytes.size(); i += 37) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string changed = bytes;
      changed[i] = static_cast<char>(changed[i] ^ (1 << bit));
      EXPECT_NE(crc32(changed), whole) << i << " " << bit;
    }
    EXPECT_NE(crc32(bytes.substr(0, i)), whole) << i;
  }
}

}  // namespace
}  // namespace bftext
