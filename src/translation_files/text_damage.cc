#include "translation_files/text_damage.h"

#include <algorithm>

#include "text/utf8.h"

namespace bftext {
namespace {

struct ControlEscape {
  char byte;
  char letter;
};
// The C escapes that gettext writes and the common PO libraries do not read.
const ControlEscape kControlEscapes[] = {
    {'\a', 'a'}, {'\b', 'b'}, {'\v', 'v'}, {'\f', 'f'}};

// The code point of `text` at `*at`, U+FFFD for a byte that is not UTF-8;
// moves `*at` past it.
char32_t next_code_point(const std::string& text, std::size_t* at) {
  char32_t code_point;
  if (!decode_utf8(text, at, &code_point)) {
    code_point = 0xFFFD;
    ++*at;
  }
  return code_point;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// True for a cell that a spreadsheet would take for a number, a date, a
// time or a percentage: digits with at most the signs and separators those
// are written with, and at least one digit.
bool looks_numeric(const std::string& text) {
  bool digit = false;
  for (char c : text) {
    if (is_digit(c)) {
      digit = true;
    } else if (std::string(" .,/-:+%$E").find(c) == std::string::npos) {
      return false;
    }
  }
  return digit;
}

}  // namespace

bool escape_read_as_text(const std::string& exported, const std::string& got,
                         std::string* escape) {
  auto is_control_escape = [](char c) {
    for (const ControlEscape& control : kControlEscapes) {
      if (c == control.byte) return true;
    }
    return false;
  };
  // Most texts hold none of those bytes.
  if (std::none_of(exported.begin(), exported.end(), is_control_escape)) return false;
  std::string expected;
  std::string first;
  for (char c : exported) {
    bool replaced = false;
    for (const ControlEscape& control : kControlEscapes) {
      if (c != control.byte) continue;
      expected += '\\';
      expected += control.letter;
      if (first.empty()) first = std::string("\\") + control.letter;
      replaced = true;
    }
    if (!replaced) expected += c;
  }
  if (first.empty() || expected != got) return false;
  *escape = first;
  return true;
}

bool letters_lost_as_question_marks(const std::string& exported, const std::string& got,
                                    std::string* lost) {
  if (exported == got) return false;
  // The two texts a code point at a time, which must be as many in both.
  char32_t first = 0;
  std::size_t want_at = 0, have_at = 0;
  while (want_at < exported.size() && have_at < got.size()) {
    const char32_t want = next_code_point(exported, &want_at);
    const char32_t have = next_code_point(got, &have_at);
    if (want == have) continue;
    if (have != '?' || want < 0x80) return false;
    if (first == 0) first = want;
  }
  if (want_at < exported.size() || have_at < got.size()) return false;
  lost->clear();
  append_utf8(first, lost);
  return true;
}

bool question_marks_for_letters(const std::string& original, const std::string& got) {
  auto is_letter = [](char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  };
  auto has_marks = [&](const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '?') continue;
      std::size_t end = i;
      while (end < text.size() && text[end] == '?') ++end;
      const bool word_start = i == 0 || text[i - 1] == ' ' || text[i - 1] == '\n';
      const bool word_end = end == text.size() || text[end] == ' ' || text[end] == '\n';
      if (end - i >= 2 && word_start && word_end) return true;  // a word of '?' only
      if (i > 0 && is_letter(text[i - 1]) && end < text.size() && is_letter(text[end])) {
        return true;  // inside a word
      }
      i = end;
    }
    return false;
  };
  return has_marks(got) && !has_marks(original);
}

bool converted_as_a_cell(const std::string& exported, const std::string& got,
                         std::string* what) {
  if (exported == got || exported.empty()) return false;
  if (exported[0] == '=' && got.find('=') == std::string::npos) {
    *what = "a formula";
  } else if (!looks_numeric(exported) || !looks_numeric(got)) {
    return false;
  } else if (exported.back() == '%' || got.back() == '%') {
    *what = "a percentage";
  } else if (exported[0] == '0' && exported.size() > 1 &&
             exported.find_first_not_of('0') != std::string::npos &&
             got == exported.substr(exported.find_first_not_of('0'))) {
    *what = "a number, dropping its leading zeros";
  } else if (exported.find_first_of("/-.:") != std::string::npos) {
    *what = "a date or a time";
  } else {
    *what = "a number";
  }
  return true;
}

}  // namespace bftext
