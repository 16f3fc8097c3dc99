#include "translation_files/po_reader.h"

#include <gtest/gtest.h>

namespace bftext {
namespace {

TEST(PoReaderTest, ReadsWhatTranslatorsToolsWrite) {
  // A header with more fields, Windows line ends on some lines, translator
  // comments, previous strings, unknown flags, wrapped strings, an obsolete
  // entry, and blank lines inside and between entries.
  const std::string po =
      "\xEF\xBB\xBF# Translation of the game\r\n"
      "msgid \"\"\r\n"
      "msgstr \"\"\r\n"
      "\"Content-Type: text/plain; charset=utf-8\\n\"\r\n"
      "\"Language: fr\\n\"\n"
      "\"Plural-Forms: nplurals=2; plural=(n > 1);\\n\"\n"
      "\n"
      "# a translator's note\n"
      "#. Slot of 28 bytes\n"
      "#: part2.txt:7\n"
      "#, fuzzy, max-length:27 ,no-c-format\n"
      "#| msgid \"Old text\"\n"
      "msgctxt \"4@100\"\n"
      "msgid \"\"\n"
      "\"Wrapped \"\n"
      "   \"text\\n\"\n"
      "\"on two lines\"\n"
      "msgstr \"Texte \"\n"
      "\"\\303\\251crit \\x41\\101\\t\\\"q\\\"\\\\\"\n"
      "\n"
      "#~ msgctxt \"9@900\"\n"
      "#~ msgid \"Gone\"\n"
      "#~ msgstr \"Parti\"\n"
      "\n"
      "msgctxt \"5@128\"\n"
      "msgid \"Second\"\n"
      "msgstr \"\"\n";
  std::vector<PoEntry> entries;
  Status status = parse_po(po, "part2.po", &entries);
  ASSERT_TRUE(status.ok()) << status.message();
  ASSERT_EQ(entries.size(), 3u);

  EXPECT_TRUE(entries[0].is_header());
  EXPECT_EQ(entries[0].line, 1);
  EXPECT_EQ(header_charset(entries[0].msgstr), "utf-8");
  std::string language;
  EXPECT_TRUE(header_field(entries[0].msgstr, "language", &language));
  EXPECT_EQ(language, "fr");
  EXPECT_FALSE(header_field(entries[0].msgstr, "X-Bftext-Codepage", &language));

  const PoEntry& wrapped = entries[1];
  EXPECT_FALSE(wrapped.is_header());
  EXPECT_EQ(wrapped.line, 8);
  EXPECT_EQ(wrapped.msgctxt, "4@100");
  EXPECT_EQ(wrapped.msgid, "Wrapped text\non two lines");
  EXPECT_EQ(wrapped.msgid_line, 14);
  EXPECT_EQ(wrapped.msgstr,
            "Texte \xC3\xA9"
            "crit AA\t\"q\"\\");
  EXPECT_EQ(wrapped.msgstr_line, 18);
  EXPECT_EQ(wrapped.line_of_msgstr_offset(0), 18);
  EXPECT_EQ(wrapped.line_of_msgstr_offset(6), 19);
  EXPECT_TRUE(wrapped.has_flag("fuzzy"));
  EXPECT_TRUE(wrapped.has_flag("max-length:27"));
  EXPECT_TRUE(wrapped.has_flag("no-c-format"));
  EXPECT_EQ(wrapped.comments.size(), 4u);

  EXPECT_EQ(entries[2].msgctxt, "5@128");
  EXPECT_EQ(entries[2].msgstr, "");
  EXPECT_FALSE(entries[2].has_flag("fuzzy"));
}

TEST(PoReaderTest, ReadsPluralsAndEntriesWithoutContext) {
  std::vector<PoEntry> entries;
  ASSERT_TRUE(parse_po("msgid \"one\"\nmsgid_plural \"many\"\nmsgstr[0] \"un\"\n"
                       "msgstr[1] \"des\"\nmsgid \"x\"\nmsgstr \"y\"",
                       "p.po", &entries)
                  .ok());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(entries[0].plural);
  EXPECT_EQ(entries[0].msgstr, "un");
  EXPECT_FALSE(entries[1].has_msgctxt);
  EXPECT_EQ(entries[1].msgstr, "y");
}

TEST(PoReaderTest, NamesTheLineOfEveryFault) {
  struct Case {
    std::string po;
    std::string message;
  } cases[] = {
      {"msgid \"a\"\nmsgstr \"b\n", "part2.po:2: a string without its closing quote"},
      {"msgid \"a\"\nmsgstr \"b\\\"\n", "part2.po:2: a string without its closing quote"},
      {"msgid \"a\"\nmsgstr \"b\" x\n", "part2.po:2: text after the closing quote"},
      {"msgid \"a\"\nmsgstr \"\\q\"\n", "part2.po:2: unknown escape '\\q'"},
      {"msgid \"a\"\nmsgstr \"\\x\"\n", "part2.po:2: a \\x escape that is not one byte"},
      {"msgid \"a\"\nmsgstr \"\\x100\"\n",
       "part2.po:2: a \\x escape that is not one byte"},
      {"msgid \"a\"\nmsgstr \"\\477\"\n", "part2.po:2: an octal escape past \\377"},
      {"\n\nmsgid \"a\"\n\nmsgid \"b\"\nmsgstr \"\"\n",
       "part2.po:5: msgid where msgstr is missing before it"},
      {"msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"c\"\n",
       "part2.po:4: msgid without its msgstr"},
      {"msgstr \"b\"\n", "part2.po:1: msgstr without a msgid before it"},
      {"msgid \"a\"\nmsgstr \"b\"\nmsgstr \"c\"\n",
       "part2.po:3: msgstr without a msgid before it"},
      {"msgid \"a\"\nmsgctxt \"c\"\nmsgstr \"b\"\n",
       "part2.po:2: msgctxt where msgstr is missing before it"},
      {"msgctxt \"c\"\n\n", "part2.po:1: msgctxt without msgid"},
      {"\"stray\"\nmsgid \"a\"\nmsgstr \"\"\n",
       "part2.po:1: a string with no keyword before it"},
      {"msgid \"a\"\nmsgtsr \"b\"\n", "part2.po:2: 'msgtsr' is no PO keyword"},
      {"msgid \"a\"\nmsgstr\n", "part2.po:2: a string in quotes expected after msgstr"},
      {"msgid \"a\"\nmsgstr[0] \"b\"\n", "part2.po:2: msgstr[0] without msgid_plural"},
      {"msgid \"a\"\nmsgid_plural \"b\"\nmsgstr \"c\"\n",
       "part2.po:3: msgstr[0] expected after msgid_plural"},
      {"msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n",
       "part2.po:2: the header gives the charset 'ISO-8859-1'; bftext reads PO files in "
       "UTF-8 only ('msgconv -t UTF-8 part2.po -o part2.po' converts it)"},
      {"msgid \"a\"\nmsgstr \"ok\"\n\"caf\xE9\"\n",
       "part2.po:3: bytes that are not UTF-8"},
      {"# x\nmsgid \"caf\\351\"\nmsgstr \"\"\n", "part2.po:1: bytes that are not UTF-8"},
      {"msgctxt \"\\xff\"\nmsgid \"a\"\nmsgstr \"\"\n",
       "part2.po:1: bytes that are not UTF-8"},
      // Only after an entry of ASCII alone.
      {"msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"c\"\nmsgstr \"d\"\n\"\\xe9\"\n",
       "part2.po:6: bytes that are not UTF-8"},
  };
  for (const Case& c : cases) {
    std::vector<PoEntry> entries;
    Status status = parse_po(c.po, "part2.po", &entries);
    EXPECT_FALSE(status.ok()) << c.po;
    EXPECT_EQ(status.message(), c.message) << c.po;
  }
}

TEST(PoReaderTest, AHostileEntryKeepsABoundedPart) {
  std::string po = "#, ";
  for (int i = 0; i < 10000; ++i) po += "f" + std::to_string(i) + ", ";
  po += "fuzzy\n";
  for (int i = 0; i < 10000; ++i) po += "#. note\n";
  po += "msgid \"a\"\nmsgstr \"\"\n";
  for (int i = 0; i < 10000; ++i) po += "\"x\"\n";
  std::vector<PoEntry> entries;
  ASSERT_TRUE(parse_po(po, "part2.po", &entries).ok());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].msgstr, std::string(10000, 'x')) << "the strings stay whole";
  EXPECT_LE(entries[0].flags.size(), 257u);
  EXPECT_TRUE(entries[0].has_flag("fuzzy")) << "a flag past the bound still marks it";
  EXPECT_LE(entries[0].comments.size(), 256u);
  EXPECT_LE(entries[0].msgstr_lines.size(), 256u);
}

}  // namespace
}  // namespace bftext
