// Assertions on bytes and texts whose failures say what differs: the first
// differing offset of two files with the bytes around it, the substring that
// a text lacks (or holds) with what it holds instead.
#ifndef BFTEXT_TESTING_BYTE_ASSERTIONS_H_
#define BFTEXT_TESTING_BYTE_ASSERTIONS_H_

#include <gtest/gtest.h>

#include <string>

// Expects `actual` and `expected` (strings of bytes) to be equal; a failure
// names the first offset at which they differ, both sizes and the bytes of
// each around that offset.
#define EXPECT_SAME_BYTES(actual, expected) \
  EXPECT_PRED_FORMAT2(::bftext::same_bytes, actual, expected)
#define ASSERT_SAME_BYTES(actual, expected) \
  ASSERT_PRED_FORMAT2(::bftext::same_bytes, actual, expected)

// Expects `haystack` to hold `needle`; a failure shows the needle, the longest
// start of it that the haystack holds, and the haystack (shortened when long).
#define EXPECT_HAS(haystack, needle) \
  EXPECT_PRED_FORMAT2(::bftext::has_text, haystack, needle)
#define ASSERT_HAS(haystack, needle) \
  ASSERT_PRED_FORMAT2(::bftext::has_text, haystack, needle)

// Expects `haystack` not to hold `needle`; a failure shows where it does.
#define EXPECT_LACKS(haystack, needle) \
  EXPECT_PRED_FORMAT2(::bftext::lacks_text, haystack, needle)

namespace bftext {

// `bytes` as a C string literal, each byte outside printable ASCII escaped
// ("\x01", "\r", "\n", "\0"), cut to `limit` bytes with "..." when longer.
std::string escaped_bytes(const std::string& bytes, std::size_t limit = 4096);

// Success when `actual` == `expected`; else a failure that names the first
// differing offset and shows 16 bytes either side of it in both.
::testing::AssertionResult same_bytes(const char* actual_expression,
                                      const char* expected_expression,
                                      const std::string& actual,
                                      const std::string& expected);

// Success when `needle` occurs in `haystack`; else a failure showing both and
// the longest start of `needle` that `haystack` holds, with what follows it.
::testing::AssertionResult has_text(const char* haystack_expression,
                                    const char* needle_expression,
                                    const std::string& haystack,
                                    const std::string& needle);

// Success when `needle` does not occur in `haystack`; else a failure showing
// its first offset and the text around it.
::testing::AssertionResult lacks_text(const char* haystack_expression,
                                      const char* needle_expression,
                                      const std::string& haystack,
                                      const std::string& needle);

}  // namespace bftext

#endif  // BFTEXT_TESTING_BYTE_ASSERTIONS_H_
