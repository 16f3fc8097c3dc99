#include "translation_files/export.h"

#include <gtest/gtest.h>

#include "testing/mem_env.h"
#include "translation_files/po_header.h"
#include "translation_files/po_reader.h"
#include "translation_files/po_writer.h"

namespace bftext {
namespace {

using namespace std::string_literals;

ExportOptions test_options(int code_page = kDefaultCodePage) {
  ExportOptions options;
  options.code_page = code_page;
  options.generator = "bftext test";
  options.date = "2026-12-15 13:30+0000";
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
      "# Texts of block 2 of loc_UK_cmn.bf, from part2.txt.\n"
      "# Each translation must fit the slot of its text: see the comment of each\n"
      "# entry. Then: bftext import --block 2.\n"
      "msgid \"\"\n"
      "msgstr \"\"\n"
      "\"Project-Id-Version: loc_UK_cmn.bf block 2\\n\"\n"
      "\"POT-Creation-Date: 2026-12-15 13:30+0000\\n\"\n"
      "\"PO-Revision-Date: 2026-12-15 13:30+0000\\n\"\n"
      "\"Last-Translator: \\n\"\n"
      "\"Language-Team: \\n\"\n"
      "\"MIME-Version: 1.0\\n\"\n"
      "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
      "\"Content-Transfer-Encoding: 8bit\\n\"\n"
      "\"X-Generator: bftext test\\n\"\n"
      "\"X-Bftext-Block: 2\\n\"\n"
      "\"X-Bftext-Codepage: 1252\\n\"\n"
      "\n"
      "#. Slot of 12 bytes: the translation may take 11 (a zero byte must follow it),\n"
      "#. a character taking one byte and a line break two bytes.\n"
      "#. With the original's 1 line break, 10 characters fit.\n"
      "#: part2.txt:3\n"
      "#, max-length:11, replacements:\"\\n\":\"\\n\\n\"\n"
      "msgctxt \"2@3\"\n"
      "msgid \"\"\n"
      "\"Two\\n\"\n"
      "\"lines\"\n"
      "msgstr \"\"\n"
      "\"Deux\\n\"\n"
      "\"lignes\"\n"
      "\n"
      "#. Slot of 6 bytes: the translation may take 5 (a zero byte must follow it),\n"
      "#. a character taking one byte and a line break two bytes.\n"
      "#. With the original's 1 line break, 4 characters fit.\n"
      "#. The translation in part2.txt does not begin or end with a line break\n"
      "#. as the original does: marked fuzzy until it does.\n"
      "#: part2.txt:5\n"
      "#, fuzzy, max-length:5, replacements:\"\\n\":\"\\n\\n\"\n"
      "msgctxt \"3@15\"\n"
      "msgid \"Bye\\n\"\n"
      "msgstr \"Salut\"\n"
      "\n"
      "#. Slot of 20 bytes: the translation may take 19 (a zero byte must follow it),\n"
      "#. a character taking one byte and a line break two bytes.\n"
      "#: part2.txt:7\n"
      "#, max-length:19, replacements:\"\\n\":\"\\n\\n\"\n"
      "msgctxt \"4@21\"\n"
      "msgid \"\\\"Q\\\" \\\\ \\t\xC2\x81\"\n"
      "msgstr \"\xE2\x80\xA6\"\n");
}

// Export writes its entries in place; the entries read back from its file
// and written by append_po_entry() make the same bytes.
TEST(ExportTest, EntriesReadBackAreWrittenAgainAsExported) {
  MemEnv env;
  const std::string words(40, 'w');
  env.files["part2.txt"] = "A\x01\x02" + words + " " + words + " " + words +
                           "\x01\x02\r\n" + words + " \xE9\xE8 " + words + " " + words +
                           "\x01\x02\r\n" + std::string(100, 'x') + "\r\n\x01\x02" +
                           std::string(90, 'y') + "\r\n\x01\x02\x01\x02\r\n\r\n";
  env.files["char_num2.txt"] = "200\r\n120\r\n5";
  for (bool is_template : {false, true}) {
    ExportOptions options = test_options();
    if (is_template) options.format = ExportFormat::kTemplate;
    ASSERT_TRUE(export_block(env, kBlock2, options).ok());
    const std::string& exported = env.files[is_template ? "part2.pot" : "part2.po"];
    std::vector<PoEntry> entries;
    ASSERT_TRUE(parse_po(exported, "part2.po", &entries).ok()) << exported;
    ASSERT_EQ(entries.size(), 4u);  // the header and three texts
    std::string again;
    for (const PoEntry& entry : entries) append_po_entry(entry, &again);
    again.pop_back();  // export leaves no empty line after the last entry
    EXPECT_EQ(again, exported);
  }
}

TEST(ExportTest, ConvertsFromTheChosenCodePage) {
  MemEnv env;
  env.files["part1.txt"] = "\xCF\xF0\xE8\xE2\xE5\xF2\n";  // "Привет" in 1251
  env.files["char_num1.txt"] = "7";
  ASSERT_TRUE(export_block(env, kBlock1, test_options(1251)).ok());
  const std::string& po = env.files["part1.po"];
  EXPECT_NE(po.find("msgid \"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\"\n"),
            std::string::npos)
      << po;
  EXPECT_NE(po.find("\"X-Bftext-Codepage: 1251\\n\""), std::string::npos);
  EXPECT_NE(po.find("\"X-Bftext-Block: 1\\n\""), std::string::npos);
  EXPECT_NE(po.find("msgctxt \"1@0\""), std::string::npos);
}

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
  EXPECT_TRUE(line_breaks_agree("\nA\n", "\nB\n"));
  EXPECT_TRUE(line_breaks_agree("\nA\n", ""));
  EXPECT_TRUE(line_breaks_agree("A", "B"));
  EXPECT_FALSE(line_breaks_agree("\nA", "B"));
  EXPECT_FALSE(line_breaks_agree("A", "B\n"));
  EXPECT_FALSE(line_breaks_agree("A\n", "\nB"));
}

TEST(ExportTest, RefusesFilesThatDoNotBelongTogether) {
  struct Case {
    std::string pair_file;
    std::string count_file;
    std::string message;
  } cases[] = {
      {"A\r\n\r\nB\r\n", "2", "part2.txt holds 2 texts but char_num2.txt 1 slot length"},
      {"A\r\n", "2\r\n3", "part2.txt holds 1 text but char_num2.txt 2 slot lengths"},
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
      // gettext's tools refuse a PO file with 0x04 in any string.
      {"A\r\n\r\nB\x04\r\n", "5\r\n5", "part2.txt:3: the byte 0x04, which gettext"},
      {"A\r\nX\x04\r\n", "5", "part2.txt:2: the byte 0x04, which gettext"},
  };
  for (const Case& c : cases) {
    MemEnv env;
    env.files["part2.txt"] = c.pair_file;
    env.files["char_num2.txt"] = c.count_file;
    Status status = export_block(env, kBlock2, test_options());
    EXPECT_FALSE(status.ok()) << c.pair_file;
    EXPECT_EQ(status.message().rfind(c.message, 0), 0u) << status.message();
    EXPECT_EQ(env.files.size(), 2u) << "nothing written";
  }
  // Empty lines after the last pair, and a final line end in the count file, are fine.
  MemEnv env;
  env.files["part2.txt"] = "A\r\n\r\nB\r\n\r\n\r\n\r\n";
  env.files["char_num2.txt"] = "2\r\n3\r\n\r\n";
  EXPECT_TRUE(export_block(env, kBlock2, test_options()).ok());
  ExportOptions csv = test_options();
  csv.format = ExportFormat::kCsv;
  env.files["part2.txt"] = "A\x04\r\n\r\n";
  env.files["char_num2.txt"] = "3";
  EXPECT_TRUE(export_block(env, kBlock2, csv).ok()) << "a spreadsheet takes 0x04";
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
  std::size_t at = translated.find("msgid \"Bye\"\nmsgstr \"\"");
  ASSERT_NE(at, std::string::npos);
  translated.replace(at, 21, "msgid \"Bye\"\nmsgstr \"Salut\"");
  env.files["part2.po"] = translated;
  Status status = export_block(env, kBlock2, test_options());
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(
      status.message().rfind("part2.po:32: slot 2@9: the translation 'Salut' is not in "
                             "part2.txt; run 'bftext import part2.po' first, or add "
                             "'--force'",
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
  env.write_budget = 100;
  EXPECT_FALSE(export_block(env, kBlock2, test_options()).ok());
  EXPECT_EQ(env.files.size(), 2u);
}

// Weblate's max-length check, as its documentation describes it: the flags
// are comma separated, a flag's parameters colon separated, quoted with
// backslash escapes; `replacements:"A":"B"` replaces A by B in the
// translation before `max-length:N` counts its characters.
bool weblate_accepts(const std::vector<std::string>& flags, const std::u32string& text) {
  std::int64_t max_length = -1;
  std::u32string replaced = text;
  for (const std::string& flag : flags) {
    if (flag.rfind("max-length:", 0) == 0) max_length = std::stoll(flag.substr(11));
    if (flag.rfind("replacements:", 0) != 0) continue;
    std::vector<std::u32string> values;
    for (std::size_t at = 13; at < flag.size();) {
      EXPECT_EQ(flag[at], '"') << flag;
      std::u32string value;
      for (++at; flag[at] != '"'; ++at) {
        if (flag[at] == '\\')
          value += flag[++at] == 'n' ? U'\n' : char32_t(flag[at]);
        else
          value += char32_t(flag[at]);
      }
      values.push_back(value);
      at += 2;  // the closing quote and the colon
    }
    EXPECT_EQ(values.size(), 2u) << flag;
    std::u32string out;
    for (char32_t c : replaced) {
      if (std::u32string(1, c) == values[0])
        out += values[1];
      else
        out += c;
    }
    replaced = out;
  }
  return max_length >= 0 && static_cast<std::int64_t>(replaced.size()) <= max_length;
}

TEST(ExportTest, WeblateAcceptsExactlyWhatFitsTheSlot) {
  struct Case {
    const char* name;
    std::int64_t slot;
    std::u32string translation;
  } cases[] = {
      {"20 characters and 2 line breaks in 22 bytes", 22,
       std::u32string(10, U'a') + U"\n" + std::u32string(9, U'b') + U"\n" + U"c"},
      {"21 characters and no line break in 22 bytes", 22, std::u32string(21, U'\u0416')},
      {"22 characters in 22 bytes", 22, std::u32string(22, U'a')},
      {"19 characters and 1 line break in 22 bytes", 22,
       std::u32string(9, U'a') + U"\n" + std::u32string(10, U'\u00e9')},
      {"20 characters and 1 line break in 22 bytes", 22,
       std::u32string(10, U'a') + U"\n" + std::u32string(10, U'b')},
      {"a line break alone in 3 bytes", 3, U"\n"},
      {"a line break alone in 2 bytes", 2, U"\n"},
      {"nothing fits in 1 byte", 1, U"a"},
  };
  for (const Case& c : cases) {
    Slot slot;
    slot.length = c.slot;
    slot.original = "Original\x01\x02text";
    std::int64_t bytes = 0;  // as the slot holds it: a line break takes two
    for (char32_t ch : c.translation) bytes += ch == U'\n' ? 2 : 1;
    const bool fits = bytes + 1 <= c.slot;  // a zero byte must follow
    EXPECT_EQ(weblate_accepts(limit_flags(slot), c.translation), fits) << c.name;
  }
}

TEST(ExportTest, AFullyImportedPairFileIsExportedAgainWithoutAWord) {
  MemEnv env;
  env.files["part2.txt"] =
      "\xCF\xF0\xE8\xE2\xB3\xF2\r\n\r\nBye\r\n\r\n";  // Привіт in 1251
  env.files["char_num2.txt"] = "20\r\n9";
  ASSERT_TRUE(export_block(env, kBlock2, test_options(1251)).ok());
  // Translated in a tool that dropped the header's code page, then imported.
  std::string po = env.files["part2.po"];
  po.erase(po.find("\"X-Bftext-Codepage: 1251\\n\"\n"), 29);
  po.replace(po.rfind("msgstr \"\""), 9,
             "msgstr \"\xD0\x91\xD1\x83\xD0\xB2\xD0\xB0\xD0\xB9\"");
  env.files["part2.po"] = po;
  env.files["part2.txt"] =
      "\xCF\xF0\xE8\xE2\xB3\xF2\r\n\r\nBye\r\n\xC1\xF3\xE2\xE0\xE9\r\n";
  ASSERT_TRUE(export_block(env, kBlock2, test_options(1251)).ok());
  EXPECT_EQ(env.files.count("part2.po.bak"), 0u);
}

TEST(ExportTest, TemplateAndHeaderAsTheCommonToolsReadThem) {
  MemEnv env;
  env.files["part2.txt"] = "Hello\r\nSalut\r\n";
  env.files["char_num2.txt"] = "9";
  ExportOptions options = test_options();
  options.format = ExportFormat::kTemplate;
  ASSERT_TRUE(export_block(env, kBlock2, options).ok());
  const std::string& pot = env.files["part2.pot"];
  for (const char* line :
       {"#, fuzzy\nmsgid \"\"\n", "\"POT-Creation-Date: 2026-12-15 13:30+0000\\n\"\n",
        "\"PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE\\n\"\n",
        "msgid \"Hello\"\nmsgstr \"\"\n"}) {
    EXPECT_NE(pot.find(line), std::string::npos) << line << pot;
  }
  EXPECT_EQ(pot.find("Language:"), std::string::npos) << "msginit writes it";

  // A language given once is kept on the next export.
  options = test_options();
  options.language = "uk";
  ASSERT_TRUE(export_block(env, kBlock2, options).ok());
  ASSERT_TRUE(export_block(env, kBlock2, test_options()).ok());
  EXPECT_NE(env.files["part2.po"].find("\"Language: uk\\n\""), std::string::npos);
  EXPECT_TRUE(is_language_code("pt_BR"));
  EXPECT_TRUE(is_language_code("sr@latin"));
  for (const char* bad : {"", "u", "ukrainian", "uk\nX: 1", "uk_", "uk\"", "../x"}) {
    EXPECT_FALSE(is_language_code(bad)) << bad;
  }
}

}  // namespace
}  // namespace bftext
