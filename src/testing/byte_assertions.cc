#include "testing/byte_assertions.h"

#include <algorithm>
#include <cstdio>

namespace bftext {
namespace {

constexpr std::size_t kAround = 16;  // bytes shown either side of an offset

// The bytes of `bytes` from `begin` to `end` in hex, the one at `mark` in
// brackets; "(ends)" in its place when `mark` is past the end.
std::string hex_row(const std::string& bytes, std::size_t begin, std::size_t end,
                    std::size_t mark) {
  std::string row;
  char hex[8];
  for (std::size_t at = begin; at < std::min(end, bytes.size()); ++at) {
    std::snprintf(hex, sizeof hex, at == mark ? "[%02x]" : "%02x",
                  static_cast<unsigned char>(bytes[at]));
    if (!row.empty()) row += ' ';
    row += hex;
  }
  if (mark >= bytes.size()) row += row.empty() ? "(ends)" : " (ends)";
  return row;
}

// Both lines of `bytes` around `mark`: its hex and its text.
std::string around(const char* expression, const std::string& bytes, std::size_t mark) {
  const std::size_t begin = mark > kAround ? mark - kAround : 0;
  const std::size_t end = mark + kAround + 1;
  const std::string text = begin < bytes.size()
                               ? bytes.substr(begin, std::min(end, bytes.size()) - begin)
                               : "";
  return std::string("  ") + expression + " from offset " + std::to_string(begin) +
         ":\n    " + hex_row(bytes, begin, end, mark) + "\n    " + escaped_bytes(text) +
         "\n";
}

}  // namespace

std::string escaped_bytes(const std::string& bytes, std::size_t limit) {
  std::string text = "\"";
  char hex[8];
  for (std::size_t at = 0; at < std::min(bytes.size(), limit); ++at) {
    const unsigned char c = static_cast<unsigned char>(bytes[at]);
    if (c == '\\' || c == '"') {
      text += '\\';
      text += static_cast<char>(c);
    } else if (c == '\n') {
      text += "\\n";
    } else if (c == '\r') {
      text += "\\r";
    } else if (c >= 0x20 && c < 0x7f) {
      text += static_cast<char>(c);
    } else {
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      text += hex;
    }
  }
  text += '"';
  if (bytes.size() > limit) {
    text += "... (" + std::to_string(bytes.size()) + " bytes in all)";
  }
  return text;
}

::testing::AssertionResult same_bytes(const char* actual_expression,
                                      const char* expected_expression,
                                      const std::string& actual,
                                      const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  const auto differs = std::mismatch(
      actual.begin(), actual.begin() + std::min(actual.size(), expected.size()),
      expected.begin());
  const std::size_t at = static_cast<std::size_t>(differs.first - actual.begin());
  return ::testing::AssertionFailure()
         << actual_expression << " and " << expected_expression
         << " differ first at offset " << at << " (" << actual.size() << " and "
         << expected.size() << " bytes)\n"
         << around(actual_expression, actual, at)
         << around(expected_expression, expected, at);
}

::testing::AssertionResult has_text(const char* haystack_expression,
                                    const char* needle_expression,
                                    const std::string& haystack,
                                    const std::string& needle) {
  if (haystack.find(needle) != std::string::npos) return ::testing::AssertionSuccess();
  // The longest start of the needle that occurs, to show where they part.
  std::size_t length = needle.size();
  std::size_t found = std::string::npos;
  while (length > 0 && found == std::string::npos) {
    --length;
    found = haystack.find(needle.substr(0, length));
  }
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << haystack_expression << " lacks " << needle_expression << ":\n  "
          << escaped_bytes(needle) << "\n";
  if (length > 0) {
    failure << "its first " << length << " bytes are at offset " << found
            << ", followed by:\n  " << escaped_bytes(haystack.substr(found + length), 80)
            << "\n";
  }
  return failure << haystack_expression << " (" << haystack.size() << " bytes):\n  "
                 << escaped_bytes(haystack);
}

::testing::AssertionResult lacks_text(const char* haystack_expression,
                                      const char* needle_expression,
                                      const std::string& haystack,
                                      const std::string& needle) {
  const std::size_t found = haystack.find(needle);
  if (found == std::string::npos) return ::testing::AssertionSuccess();
  const std::size_t begin = found > 80 ? found - 80 : 0;
  return ::testing::AssertionFailure()
         << haystack_expression << " holds " << needle_expression << " ("
         << escaped_bytes(needle) << ") at offset " << found << ":\n  "
         << escaped_bytes(haystack.substr(begin, found - begin + needle.size() + 80));
}

}  // namespace bftext
