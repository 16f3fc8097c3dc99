#include "text/pair_rules.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "testing/mem_env.h"
#include "text/check.h"
#include "text/format.h"
#include "text/unformat.h"
#include "translation_files/export.h"
#include "translation_files/import.h"

namespace bftext {
namespace {

using std::string_literals::operator""s;

TEST(PairRulesTest, UnformattingWarnsAboutTheTextsThatLeaveNoZeroByte) {
  // As the stage reads pairs: pair 2's replacement (line 4) fills its slot;
  // pair 3's stored text (line 5) is too long; pair 4 is skipped; pair 5 has
  // an impossible count.
  const std::string pair_chars = "Fits\n\nOld\nExactly8\nToo long\n\nSkipped\n\nE\n\n";
  const std::string count_chars = "6\n8\n4\n0\n80000";
  std::istringstream pairs(pair_chars), counts(count_chars);
  std::ostringstream image;
  std::vector<Pair> warned;
  EXPECT_EQ(unformat_stream(pairs, counts, image,
                            [&](const Pair& pair) { warned.push_back(pair); }),
            2);
  ASSERT_EQ(warned.size(), 2u);
  EXPECT_EQ(warned[0].text_line, 4);
  EXPECT_EQ(warned[1].text_line, 5);

  Pair impossible;
  ASSERT_TRUE(find_impossible_count(pair_chars, count_chars, &impossible));
  EXPECT_EQ(impossible.count_line, 5);
  EXPECT_EQ(impossible_count_message(kBlock2, impossible),
            "char_num2.txt:5: a slot of 80000 bytes cannot be: no block is longer than "
            "74060 bytes");

  // The lowest counts overflow too; a count of 0 is a pair skipped.
  for (const char* count : {"-9223372036854775807", "-99999999999999999999", "5"}) {
    Pair pair;
    pair.text = "Hello";
    pair.count = parse_count(count);
    EXPECT_TRUE(overflows(pair)) << count;
  }
  Pair skipped;
  skipped.text = "Hello";
  EXPECT_FALSE(overflows(skipped));
}

// A byte order mark at the start of the pair file goes into the first text
// of the block. It is refused, by check, export and import alike, unless the
// block's own first text begins with those bytes, as its extracted image
// shows; without the image that cannot be told, and it is refused.
TEST(PairRulesTest, AByteOrderMarkIsTheBlocksOnlyWhenItsImageBeginsSo) {
  struct Case {
    const char* name;
    std::string first_text;  // of the block
    std::string added;       // by an editor, before the pair file's first line
    bool image_there;
    bool refused;
  } cases[] = {
      {"a UTF-8 mark an editor added", "Hello", "\xEF\xBB\xBF", true, true},
      {"a UTF-16 mark an editor added", "Hello", "\xFF\xFE", true, true},
      {"a UTF-16 mark an editor added, big-endian", "Hello", "\xFE\xFF", true, true},
      {"the block's first text begins with EF BB BF", "\xEF\xBB\xBFHello", "", true,
       false},
      {"the block's first text begins with FF FE", "\xFF\xFEHello", "", true, false},
      {"the block's first text begins with FE FF", "\xFE\xFFHello", "", true, false},
      {"another mark than the block's", "\xFF\xFEHello", "\xEF\xBB\xBF", true, true},
      {"the block's mark, with no image to show it", "\xEF\xBB\xBFHello", "", false,
       true},
      {"no mark, no image", "Hello", "", false, false},
  };
  for (const Case& c : cases) {
    MemEnv env;
    std::string image = c.first_text + "\0Bye\0\0"s;
    image.append(static_cast<std::size_t>(key_num2) - image.size(), '\0');
    env.files["org2.txt"] = image;
    ASSERT_TRUE(format_block(env, kBlock2, false).ok()) << c.name;
    env.files["part2.txt"] = c.added + env.files["part2.txt"];
    if (!c.image_there) env.files.erase("org2.txt");

    CheckReport report;
    ASSERT_TRUE(check_block_files(env, kBlock2, &report, 1252).ok()) << c.name;
    const std::string listing = check_listing(kBlock2, report);
    EXPECT_EQ(listing.find("byte order mark") != std::string::npos, c.refused)
        << c.name << "\n"
        << listing;

    ExportOptions options;
    options.code_page = 1252;
    Status exported = export_block(env, kBlock2, options);
    ImportOptions import_options;
    import_options.code_page = {1252, false};
    ImportReport imported;
    Status import_status = import_block(env, kBlock2, import_options, &imported);
    for (const Status* status : {&exported, &import_status}) {
      EXPECT_EQ(status->ok(), !c.refused) << c.name << ": " << status->message();
      if (c.refused) {
        EXPECT_EQ(
            status->message().rfind("part2.txt:1: begins with a byte order mark", 0), 0u)
            << status->message();
      }
    }
    EXPECT_FALSE(imported.written) << c.name;
  }
}

}  // namespace
}  // namespace bftext
