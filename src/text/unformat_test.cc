#include "text/unformat.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "game/block_table.h"
#include "sample/sample_data.h"
#include "testing/byte_assertions.h"
#include "testing/mem_env.h"
#include "testing/round_trip.h"
#include "text/check_report.h"
#include "text/format.h"

namespace bftext {
namespace {

// Shows each text too long on `*console` and waits for a key, as the verb does.
OverflowShown shown_on(Env& env, std::string* console) {
  return [&env, console](const Pair& pair) {
    *console += overflow_warning(pair);
    env.wait_for_key(kKeyPrompt);
  };
}

using std::string_literals::operator""s;

// What one run left behind, copied out because the MemEnv ends with the helper. `image` is
// "(none)" when no rebuilt image exists, which keeps that apart from an empty image, the right
// result for an empty pair file.
struct UnformatRun {
  Status status;
  std::string image;
  std::string console;
  long overflows = 0;
  int key_waits = 0;
  UnformatOutcome outcome;
};

// Unformats as the stage has always done when forced: every text whole,
// whatever checking finds. `previous_image`, when given, is there before.
UnformatRun unformat(const std::string& pair_file, const std::string& count_file,
                     bool force = true, const char* previous_image = nullptr) {
  MemEnv env;
  env.files["part2.txt"] = pair_file;
  env.files["char_num2.txt"] = count_file;
  if (previous_image != nullptr) env.files["unformated02.txt"] = previous_image;
  std::string console;
  UnformatRun run;
  UnformatOutcome& outcome = run.outcome;
  run.status = unformat_block(env, kBlock2, force, shown_on(env, &console), &outcome);
  run.overflows = outcome.overflows;
  run.image =
      env.files.count("unformated02.txt") ? env.files["unformated02.txt"] : "(none)";
  run.console = console;
  run.key_waits = env.key_waits;
  return run;
}

// Forced, so these inputs need not fill a block. With "Hello!!" and count 8, seven bytes are
// followed by one zero. The rows on missing line ends show the reader's rule for counts: "3\r\n4"
// gives a third pair the 4 again, while "3\r\n4\r\n" leaves it an empty count line, read as 0, and
// the pair is skipped.
TEST(UnformatTest, EachTextIsPaddedToItsSlot) {
  struct Case {
    const char* name;
    std::string pair_file, count_file, image;
  } cases[] = {
      {"stored text kept", "Hello\r\n\r\n", "8", "Hello\0\0\0"s},
      {"shorter replacement", "Hello\r\nHello!!\r\n", "8", "Hello!!\0"s},
      {"both empty", "\r\n\r\n", "4", "\0\0\0\0"s},
      {"a single space", "Hello\r\n \r\n", "8", " \0\0\0\0\0\0\0"s},
      {"marker kept", "A\r\nx\x01\x02y\r\n", "6", "x\x01\x02y\0\0"s},
      {"count 0 skips", "A\r\n\r\nB\r\n\r\n", "0\r\n3", "B\0\0"s},
      {"non-numeric count skips", "A\r\n\r\nB\r\n\r\n", "x\r\n3", "B\0\0"s},
      {"atoi rule", "A\r\n\r\n", "  +5 bytes", "A\0\0\0\0"s},
      {"last replacement line missing", "A\r\n\r\nB\r\n", "3\r\n4", "A\0\0B\0\0\0"s},
      {"no line end after the last text", "A\r\n\r\nB", "3\r\n4", "A\0\0B\0\0\0"s},
      {"last count without line end is reused", "A\r\n\r\nB\r\n\r\nC\r\n\r\n", "3\r\n4",
       "A\0\0B\0\0\0C\0\0\0"s},
      {"last count with line end: later pairs skipped", "A\r\n\r\nB\r\n\r\nC\r\n\r\n",
       "3\r\n4\r\n", "A\0\0B\0\0\0"s},
      {"extra empty line takes the last count", "A\r\n\r\n\r\n", "3", "A\0\0\0\0\0"s},
      {"extra empty line skipped", "A\r\n\r\n\r\n", "3\r\n", "A\0\0"s},
      {"bare LF line ends", "Hello\n\nAb\n\n", "8\n3", "Hello\0\0\0Ab\0"s},
      {"pair file empty", "", "5", ""},
  };
  for (const Case& c : cases) {
    UnformatRun run = unformat(c.pair_file, c.count_file);
    ASSERT_TRUE(run.status.ok()) << c.name << ": " << run.status.message();
    EXPECT_EQ(run.image, c.image) << c.name;
    // A text with room for at least one zero byte must pass silently, even when forced.
    EXPECT_EQ(run.console, "") << c.name;
    EXPECT_EQ(run.key_waits, 0) << c.name;
  }
}

// The limit is the slot length itself: "Helloooo" is 8 bytes in a slot of 8, so no zero byte fits
// and it is warned about. A negative count is below the length of whatever text it meets, so it
// takes the same path and adds no padding, which would otherwise be computed as a huge unsigned
// size.
TEST(UnformatTest, TextsWithoutRoomForAZeroAreWrittenWholeAfterAWarning) {
  struct Case {
    std::string pair_file, count_file, image, warned;
  } cases[] = {
      {"Hello\r\nHelloooo\r\n", "8", "Helloooo", "Helloooo"},
      {"Hello\r\nHello, world\r\nB\r\n", "8\r\n2", "Hello, worldB\0"s, "Hello, world"},
      {"Hello\r\n\r\n", "-2", "Hello", "Hello"},
      // The lowest counts that a line can give: nothing may overflow on them.
      {"Hello\r\n\r\n", "-9223372036854775807", "Hello", "Hello"},
      {"Hello\r\n\r\n", "-99999999999999999999", "Hello", "Hello"},
  };
  for (const Case& c : cases) {
    UnformatRun run = unformat(c.pair_file, c.count_file);
    ASSERT_TRUE(run.status.ok());
    EXPECT_EQ(run.image, c.image);
    EXPECT_EQ(run.console,
              "warning! text out of length!\nthe wrong sentence is \n" + c.warned + "\n");
    // In the two-pair row only the first text waits: "B" in a slot of 2 has its zero byte.
    EXPECT_EQ(run.key_waits, 1);
    EXPECT_EQ(run.overflows, 1);
  }
}

TEST(UnformatTest, RefusalsWriteNothing) {
  struct Case {
    const char* name;
    bool pair_file, count_file;
    std::string counts, message;
  } cases[] = {
      {"no pair file", false, true, "3",
       "part2.txt: not found; run 'bftext format --block 2' first"},
      {"no count file", true, false, "3",
       "char_num2.txt: not found; run 'bftext format --block 2' first"},
      {"impossible count", true, true, "3\r\n74061",
       "char_num2.txt:2: a slot of 74061 bytes cannot be: no block is longer than 74060 "
       "bytes"},
  };
  for (const Case& c : cases) {
    MemEnv env;
    if (c.pair_file) env.files["part2.txt"] = "Too long a text\r\n\r\nB\r\n\r\n";
    if (c.count_file) env.files["char_num2.txt"] = c.counts;
    env.files["unformated02.txt"] = "previous image";
    for (bool force : {false, true}) {
      std::string console;
      UnformatOutcome outcome;
      Status status =
          unformat_block(env, kBlock2, force, shown_on(env, &console), &outcome);
      ASSERT_FALSE(status.ok()) << c.name;
      EXPECT_EQ(status.message().rfind(c.message, 0), 0u) << status.message();
      EXPECT_EQ(env.files["unformated02.txt"], "previous image") << c.name;
      EXPECT_EQ(console, "") << c.name;
      EXPECT_EQ(env.key_waits, 0) << c.name;
    }
  }
}

// A pair file and count file that belong to a whole block: `texts` texts of
// "T<n>" each in a slot of `slot` bytes, the last slot taking the rest.
struct Files {
  std::string pairs, counts;
};
// The slots must add up to `read_count` for checking to accept the files: with 3 texts and slots
// of 8 in block 2, the last takes 74060 - 16 = 74044 bytes. Replacement lines are left empty, so
// the stored texts stand. The last count has no line end, which means that a further pair would
// read it again.
Files block_files(const Block& block, int texts, int slot) {
  Files files;
  for (int i = 0; i < texts; ++i) {
    files.pairs += "T" + std::to_string(i) + "\r\n\r\n";
    int length = i + 1 < texts ? slot : block.read_count - slot * (texts - 1);
    files.counts += std::to_string(length) + (i + 1 < texts ? "\r\n" : "");
  }
  return files;
}

TEST(UnformatTest, TextsTooLongAreShownThenNothingIsWritten) {
  // One byte too long, and exactly as long as the slot: neither leaves room
  // for a zero byte.
  for (const std::string& too_long : {"ABCDEFGHI"s, "ABCDEFGH"s}) {
    Files files = block_files(kBlock2, 3, 8);
    // The six characters replaced are "T1", its line end and the empty replacement line; the new
    // text goes in as the replacement, and the counts stay as they were.
    files.pairs.replace(files.pairs.find("T1\r\n\r\n"), 6, "T1\r\n" + too_long + "\r\n");
    UnformatRun run = unformat(files.pairs, files.counts, false, "previous image");
    // A text too long is no fault of the run: the status is ok, and only `written` tells that the
    // image was not replaced.
    ASSERT_TRUE(run.status.ok());
    EXPECT_FALSE(run.outcome.written);
    EXPECT_EQ(run.overflows, 1);
    EXPECT_EQ(run.console,
              "warning! text out of length!\nthe wrong sentence is \n" + too_long + "\n");
    EXPECT_EQ(run.key_waits, 1);
    EXPECT_EQ(run.image, "previous image");

    // Forced, it is written whole, as it always was.
    run = unformat(files.pairs, files.counts, true, "previous image");
    ASSERT_TRUE(run.status.ok());
    EXPECT_TRUE(run.outcome.written);
    EXPECT_EQ(run.image.substr(0, 8 + too_long.size()), "T0\0\0\0\0\0\0"s + too_long);
  }
}

TEST(UnformatTest, PastTheListedTextsTooLongOnlyTheirNumberIsTold) {
  // Every text but the last fills its slot of 2 bytes or more.
  const long listed = static_cast<long>(kMaxListedFindings);
  Files files = block_files(kBlock2, static_cast<int>(listed) + 3, 2);
  UnformatRun run = unformat(files.pairs, files.counts, false, "previous image");
  ASSERT_TRUE(run.status.ok());
  EXPECT_FALSE(run.outcome.written);
  EXPECT_EQ(run.overflows, listed + 2);
  EXPECT_EQ(run.key_waits, listed);
  EXPECT_EQ(run.outcome.untold_overflows, 2);
  EXPECT_EQ(run.image, "previous image");
}

TEST(UnformatTest, FilesThatDoNotBelongTogetherAreRefusedBeforeAnythingIsShown) {
  Files files = block_files(kBlock2, 3, 8);
  UnformatRun run =
      unformat(files.pairs, "8\r\n8", false, "previous image");  // a count line removed
  // Errors found by checking come back as findings with an ok status, unlike the faults in
  // RefusalsWriteNothing.
  ASSERT_TRUE(run.status.ok());
  EXPECT_FALSE(run.outcome.written);
  EXPECT_EQ(run.outcome.file_errors, 1);
  ASSERT_EQ(run.outcome.findings.size(), 1u);
  EXPECT_EQ(describe(run.outcome.findings[0]),
            "char_num2.txt: error: 2 slot lengths for 3 texts in part2.txt: a line was "
            "added to or removed from one of them");
  EXPECT_EQ(run.console, "");
  EXPECT_EQ(run.image, "previous image");
}

TEST(UnformatTest, EmptyLinesAfterTheLastPairAreNoPairs) {
  // An editor's final line ends; the last count has none, so as a pair the
  // empty lines would take it again.
  Files files = block_files(kBlock2, 2, 10);
  UnformatRun run = unformat(files.pairs + "\r\n\r\n", files.counts, false);
  ASSERT_TRUE(run.status.ok()) << run.status.message();
  EXPECT_SAME_BYTES(run.image,
                    "T0"s + std::string(8, '\0') + "T1" + std::string(74048, '\0'))
      << run.image.size();
}

TEST(UnformatTest, BlockOneUsesItsOwnFiles) {
  MemEnv env;
  env.files["part1.txt"] = "A\r\n\r\n";
  env.files["char_num1.txt"] = "3";
  std::string console;
  UnformatOutcome outcome;
  ASSERT_TRUE(unformat_block(env, kBlock1, true, shown_on(env, &console), &outcome).ok());
  EXPECT_EQ(env.files["unformated01.txt"], "A\0\0"s);
  EXPECT_FALSE(env.files.count("unformated02.txt"));
}

TEST(UnformatTest, FormattingThenUnformattingGivesTheImageBack) {
  const std::string tail = "Last text without zeros";
  for (const std::string& image :
       {make_sample_block(4, key_num2, 195),
        make_sample_block(5, key_num2 - tail.size(), 195) + tail}) {
    MemEnv env;
    env.files["org2.txt"] = image;
    ASSERT_TRUE(format_block(env, kBlock2, false).ok());
    std::string console;
    UnformatOutcome outcome;
    ASSERT_TRUE(
        unformat_block(env, kBlock2, false, shown_on(env, &console), &outcome).ok());
    EXPECT_TRUE(outcome.written);
    EXPECT_TRUE(outcome.findings.empty()) << describe(outcome.findings[0]);
    EXPECT_SAME_BYTES(env.files["unformated02.txt"], with_markers(image));
    // A last text with no zero after it fills its slot as the block holds it.
    EXPECT_EQ(outcome.overflows, 0);
    EXPECT_EQ(env.key_waits, 0);
  }
}

}  // namespace
}  // namespace bftext
