#include "translation_files/text_damage.h"

#include <gtest/gtest.h>

namespace bftext {
namespace {

// Each way a tool changed a text is told; a translator's own change is not.
TEST(TextDamageTest, TellsEachToolsChangeAndNoTranslatorsOwn) {
  std::string said;
  EXPECT_TRUE(escape_read_as_text("A\aB\fC", "A\\aB\\fC", &said));
  EXPECT_EQ(said, "\\a");
  EXPECT_FALSE(escape_read_as_text("A\aB", "A\aB", &said));
  EXPECT_FALSE(escape_read_as_text("A\\aB", "A\\aB", &said)) << "a backslash as exported";
  EXPECT_FALSE(escape_read_as_text("AB", "A\\aB", &said));

  EXPECT_TRUE(letters_lost_as_question_marks("Łódź 3", "??d? 3", &said));
  EXPECT_EQ(said, "Ł");
  EXPECT_FALSE(letters_lost_as_question_marks("Łódź", "Łódź", &said));
  EXPECT_FALSE(letters_lost_as_question_marks("Why?", "Why?", &said));
  EXPECT_FALSE(letters_lost_as_question_marks("ab", "a?", &said))
      << "ASCII is never lost";
  EXPECT_FALSE(letters_lost_as_question_marks("Привіт", "Привет", &said));

  EXPECT_TRUE(question_marks_for_letters("Hello world", "?????? ?????"));
  EXPECT_TRUE(question_marks_for_letters("Size", "Gr??e"));
  EXPECT_FALSE(question_marks_for_letters("What?", "Що?"));
  EXPECT_FALSE(question_marks_for_letters("What??", "Що??"));
  EXPECT_FALSE(question_marks_for_letters("Sure? Yes", "Так? Так"));
  EXPECT_FALSE(question_marks_for_letters("?? ??", "?? ??")) << "as the original";

  struct Case {
    const char* exported;
    const char* got;
    const char* what;  // null: no conversion
  } cases[] = {
      {"=2+2", "4", "a formula"},
      {"007", "7", "a number, dropping its leading zeros"},
      {"1/2", "01/02/2027", "a date or a time"},
      {"1/2", "2027-01-02", "a date or a time"},
      {"50%", "50.00%", "a percentage"},
      {"50%", "0.5", "a percentage"},
      {"1,5", "1.5", "a number"},
      {"Level 7", "Level 8", nullptr},
      {"7", "Сім", nullptr},
      {"", "4", nullptr},
      {"=2+2", "=2+3", nullptr},
  };
  for (const Case& c : cases) {
    said.clear();
    EXPECT_EQ(converted_as_a_cell(c.exported, c.got, &said), c.what != nullptr)
        << c.exported << " -> " << c.got;
    if (c.what != nullptr) {
      EXPECT_EQ(said, c.what) << c.exported;
    }
  }
}

}  // namespace
}  // namespace bftext
