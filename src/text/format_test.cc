#include "text/format.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "testing/byte_assertions.h"
#include "testing/mem_env.h"
#include "text/pair_reader.h"

namespace bftext {
namespace {

using std::string_literals::operator""s;

// A slot length counts the text and the zero bytes after it: "Hi", CR LF, "yo" and two zeros give
// 6 + 2 = 8, and "Ok" with one zero gives 3. In the pair file the empty line after a text is its
// replacement line.
TEST(FormatTest, ImagesBecomePairAndCountFilesByteForByte) {
  struct Case {
    std::string image, pair_file, count_file;
  } cases[] = {
      {"Hi\r\nyo\0\0Ok\0"s, "Hi\x01\x02yo\r\n\r\nOk\r\n"s, "8\r\n3"},
      {"\0\0A\0"s, "\r\n\r\nA\r\n", "2\r\n2"},
      {"abc\r\ndef",
       "abc\x01\x02"
       "def\r\n",
       "8"},  // no zero byte: one slot
      {"", "\r\n", "0"},
      {"ab\0\0\0"s, "ab\r\n", "5"},  // trailing zeros count
      {"\0\0\0"s, "\r\n", "3"},
      {"a\0\r\nb"s,
       "a\r\n\r\n\x01\x02"
       "b\r\n",
       "2\r\n3"},  // a line break starts a text
      {"a\x85"
       "b\0"s,
       "a b\r\n", "4"},
      {"a\rb\0"s, "a\rb\r\n", "4"},  // a lone CR stays and counts one
      {"a\nb\0"s,
       "a\x01\x02"
       "b\r\n",
       "5"},                                             // a lone LF counts two
      {"ab\0c\x1a\0\0d"s, "ab\r\n\r\nc\r\n", "3\r\n1"},  // 0x1A ends the image
  };
  for (const Case& c : cases) {
    MemEnv env;
    env.files["org.txt"] = c.image;
    ASSERT_TRUE(format_block(env, kBlock1, false).ok());
    EXPECT_EQ(env.files["part1.txt"], c.pair_file);
    EXPECT_EQ(env.files["char_num1.txt"], c.count_file);
    EXPECT_EQ(env.files["org.txt"], c.image) << "the image is only read";
    // The image and the two outputs; a backup or leftover temporary file would make it more.
    EXPECT_EQ(env.files.size(), 3u);
  }
}

// Images of every kind of start and end, and a long one whose texts and
// zero runs cross the chunks of a stream.
std::vector<std::string> images_of_every_kind() {
  std::string long_image;
  for (int i = 0; i < 3000; ++i) {
    long_image += "text " + std::to_string(i) + (i % 7 == 0 ? "\n\x85" : "");
    long_image.append(static_cast<std::size_t>(i % 5), '\0');
  }
  return {
      "Hi\nyo\0\0Ok\0"s,
      "\0\0A\0"s,
      "abc\ndef",
      "",
      "ab\0\0\0"s,
      "\0\0\0"s,
      "a\0\nb"s,
      "a\x85"
      "b\0"s,
      "a\rb\0"s,
      "\n\n\0\n"s,
      long_image,
  };
}

TEST(FormatTest, CharactersInMemoryFormatAsThroughAStream) {
  for (const std::string& image : images_of_every_kind()) {
    std::istringstream in(image);
    std::ostringstream pairs_out, counts_out;
    format_stream(in, pairs_out, counts_out);
    std::string pairs, counts;
    format_characters(image, &pairs, &counts);
    EXPECT_EQ(pairs, pairs_out.str());
    EXPECT_EQ(counts, counts_out.str());
  }
}

TEST(FormatTest, AFormattedImageIndexesTheLinesThatASplitFinds) {
  for (const std::string& image : images_of_every_kind()) {
    SCOPED_TRACE(testing::Message() << image.size() << " bytes");
    std::string pairs, counts;
    format_characters(image, &pairs, &counts);
    const FormattedImage formatted = format_image(image);
    const Lines& indexed = formatted.pair_file.lines();
    const Lines split(pairs);
    EXPECT_EQ(indexed.chars(), pairs);
    ASSERT_EQ(indexed.size(), split.size());
    for (std::size_t i = 0; i < split.size(); ++i) EXPECT_EQ(indexed[i], split[i]) << i;
    EXPECT_EQ(formatted.pair_file.pairs(), PairFileLines(pairs).pairs());
    const Lines count_lines(counts);
    ASSERT_EQ(formatted.slot_lengths.size(), count_lines.size());
    for (std::size_t i = 0; i < count_lines.size(); ++i) {
      EXPECT_EQ(formatted.slot_lengths[i], parse_count(count_lines[i])) << i;
    }
  }
}

TEST(FormatTest, BlockTwoUsesItsOwnFiles) {
  MemEnv env;
  // The s suffix keeps the zero bytes; a plain literal would end at the first one.
  env.files["org2.txt"] = "A\0B\0"s;
  ASSERT_TRUE(format_block(env, kBlock2, false).ok());
  EXPECT_EQ(env.files["part2.txt"], "A\r\n\r\nB\r\n");
  EXPECT_EQ(env.files["char_num2.txt"], "2\r\n2");
  EXPECT_FALSE(env.files.count("part1.txt"));
}

TEST(FormatTest, MissingImageCreatesNothing) {
  MemEnv env;
  env.files["part1.txt"] = "old";
  Status status = format_block(env, kBlock1, false);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.message(), "org.txt: not found; run 'bftext extract' first");
  // Checked before the lookup below, since operator[] would itself add a missing entry.
  EXPECT_EQ(env.files.size(), 1u);
  EXPECT_EQ(env.files["part1.txt"], "old");
}

TEST(FormatTest, EnteredReplacementsAreNotOverwrittenWithoutForce) {
  MemEnv env;
  env.files["org.txt"] = "A\0B\0"s;
  const std::string edited = "A\r\n\r\nB\r\nBee\r\n";
  env.files["part1.txt"] = edited;
  env.files["char_num1.txt"] = "2\r\n2";
  Status status = format_block(env, kBlock1, false);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.message().rfind("part1.txt:4: ", 0), 0u) << status.message();
  EXPECT_HAS(status.message(), "--force");
  EXPECT_EQ(env.files["part1.txt"], edited);

  ASSERT_TRUE(format_block(env, kBlock1, true).ok());
  EXPECT_EQ(env.files["part1.txt"], "A\r\n\r\nB\r\n");
  EXPECT_EQ(env.files["part1.txt.bak"], edited) << "the translator's work is kept";

  // A pair file with empty replacement lines only is replaced as it is.
  env.files["part1.txt"] = "old\r\n\r\nfile\r\n";
  ASSERT_TRUE(format_block(env, kBlock1, false).ok());
  EXPECT_EQ(env.files["part1.txt"], "A\r\n\r\nB\r\n");
}

// The first entered replacement is found on whichever even line it stands,
// the last line without its line end included; odd lines never count.
TEST(FormatTest, TheFirstEnteredReplacementIsNamedByItsLine) {
  const struct {
    std::string pair_file;
    long line;  // 0: replaced without --force
  } cases[] = {
      {"", 0},
      {"\r\n", 0},
      {"A\r\n\r\nB\r\n\r\n", 0},
      {"A\r\n\r\nB\r\n", 0},
      {"A\r\nx\r\n", 2},
      {"\r\nx", 2},
      {"A\r\n\r\nB\r\ny", 4},
      {"A\r\n\r\nB\r\n\r\nC\r\nz\r\nD\r\nw\r\n", 6},
  };
  for (const auto& c : cases) {
    MemEnv env;
    env.files["org.txt"] = "A\0B\0"s;
    env.files["part1.txt"] = c.pair_file;
    Status status = format_block(env, kBlock1, false);
    if (c.line == 0) {
      EXPECT_TRUE(status.ok()) << c.pair_file << ": " << status.message();
    } else {
      EXPECT_EQ(status.message().rfind("part1.txt:" + std::to_string(c.line) + ": ", 0),
                0u)
          << c.pair_file << ": " << status.message();
    }
  }
}

TEST(FormatTest, APairFileThatCannotBeReadIsNeverTakenAsAbsent) {
  MemEnv env;
  env.files["org.txt"] = "A\0B\0"s;
  env.files["part1.txt"] = "A\r\nTranslated\r\nB\r\n";
  env.files["char_num1.txt"] = "2\r\n2";
  env.read_faults.insert("part1.txt");
  // Force permits replacing entered work, but not work that could not be read and so could not be
  // backed up.
  for (bool force : {false, true}) {
    Status status = format_block(env, kBlock1, force);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.message(), "part1.txt: cannot read: Input/output error");
    EXPECT_EQ(env.files["part1.txt"], "A\r\nTranslated\r\nB\r\n");
    EXPECT_EQ(env.files.size(), 3u);
  }
}

TEST(FormatTest, FailedWritesLeaveThePreviousFiles) {
  MemEnv env;
  // One slot of 5000 bytes, so the new pair file far exceeds the write budget of 100.
  env.files["org.txt"] = std::string(5000, 'x');
  env.files["part1.txt"] = "old pairs";
  env.files["char_num1.txt"] = "old counts";
  env.write_budget = 100;
  EXPECT_FALSE(format_block(env, kBlock1, false).ok());
  EXPECT_EQ(env.files["part1.txt"], "old pairs");
  EXPECT_EQ(env.files["char_num1.txt"], "old counts");
  EXPECT_EQ(env.files.size(), 3u);
}

}  // namespace
}  // namespace bftext
