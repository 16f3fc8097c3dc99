#include "translation_files/po_writer.h"

#include <gtest/gtest.h>

#include "translation_files/po_reader.h"

namespace bftext {
namespace {

TEST(PoWriterTest, EscapesWhatAStringCannotHoldAsItIs) {
  EXPECT_EQ(escape_po_string("plain caf\xC3\xA9"), "plain caf\xC3\xA9");
  EXPECT_EQ(escape_po_string("\\ \" \n \t \r \a \b \f \v"),
            "\\\\ \\\" \\n \\t \\r \a \b \f \v");
  // Other control bytes as themselves: polib and Babel know no other escapes.
  EXPECT_EQ(escape_po_string("\x01"
                             "1\x02\x1B\x7F"),
            "\x01"
            "1\x02\x1B\x7F");
  // C1 controls stay UTF-8.
  EXPECT_EQ(escape_po_string("\xC2\x81"), "\xC2\x81");
}

TEST(PoWriterTest, WrapsAsGettextDoes) {
  PoEntry entry;
  entry.comments = {"#. a note", "#: part2.txt:7"};
  entry.flags = {"fuzzy", "max-length:40"};
  entry.has_msgctxt = true;
  entry.msgctxt = "3@80";
  entry.msgid = "First line\nsecond line";
  entry.msgstr = "One line\n";
  std::string out;
  append_po_entry(entry, &out);
  EXPECT_EQ(out,
            "#. a note\n"
            "#: part2.txt:7\n"
            "#, fuzzy, max-length:40\n"
            "msgctxt \"3@80\"\n"
            "msgid \"\"\n"
            "\"First line\\n\"\n"
            "\"second line\"\n"
            "msgstr \"One line\\n\"\n"
            "\n");

  // A long string breaks after spaces, within 79 columns.
  entry = PoEntry();
  std::string words;
  for (int i = 0; i < 30; ++i) words += "word" + std::to_string(i) + " ";
  entry.msgid = words;
  out.clear();
  append_po_entry(entry, &out);
  std::vector<PoEntry> read;
  ASSERT_TRUE(parse_po(out, "x.po", &read).ok()) << out;
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].msgid, words);
  std::size_t start = 0, lines = 0;
  for (std::size_t end; (end = out.find('\n', start)) != std::string::npos;
       start = end + 1) {
    EXPECT_LE(end - start, 79u) << out.substr(start, end - start);
    ++lines;
  }
  EXPECT_GE(lines, 4u);
}

TEST(PoWriterTest, EveryStringReadsBackAsWritten) {
  std::string all;
  for (int byte = 1; byte < 0x80; ++byte) all += static_cast<char>(byte);
  const std::string strings[] = {
      "",
      all,
      "\n",
      "\nleading and trailing\n",
      "a" + std::string(200, 'x') + " " + std::string(100, 'y'),
      "\\n is not a line break, \\\" is no quote",
      "caf\xC3\xA9 \xE2\x82\xAC \xC2\x81 " + std::string(90, '-') + " end",
  };
  for (const std::string& text : strings) {
    PoEntry entry;
    entry.has_msgctxt = true;
    entry.msgctxt = "1@0";
    entry.msgid = text.empty() ? "x" : text;
    entry.msgstr = text;
    std::string out;
    append_po_entry(entry, &out);
    std::vector<PoEntry> read;
    ASSERT_TRUE(parse_po(out, "x.po", &read).ok()) << out;
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].msgid, entry.msgid);
    EXPECT_EQ(read[0].msgstr, text);
  }
}

}  // namespace
}  // namespace bftext
