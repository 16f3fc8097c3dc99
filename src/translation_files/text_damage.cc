#include "translation_files/text_damage.h"

#include <vector>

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

std::vector<char32_t> code_points(const std::string& text) {
  std::vector<char32_t> points;
  std::size_t at = 0;
  char32_t code_point;
  while (at < text.size()) {
    if (!decode_utf8(text, &at, &code_point)) {
      code_point = 0xFFFD;
      ++at;
    }
    points.push_back(code_point);
  }
  return points;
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
  const std::vector<char32_t> want = code_points(exported), have = code_points(got);
  if (want.size() != have.size() || exported == got) return false;
  char32_t first = 0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (want[i] == have[i]) continue;
    if (have[i] != '?' || want[i] < 0x80) return false;
    if (first == 0) first = want[i];
  }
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
