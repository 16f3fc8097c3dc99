#include "translation_files/po_entry.h"

#include <algorithm>
#include <cctype>

namespace bftext {
namespace {

std::string trim(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

bool equal_ignoring_case(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

void PoEntry::clear() {
  comments.clear();
  flags.clear();
  has_msgctxt = false;
  msgctxt.clear();
  msgid.clear();
  msgstr.clear();
  plural = false;
  warning.clear();
  line = msgid_line = msgstr_line = 0;
  msgstr_lines.clear();
}

bool PoEntry::has_flag(const std::string& flag) const {
  return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

long PoEntry::line_of_msgstr_offset(std::size_t offset) const {
  long line = msgstr_line;
  for (const auto& start : msgstr_lines) {
    if (start.first > offset) break;
    line = start.second;
  }
  return line;
}

bool header_field(const std::string& header, const std::string& name,
                  std::string* value) {
  std::size_t start = 0;
  while (start < header.size()) {
    std::size_t end = header.find('\n', start);
    if (end == std::string::npos) end = header.size();
    std::string line = header.substr(start, end - start);
    std::size_t colon = line.find(':');
    if (colon != std::string::npos &&
        equal_ignoring_case(trim(line.substr(0, colon)), name)) {
      *value = trim(line.substr(colon + 1));
      return true;
    }
    start = end + 1;
  }
  return false;
}

std::string header_charset(const std::string& header) {
  std::string content_type;
  if (!header_field(header, "Content-Type", &content_type)) return "";
  std::string lower = content_type;
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::size_t at = lower.find("charset=");
  if (at == std::string::npos) return "";
  std::string charset = content_type.substr(at + 8);
  std::size_t end = charset.find_first_of("; \t");
  return trim(charset.substr(0, end));
}

}  // namespace bftext
