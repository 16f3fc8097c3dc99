// Patches of encode_vcdiff() applied by Debian's xdelta3, the decoder that
// players' patchers are built on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/vcdiff_writer.h"
#include "testing/shell.h"
#include "testing/test_files.h"

namespace bftext {
namespace {

// `size` bytes that are not all alike, for a source file.
std::string source_of(std::uint64_t size) {
  std::string bytes(size, '\0');
  for (std::uint64_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31) >> 3);
  return bytes;
}

// A change at `offset` of `length` bytes: new bytes, a run, and bytes kept.
ChangedRange change_at(const std::string& source, std::uint64_t offset,
                       std::size_t length) {
  ChangedRange change{offset, source.substr(offset, length),
                      source.substr(offset, length)};
  for (std::size_t i = 0; i < length; ++i) {
    if (i % 40 < 10)
      change.target[i] = static_cast<char>(i * 7 + 1);  // new bytes
    else if (i % 40 < 20)
      change.target[i] = 'R';  // a run
  }                            // and 20 of 40 kept as they were
  return change;
}

TEST(VcdiffXdeltaTest, Xdelta3BuildsTheTargetByteForByte) {
  if (shell("command -v xdelta3 >/dev/null", 10) != 0) GTEST_SKIP() << "no xdelta3";
  ScratchDir dir;
  const std::uint64_t window = kVcdiffWindowSize;
  const struct {
    const char* name;
    std::uint64_t size;
    std::vector<std::pair<std::uint64_t, std::size_t>> changes;  // offset, length
  } cases[] = {
      {"no change", 5000, {}},
      {"one byte, one window", 1, {{0, 1}}},
      {"at the start and at the end", 9000, {{0, 100}, {8900, 100}}},
      {"across a window's end", window + 100, {{window - 50, 100}}},
      {"in three windows",
       3 * window - 7,
       {{10, 3000}, {window - 1, 2}, {2 * window + 5, 74060}}},
      {"the whole file", 70000, {{0, 70000}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = source_of(c.size);
    std::string target = source;
    std::vector<ChangedRange> changes;
    for (const auto& where : c.changes) {
      changes.push_back(change_at(source, where.first, where.second));
      target.replace(where.first, where.second, changes.back().target);
    }
    write_bytes("source", source);
    write_bytes("patch.vcdiff", encode_vcdiff(c.size, changes));
    ASSERT_EQ(shell("xdelta3 -f -d -s source patch.vcdiff out", 60), 0);
    EXPECT_TRUE(read_bytes("out") == target);
  }
}

}  // namespace
}  // namespace bftext
