#include "po/export.h"

#include <gtest/gtest.h>

#include "io/mem_env.h"
#include "po/po_reader.h"

namespace bftext {
namespace {

using namespace std::string_literals;

ExportOptions test_options(int code_page = kDefaultCodePage) {
  ExportOptions options;
  options.code_page = code_page;
  options.generator = "bftext test";
  return options;
}

TEST(ExportTest, WritesOneEntryPerTextWithItsLimit) {
  MemEnv env;
  // An empty first text (the block begins with zero bytes), a text with a
  // line break and a translation, a text whose translation lacks the
  // original's final line break, and one with quotes, a backslash, a tab,
  // 0x85 entered by a translator and an undefined byte.
  env.files["part2.txt"] =
      "\r\n\r\n"
      "Two\x01\x02lines\r\nDeux\x01\x02lignes\r\n"
      "Bye\x01\x02\r\nSalut\r\n"
      "\"Q\" \\ \t\x81\r\n\x85\r\n";
  env.files["char_num2.txt"] = "3\r\n12\r\n6\r\n20";
  ASSERT_TRUE(export_block(env, kBlock2, test_options()).ok());
  EXPECT_EQ(
      env.files["part2.po"],
      "# Texts of block 2 of loc_UK_cmn.bf, from part2.txt.\r\n"
      "# Each translation must fit the slot of its text: see the comment and the\r\n"
      "# max-length flag of each entry. Then: bftext import --block 2.\r\n"
      "msgid \"\"\r\n"
      "msgstr \"\"\r\n"
      "\"Project-Id-Version: loc_UK_cmn.bf block 2\\n\"\r\n"
      "\"PO-Revision-Date: \\n\"\r\n"
      "\"Last-Translator: \\n\"\r\n"
      "\"Language-Team: \\n\"\r\n"
      "\"Language: \\n\"\r\n"
      "\"MIME-Version: 1.0\\n\"\r\n"
      "\"Content-Type: text/plain; charset=UTF-8\\n\"\r\n"
      "\"Content-Transfer-Encoding: 8bit\\n\"\r\n"
      "\"X-Generator: bftext test\\n\"\r\n"
      "\"X-Bftext-Block: 2\\n\"\r\n"
      "\"X-Bftext-Codepage: 1252\\n\"\r\n"
      "\r\n"
      "#. Slot of 12 bytes: the text may take 11 (a zero byte must follow it),\r\n"
      "#. a character taking one byte and a line break two.\r\n"
      "#. With the original's 1 line break, 10 characters fit.\r\n"
      "#: part2.txt:3\r\n"
      "#, max-length:10\r\n"
      "msgctxt \"2@3\"\r\n"
      "msgid \"\"\r\n"
      "\"Two\\n\"\r\n"
      "\"lines\"\r\n"
      "msgstr \"\"\r\n"
      "\"Deux\\n\"\r\n"
      "\"lignes\"\r\n"
      "\r\n"
      "#. Slot of 6 bytes: the text may take 5 (a zero byte must follow it),\r\n"
      "#. a character taking one byte and a line break two.\r\n"
      "#. With the original's 1 line break, 4 characters fit.\r\n"
      "#. The translation in part2.txt does not begin or end with a line break\r\n"
      "#. as the original does: marked fuzzy until it does.\r\n"
      "#: part2.txt:5\r\n"
      "#, fuzzy, max-length:4\r\n"
      "msgctxt \"3@15\"\r\n"
      "msgid \"Bye\\n\"\r\n"
      "msgstr \"Salut\"\r\n"
      "\r\n"
      "#. Slot of 20 bytes: the text may take 19 (a zero byte must follow it),\r\n"
      "#. a character taking one byte and a line break two.\r\n"
      "#: part2.txt:7\r\n"
      "#, max-length:19\r\n"
      "msgctxt \"4@21\"\r\n"
      "msgid \"\\\"Q\\\" \\\\ \\t\xC2\x81\"\r\n"
      "msgstr \"\xE2\x80\xA6\"\r\n");
}

TEST(ExportTest, ConvertsFromTheChosenCodePage) {
  MemEnv env;
  env.files["part1.txt"] = "\xCF\xF0\xE8\xE2\xE5\xF2\r\n";  // "Привет" in 1251
  // Six letters and the zero byte make 7. The slot counts bytes of the code page, not the twelve
  // bytes that the same letters take in the PO file's UTF-8.
  env.files["char_num1.txt"] = "7";
  ASSERT_TRUE(export_block(env, kBlock1, test_options(1251)).ok());
  const std::string& po = env.files["part1.po"];
  EXPECT_NE(po.find("msgid \"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\"\r\n"),
            std::string::npos)
      << po;
  EXPECT_NE(po.find("\"X-Bftext-Codepage: 1251\\n\""), std::string::npos);
  EXPECT_NE(po.find("\"X-Bftext-Block: 1\\n\""), std::string::npos);
  EXPECT_NE(po.find("msgctxt \"1@0\""), std::string::npos);
}

// The expected value is the length, less one for the zero byte, less one for each line break of
// the original. "A", a break and "B" in 5 bytes give 5 - 1 - 1 = 3; two breaks in 2 bytes would
// give -1, which must come out as 0. In the third case the literal is split because "\x02B" would
// be read as a single hex escape.
TEST(ExportTest, GivesEveryLimitRight) {
  struct Case {
    std::string original;
    std::int64_t length;
    std::int64_t max_characters;
  } cases[] = {
      {"Hello", 6, 5},
      {"Hello", 9, 8},
      {"A\x01\x02"
       "B",
       5, 3},
      {"\x01\x02\x01\x02", 5, 2},
      {"\x01\x02\x01\x02", 2, 0},  // overflowing already: nothing fits
  };
  for (const Case& c : cases) {
    Slot slot;
    slot.original = c.original;
    slot.length = c.length;
    EXPECT_EQ(max_characters(slot), c.max_characters) << c.original << " " << c.length;
  }
  // These strings hold '\n', not the bytes 0x01 0x02 of the pair file, because the function
  // compares PO strings. The two ends are judged separately: the last case has one break on each
  // side and still fails, as they stand at opposite ends.
  EXPECT_TRUE(line_breaks_agree("\nA\n", "\nB\n"));
  EXPECT_TRUE(line_breaks_agree("\nA\n", ""));
  EXPECT_TRUE(line_breaks_agree("A", "B"));
  EXPECT_FALSE(line_breaks_agree("\nA", "B"));
  EXPECT_FALSE(line_breaks_agree("A", "B\n"));
  EXPECT_FALSE(line_breaks_agree("A\n", "\nB"));
}

// Messages are matched by their beginning only, so the wording after it may change freely. A last
// text without a replacement line still counts as a text, which is why "A", an empty line and "B"
// are two. The literals with zero bytes need the s suffix: as plain C strings they would end at
// the first zero.
TEST(ExportTest, RefusesFilesThatDoNotBelongTogether) {
  struct Case {
    std::string pair_file;
    std::string count_file;
    std::string message;
  } cases[] = {
      {"A\r\n\r\nB\r\n", "2", "part2.txt holds 2 texts but char_num2.txt 1 slot lengths"},
      {"A\r\n", "2\r\n3", "part2.txt holds 1 texts but char_num2.txt 2 slot lengths"},
      {"A\r\n\r\nB\r\n", "2\r\n-3", "char_num2.txt:2: a slot of -3 bytes cannot be"},
      {"A\r\n", "80000", "char_num2.txt:1: a slot of 80000 bytes cannot be"},
      {"\xEF\xBB\xBF"
       "A\r\n",
       "5", "part2.txt:1: begins with a byte order mark"},
      {"\xFF\xFE"
       "A\0\r\0\n\0"s,
       "5", "part2.txt:1: begins with a byte order mark"},
      {"A\r\n\r\nB\0\r\n"s, "5\r\n5", "part2.txt:3: holds a zero byte"},
      {"A\r\n\r\nB\x1A\r\n", "5\r\n5", "part2.txt:3: a 0x1A byte ends the file"},
  };
  for (const Case& c : cases) {
    MemEnv env;
    env.files["part2.txt"] = c.pair_file;
    env.files["char_num2.txt"] = c.count_file;
    Status status = export_block(env, kBlock2, test_options());
    EXPECT_FALSE(status.ok()) << c.pair_file;
    EXPECT_EQ(status.message().rfind(c.message, 0), 0u) << status.message();
    // Still just the two inputs: a refused export leaves neither a PO file nor a temporary one.
    EXPECT_EQ(env.files.size(), 2u) << "nothing written";
  }
  // Empty lines after the last pair, and a final line end in the count file, are fine.
  MemEnv env;
  // The surplus empty lines must not count as further pairs, or the two lengths in the count file
  // would no longer match the number of texts.
  env.files["part2.txt"] = "A\r\n\r\nB\r\n\r\n\r\n\r\n";
  env.files["char_num2.txt"] = "2\r\n3\r\n\r\n";
  EXPECT_TRUE(export_block(env, kBlock2, test_options()).ok());
  // The inputs have just been exported successfully, so the code page is the only thing left that
  // can make this call fail.
  Status status = export_block(env, kBlock2, test_options(437));
  EXPECT_EQ(status.message(), "no code page 437; bftext knows 1250, 1251 or 1252");
}

TEST(ExportTest, KeepsTranslationsNotYetImported) {
  MemEnv env;
  env.files["part2.txt"] = "Hello\r\n\r\nBye\r\n";
  env.files["char_num2.txt"] = "9\r\n9";
  ASSERT_TRUE(export_block(env, kBlock2, test_options()).ok());
  // Exporting again is harmless while the PO file holds nothing new.
  ASSERT_TRUE(export_block(env, kBlock2, test_options()).ok());
  EXPECT_EQ(env.files.count("part2.po.bak"), 0u);

  // A translator's work in the PO file, not yet imported.
  std::string translated = env.files["part2.po"];
  std::size_t at = translated.find("msgid \"Bye\"\r\nmsgstr \"\"");
  ASSERT_NE(at, std::string::npos);
  translated.replace(at, 22, "msgid \"Bye\"\r\nmsgstr \"Salut\"");
  env.files["part2.po"] = translated;
  Status status = export_block(env, kBlock2, test_options());
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(
      status.message().rfind("part2.po:32: a translation that is not in the pair file; "
                             "run 'bftext import' first, or add '--force'",
                             0),
      0u)
      << status.message();
  EXPECT_EQ(env.files["part2.po"], translated);

  // A PO file that cannot be read is kept too.
  env.files["part2.po"] = "not a PO file";
  status = export_block(env, kBlock2, test_options());
  EXPECT_EQ(
      status.message().rfind("part2.po:1: 'not' is no PO keyword; part2.po is kept", 0),
      0u)
      << status.message();

  // --force replaces it, keeping it as the backup.
  env.files["part2.po"] = translated;
  ExportOptions forced = test_options();
  forced.force = true;
  ASSERT_TRUE(export_block(env, kBlock2, forced).ok());
  EXPECT_EQ(env.files["part2.po.bak"], translated);
  EXPECT_EQ(env.files["part2.po"].find("Salut"), std::string::npos);
  EXPECT_EQ(env.files.size(), 4u) << "no temporary file left";
}

TEST(ExportTest, FailsWithoutItsInputs) {
  MemEnv env;
  // Both inputs are missing here, and the message names the pair file; the count file is named
  // only once the pair file exists.
  Status status = export_block(env, kBlock2, test_options());
  EXPECT_EQ(status.message(),
            "part2.txt: not found; run 'bftext format --block 2' first");
  env.files["part2.txt"] = "A\r\n";
  status = export_block(env, kBlock2, test_options());
  EXPECT_EQ(status.message(),
            "char_num2.txt: not found; run 'bftext format --block 2' first");
  EXPECT_EQ(env.files.size(), 1u);

  // A full disk leaves no PO file behind.
  env.files["char_num2.txt"] = "5";
  // The header alone is longer than 100 bytes, so the writing fails partway. The two files left
  // must be the inputs, with no partial or temporary output beside them.
  env.write_budget = 100;
  EXPECT_FALSE(export_block(env, kBlock2, test_options()).ok());
  EXPECT_EQ(env.files.size(), 2u);
}

}  // namespace
}  // namespace bftext
