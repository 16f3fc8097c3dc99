#include "io/vcdiff_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bftext {
namespace {

// The patch of one small change, byte for byte as RFC 3284 lays it out:
// header; one window with its source segment; the delta's lengths; then its
// data, instruction and address sections.
TEST(VcdiffWriterTest, ASmallPatchIsLaidOutAsTheFormatSays) {
  const std::string patch = encode_vcdiff(3, {{1, "b", "X"}});
  const std::string expected(
      "\xD6\xC3\xC4\x00\x00"      // magic, version 0, no secondary compressor
      "\x01\x03\x00\x0E"          // VCD_SOURCE, segment of 3 at 0, delta of 14
      "\x03\x00\x01\x06\x02"      // target 3, data 1, instructions 6, addresses 2
      "X"                         // the byte added
      "\x13\x01\x01\x01\x13\x01"  // COPY 1, ADD 1, COPY 1
      "\x00\x02",                 // the copies' addresses in the segment
      23);
  EXPECT_EQ(patch, expected);
}

TEST(VcdiffWriterTest, IntegersRunsAndWindows) {
  // A file of two windows and a bit, with a change of 300 repeated bytes.
  const std::uint64_t size = 2 * kVcdiffWindowSize + 5;
  const std::string patch =
      encode_vcdiff(size, {{1000, std::string(300, 'a'), std::string(300, 'z')}});
  // The first window: a segment of 2^20 bytes = 0xC0 0x80 0x00 in base 128.
  EXPECT_EQ(patch.substr(5, 5), std::string("\x01\xC0\x80\x00\x00", 5));
  // RUN 300 (0x82 0x2C) of 'z' is in it, and the data section holds one 'z'.
  EXPECT_NE(patch.find(std::string("\x00\x82\x2C", 3)), std::string::npos);
  EXPECT_EQ(patch.find("zz"), std::string::npos);
  // The last window: 5 bytes from 2^21 (0x81 0x80 0x80 0x00).
  EXPECT_NE(patch.find(std::string("\x01\x05\x81\x80\x80\x00", 6)), std::string::npos);
}

}  // namespace
}  // namespace bftext
