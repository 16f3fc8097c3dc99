/*
 * Checks the request rules with a table of header and token combinations, and the query parser
 * with short targets. The table runs every row through request_refusal() against one guard, and
 * looks for a word of the message rather than its full text.
 */
#include "editor/request_guard.h"

#include <gtest/gtest.h>

namespace bftext {
namespace {

TEST(RequestGuardTest, ServesOnlyItsOwnHostOriginAndToken) {
  const RequestGuard guard{4711, "0123456789abcdef0123456789abcdef"};
  const std::string token = guard.token;
  // Each refused row differs from the first, served row in one value, so a refusal can come only
  // from the check for that value.
  struct Case {
    const char* host;
    const char* origin;
    std::string token;
    const char* refused;  // a word of the refusal, or "" when served
  } cases[] = {
      {"127.0.0.1:4711", "", token, ""},
      {"localhost:4711", "http://localhost:4711", token, ""},
      {"127.0.0.1:4711", "http://127.0.0.1:4711", token, ""},
      {"evil.example:4711", "", token, "Host"},  // a rebound name
      {"127.0.0.1:4712", "", token, "Host"},     // another port
      {"127.0.0.1", "", token, "Host"},
      {"", "", token, "Host"},
      {"127.0.0.1:4711", "http://evil.example", token, "site"},
      {"127.0.0.1:4711", "https://127.0.0.1:4711", token, "site"},
      {"127.0.0.1:4711", "http://127.0.0.1:4711.evil.example", token, "site"},
      {"127.0.0.1:4711", "null", token, "site"},
      {"127.0.0.1:4711", "", "", "token"},
      {"127.0.0.1:4711", "", token.substr(1), "token"},
      {"127.0.0.1:4711", "", "1" + token.substr(1), "token"},
      {"127.0.0.1:4711", "", token + "0", "token"},
  };
  for (const Case& c : cases) {
    std::string refusal = request_refusal(guard, c.host, c.origin, c.token);
    if (*c.refused == 0) {
      EXPECT_EQ(refusal, "") << c.host << " " << c.origin;
    } else {
      // "Host", "site" and "token" each occur in just one of the three messages, so finding the
      // word also shows which check refused.
      EXPECT_NE(refusal.find(c.refused), std::string::npos)
          << c.host << " " << c.origin << " " << c.token << ": " << refusal;
    }
  }
  // Here the given and the expected token are equal but both empty, which must still be refused.
  EXPECT_NE(request_refusal(RequestGuard{4711, ""}, "127.0.0.1:4711", "", ""), "");
}

TEST(RequestGuardTest, FindsTheTokenInTheQuery) {
  EXPECT_EQ(token_in_query("/?token=abc"), "abc");
  EXPECT_EQ(token_in_query("/api/texts?x=1&token=abc&y=2"), "abc");
  // Neither a longer name ending in "token=" nor, two lines down, the same text in a path without
  // '?' counts as the token.
  EXPECT_EQ(token_in_query("/api/texts?xtoken=abc"), "");
  EXPECT_EQ(token_in_query("/api/texts"), "");
  EXPECT_EQ(token_in_query("/token=abc"), "");
}

}  // namespace
}  // namespace bftext
