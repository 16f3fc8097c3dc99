#include "text/check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/code_page_sentences.h"
#include "testing/mem_env.h"
#include "text/code_page.h"
#include "text/format.h"
#include "text/pair_file.h"
#include "text/unformat.h"
#include "text/utf8.h"

namespace bftext {
namespace {

using std::string_literals::operator""s;

// An extracted image of block 1 with its pair and count files, as formatting
// writes them; tests then edit the files as a translator or an editor would.
class CheckTest : public ::testing::Test {
 public:
  void SetUp() override {
    // Starting from an empty environment matters when a test calls SetUp() again: format_block()
    // without force refuses to replace a pair file that holds a replacement, so translations left
    // from an earlier case would make it fail.
    env_ = MemEnv();
    // The s suffix keeps the zero bytes, which a plain literal would cut off at the first one. The
    // first four slots take 8, 13, 10 and 8 bytes, zeros included, 39 in all. The 0x85 comes out
    // as a space, so the first line of the pair file is "Hello " with a trailing space.
    std::string image = "Hello\x85\0\0"s + "Two\r\nlines\0\0\0"s + "Third one\0"s +
                        "Fourth\0\0"s + "Fifth\0"s;
    // Padding to the length of block 1 gives the last slot what the others leave: 2637 - 39 = 2598
    // bytes.
    image.append(static_cast<std::size_t>(key_num1) - image.size(), '\0');
    env_.files["org.txt"] = image;
    ASSERT_TRUE(format_block(env_, kBlock1, false).ok());
    // The second slot is 13 because a line break counts two bytes: 3 + 2 + 5, then three zeros.
    // The last count has no line end after it.
    ASSERT_EQ(env_.files["char_num1.txt"], "8\r\n13\r\n10\r\n8\r\n2598");
    Lines lines(env_.files["part1.txt"]);
    lines_.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      lines_.emplace_back(lines[i].substr(0, lines[i].size() - 1));  // without the CR
    }
  }

  // Sets line `number` (from 1) of the pair file, adding lines as needed.
  void set_line(std::size_t number, const std::string& text) {
    if (lines_.size() < number) lines_.resize(number);
    lines_[number - 1] = text;
    save();
  }
  // Tests that change lines_ directly must call this before checking, since the check reads the
  // file in env_ and not the list.
  void save() {
    std::string pairs;
    for (const std::string& line : lines_) pairs += line + "\r\n";
    env_.files["part1.txt"] = pairs;
  }

  // The check's output, and whether it found errors.
  std::string check(bool* errors = nullptr) { return check(0, errors); }
  std::string check(int code_page, bool* errors = nullptr) {
    CheckReport report;
    Status status = check_block_files(env_, kBlock1, &report, code_page);
    EXPECT_TRUE(status.ok()) << status.message();
    if (errors) *errors = report.errors() > 0;
    return status.ok() ? check_listing(kBlock1, report) : "";
  }

  // Public because the edit functions in the tests reach these members through a CheckTest
  // reference, which protected access would not allow from a derived test class.
  MemEnv env_;
  std::vector<std::string> lines_;
};

TEST_F(CheckTest, UntouchedFilesAreClean) {
  EXPECT_EQ(check(), "part1.txt: all 5 texts fit their slots\n");
  // The extracted image is optional for the check: without it the texts are still measured against
  // the count file.
  env_.files.erase("org.txt");
  EXPECT_EQ(check(), "part1.txt: all 5 texts fit their slots\n");
}

TEST_F(CheckTest, TextsTooLongAreErrorsInBytes) {
  set_line(2, "1234567");              // fits: 7 bytes and one zero
  set_line(4, "12345678901\x01\x02");  // 13 bytes in a slot of 13
  set_line(6, "1234567890");           // one byte too long
  bool errors = false;
  EXPECT_EQ(check(&errors),
            "part1.txt:4: error: 13 bytes in a slot of 13 (at most 12 fit)\n"
            "part1.txt:6: error: 10 bytes in a slot of 10 (at most 9 fit)\n"
            "part1.txt: 2 of 5 texts do not fit (each needs room for one zero byte); "
            "2 errors\n");
  EXPECT_TRUE(errors);
  // The three are the image, the pair file and the count file; a backup or any other output would
  // make a fourth.
  EXPECT_EQ(env_.files.size(), 3u) << "check writes nothing";
  EXPECT_EQ(env_.key_waits, 0);
}

TEST_F(CheckTest, FilesThatNoLongerBelongTogether) {
  struct Case {
    const char* name;
    std::function<void(CheckTest&)> edit;
    std::string output;
  } cases[] = {
      // The image names the place: one error, the shifted lines not checked.
      {"a line added mid-file",
       [](CheckTest& t) {
         t.lines_.insert(t.lines_.begin() + 4, "");
         t.save();
       },
       "part1.txt:5: error: from this line on the original texts no longer match "
       "org.txt: look for a line added or removed just above\n"
       "part1.txt: 5 texts, not measured against slots that no longer line up with "
       "them; 1 error\n"},
      {"a line added mid-file, no image",
       [](CheckTest& t) {
         t.lines_.insert(t.lines_.begin() + 4, "");
         t.save();
         t.env_.files.erase("org.txt");
       },
       "part1.txt:5: error: no original text on this line: each text is followed by "
       "exactly one replacement line, so a line was added or removed above (2 more such "
       "lines below)\n"
       "part1.txt: 5 texts, not measured against slots that no longer line up with "
       "them; 1 error\n"},
      // Enter typed in a translation instead of the marker: the text of two
      // lines breaks once; the lines it shifts are neither warned about nor
      // counted as translated.
      {"an Enter typed instead of the marker",
       [](CheckTest& t) {
         t.lines_[3] = "Deux";
         t.lines_.insert(t.lines_.begin() + 4, "lignes");
         t.lines_[7] = "Quatre\x01\x02\x01\x02";
         t.save();
       },
       "part1.txt:4: warning: 0 line breaks (0x01 0x02) where the original text has 1\n"
       "part1.txt:5: error: from this line on the original texts no longer match "
       "org.txt: look for a line added or removed just above\n"
       "part1.txt: 5 texts, not measured against slots that no longer line up with "
       "them; 1 error and 1 warning\n"},
      {"a line removed mid-file, translations entered",
       [](CheckTest& t) {
         for (std::size_t i = 1; i < t.lines_.size(); i += 2) t.lines_[i] = "Tr";
         t.lines_.push_back("Tr");
         t.lines_.erase(t.lines_.begin() + 3);
         t.save();
       },
       "part1.txt:4: warning: 0 line breaks (0x01 0x02) where the original text has 1\n"
       "part1.txt:5: error: from this line on the original texts no longer match "
       "org.txt: look for a line added or removed just above\n"
       "part1.txt: 5 texts, not measured against slots that no longer line up with "
       "them; 1 error and 1 warning\n"},
      {"a slot length changed",
       [](CheckTest& t) { t.env_.files["char_num1.txt"] = "8\r\n15\r\n10\r\n8\r\n2598"; },
       "char_num1.txt: error: the slot lengths add up to 2639 bytes, but block 1 holds "
       "2637: a slot length was changed, or the files were made from an image that is "
       "not the whole block\n"
       "char_num1.txt:2: error: slot length 15 differs from 13 in org.txt: the count "
       "file was changed\n"
       "part1.txt: all 5 texts fit their slots; 2 errors\n"},
      {"a count line removed",
       [](CheckTest& t) { t.env_.files["char_num1.txt"] = "8\r\n13\r\n8\r\n2598"; },
       "char_num1.txt: error: 4 slot lengths for 5 texts in part1.txt: a line was added "
       "to or removed from one of them\n"
       "char_num1.txt:3: error: slot length 8 differs from 10 in org.txt: the count "
       "file was changed (1 more line differs)\n"
       "part1.txt: 5 texts, not measured against slots that no longer line up with "
       "them; 2 errors\n"},
      {"a count that is no number",
       [](CheckTest& t) {
         t.env_.files["char_num1.txt"] = "8\r\n13\r\nten\r\n8\r\n2598";
       },
       "char_num1.txt:3: error: 'ten' is not a slot length (a whole number of bytes "
       "above 0)\n"
       "char_num1.txt:3: error: slot length ten differs from 10 in org.txt: the count "
       "file was changed\n"
       "part1.txt: all 5 texts fit their slots; 2 errors\n"},
      {"an empty pair file", [](CheckTest& t) { t.env_.files["part1.txt"] = ""; },
       "part1.txt: error: the file holds no texts\n"
       "part1.txt: no texts; 1 error\n"},
  };
  for (const Case& c : cases) {
    SetUp();
    c.edit(*this);
    bool errors = false;
    EXPECT_EQ(check(&errors), c.output) << c.name;
    EXPECT_TRUE(errors) << c.name;
  }
}

// A finding about one text names it by its number, so that the editor can
// point at its row: the text's own line, or the count line of its slot; a
// missing line is told at the first text it moved. Findings about a file
// as a whole name none.
TEST_F(CheckTest, AFindingAboutOneTextNamesItsSlot) {
  struct Case {
    const char* name;
    std::function<void(CheckTest&)> edit;
    const char* places;  // each finding as FILE:LINE>SLOT
  } cases[] = {
      {"a text too long", [](CheckTest& t) { t.set_line(6, "1234567890"); },
       "part1.txt:6>3"},
      {"its line break dropped", [](CheckTest& t) { t.set_line(4, "Two lines"); },
       "part1.txt:4>2"},
      {"only spaces", [](CheckTest& t) { t.set_line(8, "  "); }, "part1.txt:8>4"},
      {"a broken marker", [](CheckTest& t) { t.set_line(10, "F\x01"); },
       "part1.txt:10>5"},
      {"an original text changed",
       [](CheckTest& t) {
         t.lines_[4] = "Third";
         t.save();
       },
       "part1.txt:5>3"},
      {"a line missing",
       [](CheckTest& t) {
         t.lines_.erase(t.lines_.begin() + 5);
         t.save();
       },
       "part1.txt:7>4 char_num1.txt:0>0"},
      {"a line missing, no image",
       [](CheckTest& t) {
         t.lines_.erase(t.lines_.begin() + 5);
         t.save();
         t.env_.files.erase("org.txt");
       },
       "part1.txt:7>4 char_num1.txt:0>0"},
      {"a count that is no number",
       [](CheckTest& t) {
         t.env_.files["char_num1.txt"] = "8\r\n13\r\nten\r\n8\r\n2598";
       },
       "char_num1.txt:3>3 char_num1.txt:3>3"},
      {"a slot length changed",
       [](CheckTest& t) { t.env_.files["char_num1.txt"] = "8\r\n15\r\n10\r\n8\r\n2598"; },
       "char_num1.txt:0>0 char_num1.txt:2>2"},
      {"a count line removed",
       [](CheckTest& t) { t.env_.files["char_num1.txt"] = "8\r\n13\r\n8\r\n2598"; },
       "char_num1.txt:0>0 char_num1.txt:3>0"},
      {"a byte order mark",
       [](CheckTest& t) {
         t.lines_[0] = "\xEF\xBB\xBF" + t.lines_[0];
         t.save();
       },
       "part1.txt:1>0"},
  };
  for (const Case& c : cases) {
    SetUp();
    c.edit(*this);
    CheckReport report;
    ASSERT_TRUE(check_block_files(env_, kBlock1, &report).ok()) << c.name;
    std::string places;
    for (const Finding& finding : report.findings) {
      places += (places.empty() ? "" : " ") + finding.file + ":" +
                std::to_string(finding.line) + ">" + std::to_string(finding.slot);
    }
    EXPECT_EQ(places, c.places) << c.name << "\n" << check_listing(kBlock1, report);
  }
}

TEST_F(CheckTest, EncodingsThatEditorsSave) {
  auto utf16 = [](const std::string& text, bool bom) {
    std::string wide = bom ? "\xFF\xFE" : "";
    for (char c : text) wide += std::string(1, c) + '\0';
    return wide;
  };
  struct Case {
    const char* name;
    std::string pair_file;
    std::string output;
  } cases[] = {
      {"UTF-16 with its byte order mark", utf16("Hello \r\n\r\n", true),
       "part1.txt:1: error: the file is UTF-16 (it begins with the byte order mark FF "
       "FE); save it as ANSI in the code page of the game's texts (name it with "
       "--codepage 1250, 1251 or 1252), as it came\n"
       "part1.txt: no texts; 1 error\n"},
      {"UTF-16 without one", utf16("Hello \r\n\r\n", false),
       "part1.txt:1: error: zero bytes on this line: the file looks like UTF-16; save "
       "it as ANSI in the code page of the game's texts (name it with --codepage "
       "1250, 1251 or 1252), as it came\n"
       "part1.txt: no texts; 1 error\n"},
  };
  for (const Case& c : cases) {
    env_.files["part1.txt"] = c.pair_file;
    EXPECT_EQ(check(), c.output) << c.name;
  }

  SetUp();
  lines_[0] = "\xEF\xBB\xBF" + lines_[0];
  set_line(6, "Tr\xE8s");  // "Très" in Windows-1252
  EXPECT_EQ(
      check(1252),
      "part1.txt:1: error: the file begins with a UTF-8 byte order mark (EF BB BF), "
      "which would go into the first text; save it in code page 1252 "
      "(Windows-1252), without one\n"
      "part1.txt: all 5 texts fit their slots; 1 error\n")
      << "the mark is the one cause: the first text is checked without it";

  // Texts of plain ASCII with one character above it cannot tell the code
  // page: a warning only.
  env_.files["org.txt"] = std::string(key_num1 - 1, 'a') + '\0';
  ASSERT_TRUE(format_block(env_, kBlock1, true).ok());
  lines_ = {std::string(key_num1 - 1, 'a'), "\xE2\x82\xAC"};
  save();
  EXPECT_EQ(check(1251),
            "part1.txt:2: warning: '\xE2\x82\xAC' (U+20AC) takes 3 bytes on this line, "
            "as in UTF-8; if the file was saved as UTF-8, save it in code page 1251 "
            "(Windows-1251), or the game shows 3 characters for it\n"
            "part1.txt: all 1 text fits its slot; 1 warning\n");
}

TEST_F(CheckTest, CodePageTextIsNeverTakenForUtf8) {
  for (const CodePageSentence& sentence : kSentences) {
    SetUp();
    set_line(10, sentence.text);
    bool errors = true;
    EXPECT_EQ(check(sentence.code_page, &errors),
              "part1.txt: all 5 texts fit their slots\n")
        << sentence.text;
    EXPECT_FALSE(errors);
  }

  // Short words whose letters happen to be well-formed UTF-8 throughout:
  // "Ні" is CD B3 and "Ві" C2 B3 in 1251 (U+0373 and U+00B3, neither in 1251);
  // "Ół" is D3 B3 in 1250 (U+04F3).
  struct Words {
    int code_page;
    const char* words[3];
  } short_words[] = {
      {1251, {"\xCD\xB3", "\xCD\xB3.", "\xC2\xB3!"}},
      {1250, {"\xD3\xB3", "\xD3\xB3?", "\xD3\xB3"}},
  };
  for (const Words& w : short_words) {
    SetUp();
    // Text 2 is passed over because its original has a line break, and a replacement without one
    // would draw a warning.
    for (int i = 0; i < 3; ++i) set_line(4 * i + 2, w.words[i]);  // texts 1, 3, 5
    bool errors = true;
    EXPECT_EQ(check(w.code_page, &errors), "part1.txt: all 5 texts fit their slots\n")
        << w.words[0];
    EXPECT_FALSE(errors);
  }
}

TEST_F(CheckTest, AFileSavedAsUtf8AsAWholeIsRefusedAtItsFirstSuchLine) {
  // The translations of the table, then the whole file re-encoded as an
  // editor saving it as UTF-8 would: "Вітаю" becomes D0 92 D1 96 ...
  set_line(6, "\xCF\xF0\xE8\xE2\xB3\xF2");  // Привіт in 1251
  set_line(10, kSentences[0].text);
  std::string utf8;
  // Bytes below 0x80 are the same in UTF-8 and are copied; the others go through their code point.
  // The first letter, CF in 1251, is U+041F and becomes D0 9F, the bytes quoted in the expected
  // error.
  for (char c : env_.files["part1.txt"]) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      char32_t code_point = byte_to_unicode(*find_code_page(1251), byte);
      append_utf8(code_point, &utf8);
    }
  }
  env_.files["part1.txt"] = utf8;
  bool errors = false;
  std::string said = check(1251, &errors);
  // Searching backwards from position 0 can match only at the very start, so this pins the first
  // finding and leaves those after it open.
  EXPECT_EQ(
      said.rfind("part1.txt:6: error: the file is saved as UTF-8 ('\xD0\x9F' (U+041F) "
                 "takes 2 bytes on this line); the block takes one byte a character: "
                 "save it in code page 1251 (Windows-1251)\n",
                 0),
      0u)
      << said;
  EXPECT_TRUE(errors);
}

// A file saved as UTF-8 is one error: the texts too long only in UTF-8's
// bytes are counted, not listed, and the advice names the code page that
// holds the file's letters, never one that would lose them.
TEST_F(CheckTest, AFileSavedAsUtf8IsOneErrorWithItsAdvice) {
  const std::string hello = "\xCF\xF0\xE8\xE2\xB3\xF2!";  // "Привіт!" in 1251: 7 bytes
  set_line(2, hello);                                     // slot of 8
  set_line(8, hello);                                     // slot of 8
  std::string utf8;
  for (char c : env_.files["part1.txt"]) {
    append_utf8(byte_to_unicode(*find_code_page(1251), static_cast<unsigned char>(c)),
                &utf8);
  }
  env_.files["part1.txt"] = utf8;
  const std::string error =
      "part1.txt:2: error: the file is saved as UTF-8 ('\xD0\x9F' (U+041F) takes 2 bytes "
      "on this line); the block takes one byte a character: ";
  const std::string summary =
      "part1.txt: 2 of 5 texts too long only in the bytes of UTF-8 (saved in the code "
      "page, they fit); 1 error\n";
  EXPECT_EQ(check(1251), error + "save it in code page 1251 (Windows-1251)\n" + summary);
  EXPECT_EQ(check(0), error +
                          "save it in code page 1251 (Windows-1251), which holds its "
                          "letters, and name it with --codepage 1251\n" +
                          summary);
  // With a byte order mark, as Notepad saves "UTF-8": still one error.
  env_.files["part1.txt"] = "\xEF\xBB\xBF" + utf8;
  EXPECT_EQ(check(1251), error + "save it in code page 1251 (Windows-1251)\n" + summary)
      << "with a byte order mark";
}

TEST_F(CheckTest, WarningsLeaveTheExitStatus) {
  set_line(2, "   ");        // only spaces
  set_line(4, "Two lines");  // its line break dropped
  set_line(6, "Br\x01ken");  // 0x01 alone
  lines_[0] = "Hello";       // an editor stripped the trailing space
  save();
  bool errors = true;
  EXPECT_EQ(
      check(&errors),
      "part1.txt:1: warning: this original text lost its trailing spaces (an "
      "editor may strip them); it no longer matches text 1 of org.txt\n"
      "part1.txt:2: warning: the replacement is only spaces; leave the line empty "
      "to keep the original text\n"
      "part1.txt:4: warning: 0 line breaks (0x01 0x02) where the original text has 1\n"
      "part1.txt:6: warning: a 0x01 or 0x02 byte outside a line-break marker 0x01 "
      "0x02\n"
      "part1.txt: all 5 texts fit their slots; 4 warnings\n");
  EXPECT_FALSE(errors);
}

TEST_F(CheckTest, EmptyLinesAfterTheLastPairAreNoPairs) {
  set_line(10, "Fin");
  lines_.push_back("");
  lines_.push_back("");
  save();
  EXPECT_EQ(check(), "part1.txt: all 5 texts fit their slots\n");
}

// A caller that needs the image too gets it as the check read and formatted
// it, with the same findings; no image, or one that cannot be read, hands on
// none.
TEST_F(CheckTest, TheCheckHandsOnTheImageItFormatted) {
  set_line(2, "Hola, this is far too long for its slot");
  std::string pair_file, count_file;
  ASSERT_TRUE(read_pair_files(env_, kBlock1, &pair_file, &count_file).ok());
  const PairList pairs(pair_file, count_file);
  const std::string expected = check();
  CheckedImage image;
  CheckReport report = check_with_image(env_, kBlock1, pairs, 0, &image);
  EXPECT_EQ(check_listing(kBlock1, report), expected);
  ASSERT_TRUE(image.there);
  EXPECT_EQ(image.chars, "Hello\x85\0\0"s + "Two\nlines\0\0\0"s + "Third one\0"s +
                             "Fourth\0\0"s + "Fifth\0"s +
                             std::string(static_cast<std::size_t>(key_num1) - 45, '\0'));
  std::string pair_chars, count_chars;
  format_characters(image.chars, &pair_chars, &count_chars);
  EXPECT_EQ(image.formatted.pair_file.lines().chars(), pair_chars);
  EXPECT_EQ(image.formatted.slot_lengths,
            (std::vector<std::int64_t>{8, 13, 10, 8, 2598}));

  env_.files.erase("org.txt");
  report = check_with_image(env_, kBlock1, pairs, 0, &image);
  EXPECT_FALSE(image.there);
  EXPECT_EQ(image.chars, "");
  EXPECT_TRUE(image.formatted.slot_lengths.empty());
}

TEST(CheckBlockTest, MissingInputsAreFaults) {
  MemEnv env;
  env.files["part2.txt"] = "A\r\n\r\n";
  CheckReport report;
  Status status = check_block_files(env, kBlock2, &report);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.message(),
            "char_num2.txt: not found; run 'bftext format --block 2' first");
}

}  // namespace
}  // namespace bftext
