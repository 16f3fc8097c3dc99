/*
 * Checks edit_distance and nearest_word against tables of words and expected results. The first
 * table fixes what counts as one edit, and the second fixes how many edits a suggestion may be
 * away, which depends on the length of the typed word.
 */
#include "cli/nearest_word.h"

#include <gtest/gtest.h>

namespace bftext {
namespace {

TEST(EditDistanceTest, CountsEachKindOfEditOnce) {
  // "abc" to "ca" costs 3, not 2, because a swapped pair may not be edited again.
  struct Case {
    const char* a;
    const char* b;
    int distance;
  } cases[] = {
      {"", "", 0},
      {"extract", "extract", 0},
      {"", "check", 5},
      {"check", "", 5},
      {"chek", "check", 1},
      {"checks", "check", 1},
      {"chack", "check", 1},
      {"exrtact", "extract", 1},
      {"ca", "ac", 1},
      {"abc", "ca", 3},
      {"fromat", "format", 1},
      {"unfromat", "unformat", 1},
      {"insert", "reinsert", 2},
      {"kitten", "sitting", 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(edit_distance(c.a, c.b), c.distance) << c.a << " -> " << c.b;
    // The distance must be the same both ways, so each row also tests its reverse.
    EXPECT_EQ(edit_distance(c.b, c.a), c.distance) << c.b << " -> " << c.a;
  }
}

TEST(NearestWordTest, SuggestsOnlyNearWords) {
  const std::vector<std::string> verbs = {"extract", "format", "check", "unformat",
                                          "reinsert"};
  // An empty `nearest` means no suggestion. "chk" is two edits from "check" but, being short, is
  // allowed one; "insert" has six letters and so reaches "reinsert" with two.
  struct Case {
    const char* typed;
    const char* nearest;
  } cases[] = {
      {"exrtact", "extract"},
      {"EXTRACT", "extract"},
      {"fromat", "format"},
      {"formta", "format"},
      {"chek", "check"},
      {"Check", "check"},
      {"unfrmat", "unformat"},
      {"reinsrt", "reinsert"},
      {"insert", "reinsert"},
      {"frobnicate", ""},
      {"chk", ""},
      {"x", ""},
      {"translate", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nearest_word(c.typed, verbs), c.nearest) << c.typed;
  }
  // Of equally near words, the first.
  EXPECT_EQ(nearest_word("cat", {"bat", "cut"}), "bat");
}

}  // namespace
}  // namespace bftext
