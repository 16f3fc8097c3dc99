#include "text/code_page_guess.h"

#include <gtest/gtest.h>

#include "testing/code_page_sentences.h"

namespace bftext {
namespace {

// Each code page's real sentences point to it, or to none where Western
// letters cannot tell; a few letters never decide.
TEST(CodePageGuessTest, RealSentencesPointToTheirCodePage) {
  for (const CodePageSentence& sentence : kSentences) {
    const int guessed = guess_code_page(sentence.text);
    if (sentence.code_page == 1252) {
      EXPECT_EQ(guessed, 0) << sentence.text;
    } else {
      EXPECT_EQ(guessed, sentence.code_page) << sentence.text;
    }
  }
  EXPECT_EQ(guess_code_page("Plain ASCII, and nothing else."), 0);
  EXPECT_EQ(guess_code_page("\xCF\xF0\xE8\xE2\xB3\xF2"), 0) << "one word is not enough";
  EXPECT_EQ(guess_code_page("Caf\xE9 cr\xE8me br\xFBl\xE9\x65"), 0) << "Western";
}

}  // namespace
}  // namespace bftext
