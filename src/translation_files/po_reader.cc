#include "translation_files/po_reader.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "text/excerpt.h"
#include "text/utf8.h"

namespace bftext {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Comment lines, flags and string lines kept per entry at the most: a real
// entry has a handful, and a hostile file cannot make them cost memory
// without bound. Those past it are read and dropped; a message about a
// string line past it names the last line kept.
constexpr std::size_t kMaxKeptLines = 256;

class PoParser {
 public:
  PoParser(const std::string& file_name, const PoEntryVisitor& visit)
      : file_name_(file_name), visit_(visit) {}

  Status parse(std::string_view bytes) {
    std::size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (start < bytes.size()) {
      std::size_t end = bytes.find('\n', start);
      if (end == std::string_view::npos) end = bytes.size();
      std::string_view line = bytes.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++line_number_;
      Status status = parse_line(line);
      if (!status.ok()) return status;
      start = end + 1;
    }
    return finish_entry();
  }

 private:
  enum class Field { kNone, kMsgctxt, kMsgid, kMsgidPlural, kMsgstr, kOtherMsgstr };

  Status error(long line, const std::string& what) const {
    return Status::error(file_name_ + ":" + std::to_string(line) + ": " + what);
  }

  Status parse_line(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && is_blank(line[at])) ++at;
    if (at == line.size()) return Status();
    if (line[at] == '#') return parse_comment(line.substr(at));
    if (line[at] == '"') return parse_continuation(line, at);
    return parse_keyword(line, at);
  }

  Status parse_comment(std::string_view comment) {
    // A comment after a complete entry begins the next one.
    if (seen_msgstr_) {
      Status status = finish_entry();
      if (!status.ok()) return status;
    }
    if (comment.compare(0, 2, "#~") == 0) return Status();  // obsolete
    if (entry_.line == 0) entry_.line = line_number_;
    if (comment.compare(0, 2, "#,") == 0) {
      std::size_t start = 2;
      while (start <= comment.size()) {
        std::size_t end = comment.find(',', start);
        if (end == std::string::npos) end = comment.size();
        std::size_t begin = start, stop = end;
        while (begin < stop && std::isspace(static_cast<unsigned char>(comment[begin])))
          ++begin;
        while (stop > begin &&
               std::isspace(static_cast<unsigned char>(comment[stop - 1])))
          --stop;
        if (stop > begin) keep_flag(comment.substr(begin, stop - begin));
        start = end + 1;
      }
    } else {
      if (entry_.comments.size() < kMaxKeptLines) keep_line(comment, &entry_.comments);
    }
    return Status();
  }

  // Keeps at most kMaxKeptLines flags, but always "fuzzy": a translation
  // marked for review must never pass for a finished one.
  void keep_flag(std::string_view flag) {
    std::vector<std::string>& flags = entry_.flags;
    if (flags.size() < kMaxKeptLines) {
      keep_line(flag, &flags);
    } else if (flag == "fuzzy" &&
               std::find(flags.begin(), flags.end(), flag) == flags.end()) {
      keep_line(flag, &flags);
    }
  }

  // Appends `text` to `*lines` in a string of an earlier entry's, when there
  // is one: a few comments and flags an entry cost a malloc and a free each
  // otherwise, more than reading them.
  void keep_line(std::string_view text, std::vector<std::string>* lines) {
    if (spare_lines_.empty()) {
      lines->emplace_back(text);
      return;
    }
    lines->push_back(std::move(spare_lines_.back()));
    spare_lines_.pop_back();
    lines->back().clear();
    lines->back().append(text.data(), text.size());
  }

  // Moves the strings of `*lines` to the spare ones, emptying it.
  void recycle(std::vector<std::string>* lines) {
    for (std::string& line : *lines) spare_lines_.push_back(std::move(line));
    lines->clear();
  }

  Status parse_continuation(std::string_view line, std::size_t at) {
    if (field_ == Field::kNone)
      return error(line_number_, "a string with no keyword before it");
    return parse_string(line, at, field_string());
  }

  // Sets `*field` to the field that `keyword` begins; false when it is no PO
  // keyword.
  static bool keyword_field(std::string_view keyword, Field* field) {
    if (keyword == "msgctxt") {
      *field = Field::kMsgctxt;
    } else if (keyword == "msgid") {
      *field = Field::kMsgid;
    } else if (keyword == "msgid_plural") {
      *field = Field::kMsgidPlural;
    } else if (keyword == "msgstr") {
      *field = Field::kMsgstr;
    } else if (keyword.compare(0, 7, "msgstr[") == 0 && keyword.back() == ']') {
      *field = keyword == "msgstr[0]" ? Field::kMsgstr : Field::kOtherMsgstr;
    } else {
      return false;
    }
    return true;
  }

  Status parse_keyword(std::string_view line, std::size_t at) {
    std::size_t end = at;
    while (end < line.size() && !is_blank(line[end]) && line[end] != '"') ++end;
    const std::string_view keyword = line.substr(at, end - at);
    Field field;
    if (!keyword_field(keyword, &field)) {
      return error(line_number_, excerpt(keyword) + " is no PO keyword");
    }
    if ((field == Field::kMsgctxt || field == Field::kMsgid) && seen_msgstr_) {
      Status status = finish_entry();
      if (!status.ok()) return status;
    }
    if (entry_.line == 0) entry_.line = line_number_;
    Status status = begin_field(field, keyword);
    if (!status.ok()) return status;
    field_ = field;

    while (end < line.size() && is_blank(line[end])) ++end;
    if (end == line.size() || line[end] != '"') {
      return error(line_number_,
                   "a string in quotes expected after " + std::string(keyword));
    }
    return parse_continuation(line, end);
  }

  // Checks that `field`, begun by `keyword`, may come where it stands in the
  // entry, and notes that it has come.
  Status begin_field(Field field, std::string_view keyword) {
    switch (field) {
      case Field::kMsgctxt:
        if (entry_.has_msgctxt || seen_msgid_) {
          return error(line_number_, "msgctxt where msgstr is missing before it");
        }
        entry_.has_msgctxt = true;
        break;
      case Field::kMsgid:
        if (seen_msgid_)
          return error(line_number_, "msgid where msgstr is missing before it");
        seen_msgid_ = true;
        entry_.msgid_line = line_number_;
        break;
      case Field::kMsgidPlural:
        if (!seen_msgid_ || entry_.plural || seen_msgstr_) {
          return error(line_number_, "msgid_plural not right after a msgid");
        }
        entry_.plural = true;
        break;
      case Field::kMsgstr:
        if (!seen_msgid_ || seen_msgstr_) {
          return error(line_number_, std::string(keyword) + " without a msgid before it");
        }
        if (entry_.plural != (keyword != "msgstr")) {
          return error(line_number_,
                       entry_.plural ? "msgstr[0] expected after msgid_plural"
                                     : std::string(keyword) + " without msgid_plural");
        }
        seen_msgstr_ = true;
        entry_.msgstr_line = line_number_;
        break;
      case Field::kOtherMsgstr:
        if (!entry_.plural || !seen_msgstr_) {
          return error(line_number_, std::string(keyword) + " before msgstr[0]");
        }
        break;
      case Field::kNone:
        break;
    }
    return Status();
  }

  // The string that the current field's strings are appended to, noting
  // where each line of msgstr starts.
  std::string* field_string() {
    switch (field_) {
      case Field::kMsgctxt:
        return &entry_.msgctxt;
      case Field::kMsgid:
        return &entry_.msgid;
      case Field::kMsgstr:
        if (entry_.msgstr_lines.size() < kMaxKeptLines) {
          entry_.msgstr_lines.emplace_back(entry_.msgstr.size(), line_number_);
        }
        return &entry_.msgstr;
      default:
        // The plural forms, which bftext does not use.
        unused_.clear();
        return &unused_;
    }
  }

  // Appends the string literal that starts with the quote at `line[at]` to
  // `*value`; only blanks may follow it.
  Status parse_string(std::string_view line, std::size_t at, std::string* value) {
    std::size_t i = at + 1;
    for (;;) {
      // The characters up to the next quote or escape, as they are.
      std::size_t plain_end = i;
      while (plain_end < line.size() && line[plain_end] != '"' &&
             line[plain_end] != '\\') {
        past_ascii_ |= static_cast<unsigned char>(line[plain_end]) >= 0x80;
        ++plain_end;
      }
      if (plain_end == line.size())
        return error(line_number_, "a string without its closing quote");
      value->append(line.data() + i, plain_end - i);
      i = plain_end;
      char c = line[i++];
      if (c == '"') break;
      Status status = parse_escape(line, &i, value);
      if (!status.ok()) return status;
    }
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i < line.size()) return error(line_number_, "text after the closing quote");
    return Status();
  }

  // Sets `*byte` to what the one-letter escape `escape` stands for; false
  // when it is none.
  static bool simple_escape(char escape, char* byte) {
    switch (escape) {
      case 'n':
        *byte = '\n';
        return true;
      case 't':
        *byte = '\t';
        return true;
      case 'r':
        *byte = '\r';
        return true;
      case 'a':
        *byte = '\a';
        return true;
      case 'b':
        *byte = '\b';
        return true;
      case 'f':
        *byte = '\f';
        return true;
      case 'v':
        *byte = '\v';
        return true;
      case '\\':
      case '"':
      case '\'':
      case '?':
        *byte = escape;
        return true;
      default:
        return false;
    }
  }

  // Reads the escape after a backslash, from `line[*i]` on, into `*value`,
  // and moves `*i` past it.
  Status parse_escape(std::string_view line, std::size_t* i, std::string* value) {
    if (*i >= line.size())
      return error(line_number_, "a string without its closing quote");
    char escape = line[(*i)++];
    char byte = 0;
    if (simple_escape(escape, &byte)) {
      *value += byte;
      return Status();
    }
    if (escape == 'x') {
      int digits = 0, hex = 0;
      while (*i < line.size() && hex_value(line[*i]) >= 0 && hex <= 0xFF) {
        hex = hex * 16 + hex_value(line[(*i)++]);
        ++digits;
      }
      if (digits == 0 || hex > 0xFF) {
        return error(line_number_, "a \\x escape that is not one byte");
      }
      *value += static_cast<char>(hex);
      past_ascii_ |= hex >= 0x80;
      return Status();
    }
    if (escape >= '0' && escape <= '7') {
      int octal = escape - '0';
      for (int k = 0; k < 2 && *i < line.size() && line[*i] >= '0' && line[*i] <= '7';
           ++k) {
        octal = octal * 8 + (line[(*i)++] - '0');
      }
      if (octal > 0xFF) return error(line_number_, "an octal escape past \\377");
      *value += static_cast<char>(octal);
      past_ascii_ |= octal >= 0x80;
      return Status();
    }
    return error(line_number_, std::string("unknown escape '\\") + escape + "'");
  }

  // Hands the entry read so far, checked, to the visitor.
  Status finish_entry() {
    if (seen_msgid_ && !seen_msgstr_) {
      return error(entry_.msgid_line, "msgid without its msgstr");
    }
    if (entry_.has_msgctxt && !seen_msgid_)
      return error(entry_.line, "msgctxt without msgid");
    Status status;
    if (seen_msgid_) status = check_encoding(entry_);
    if (status.ok() && seen_msgid_) status = visit_(entry_);
    // Comments with no entry after them, at the end of the file, go.
    recycle(&entry_.comments);
    recycle(&entry_.flags);
    entry_.clear();
    seen_msgid_ = seen_msgstr_ = past_ascii_ = false;
    field_ = Field::kNone;
    return status;
  }

  Status check_encoding(const PoEntry& entry) const {
    if (entry.is_header()) {
      std::string charset = header_charset(entry.msgstr);
      for (char& c : charset)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (!charset.empty() && charset != "utf-8" && charset != "utf8") {
        return error(entry.msgstr_line, "the header gives the charset " +
                                            excerpt(header_charset(entry.msgstr)) +
                                            "; bftext reads PO files in UTF-8 only "
                                            "('msgconv -t UTF-8 " +
                                            file_name_ + " -o " + file_name_ +
                                            "' converts it)");
      }
    }
    // Strings of ASCII bytes are UTF-8 as they are.
    if (!past_ascii_) return Status();
    if (!is_utf8(entry.msgctxt) || !is_utf8(entry.msgid)) {
      return error(entry.line, "bytes that are not UTF-8");
    }
    if (is_utf8(entry.msgstr)) return Status();
    std::size_t at = 0;
    char32_t ignored;
    while (at < entry.msgstr.size() && decode_utf8(entry.msgstr, &at, &ignored)) {
    }
    return error(entry.line_of_msgstr_offset(at), "bytes that are not UTF-8");
  }

  const std::string& file_name_;
  const PoEntryVisitor& visit_;
  long line_number_ = 0;
  PoEntry entry_;
  std::string unused_;                    // the strings of the plural forms
  std::vector<std::string> spare_lines_;  // see keep_line()
  // A string of the entry holds a byte past ASCII, which only then is
  // decoded as UTF-8: noted as the strings are read.
  bool past_ascii_ = false;
  bool seen_msgid_ = false;
  bool seen_msgstr_ = false;
  Field field_ = Field::kNone;
};

}  // namespace

Status read_po_entries(const std::string& bytes, const std::string& file_name,
                       const PoEntryVisitor& visit) {
  return PoParser(file_name, visit).parse(bytes);
}

Status parse_po(const std::string& bytes, const std::string& file_name,
                std::vector<PoEntry>* entries) {
  entries->clear();
  return read_po_entries(bytes, file_name, [&](PoEntry& entry) {
    entries->push_back(std::move(entry));
    return Status();
  });
}

}  // namespace bftext
