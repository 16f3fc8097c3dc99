#include "translation_files/csv_file.h"

#include <algorithm>

#include "text/excerpt.h"
#include "text/utf8.h"
#include "translation_files/pair_text.h"

namespace bftext {
namespace {

const char kColumns[][12] = {"slot", "limit", "original", "translation"};

// Appends `text` in quotes to `*out`, each quote in it doubled.
void append_quoted(const std::string& text, std::string* out) {
  *out += '"';
  for (std::size_t begin = 0; begin <= text.size();) {
    const std::size_t quote = std::min(text.find('"', begin), text.size());
    out->append(text, begin, quote - begin);
    if (quote == text.size()) break;
    *out += "\"\"";
    begin = quote + 1;
  }
  *out += '"';
}

// One field of a row as read, and the line it began on.
struct Field {
  std::string text;
  long line = 0;
};

class CsvReader {
 public:
  CsvReader(std::string_view text, const std::string& file_name)
      : text_(text), file_name_(file_name) {}

  Status error(long line, const std::string& what) const {
    return Status::error(file_name_ + ":" + std::to_string(line) + ": " + what);
  }

  // The separator that splits the first row into the most fields.
  void choose_separator() {
    std::size_t best = 0;
    for (char candidate : {',', ';', '\t'}) {
      std::size_t count = 0;
      bool in_quotes = false;
      for (std::size_t i = 0; i < text_.size() && (in_quotes || text_[i] != '\n'); ++i) {
        if (text_[i] == '"') in_quotes = !in_quotes;
        if (!in_quotes && text_[i] == candidate) ++count;
      }
      if (count > best) {
        best = count;
        separator_ = candidate;
      }
    }
  }

  bool at_end() const { return at_ >= text_.size(); }
  char separator() const { return separator_; }
  long line() const { return line_; }

  // Reads the next row into `*row`. Fails on a row of more than
  // `max_fields` fields, quoting the first one past them.
  Status next_row(std::size_t max_fields, std::vector<Field>* row) {
    row->clear();
    for (;;) {
      if (row->size() == max_fields) return too_many_fields(max_fields, row->front());
      Field field;
      field.line = line_;
      if (at_ < text_.size() && text_[at_] == '"') {
        ++at_;
        // As much as the field can hold up to the next quote, at once: a
        // field that never closes costs its bytes, not twice as many.
        const std::size_t quote = text_.find('"', at_);
        field.text.reserve((quote == std::string_view::npos ? text_.size() : quote) -
                           at_);
        for (;;) {
          if (at_ >= text_.size())
            return error(field.line, "a field without its closing quote");
          char c = text_[at_++];
          if (c == '"') {
            if (at_ < text_.size() && text_[at_] == '"') {
              field.text += '"';
              ++at_;
              continue;
            }
            break;
          }
          if (c == '\r' && at_ < text_.size() && text_[at_] == '\n') continue;
          if (c == '\n') ++line_;
          field.text += c;
        }
        while (at_ < text_.size() && text_[at_] == ' ') ++at_;
      } else {
        std::size_t end = at_;
        while (
            end < text_.size() && text_[end] != separator_ && text_[end] != '\n' &&
            !(text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n')) {
          ++end;
        }
        field.text.assign(text_.substr(at_, end - at_));
        at_ = end;
      }
      row->push_back(std::move(field));
      if (at_ >= text_.size()) return Status();
      if (text_[at_] == separator_) {
        ++at_;
        continue;
      }
      if (text_[at_] == '\r') ++at_;
      if (at_ < text_.size() && text_[at_] == '\n') {
        ++at_;
        ++line_;
        return Status();
      }
      return error(line_, "text after a closing quote: " +
                              excerpt(std::string_view(text_).substr(at_, 40)));
    }
  }

 private:
  // The fault of a row that holds a field past `max_fields`, which starts at
  // `at_`; `first` is the row's first field.
  Status too_many_fields(std::size_t max_fields, const Field& first) {
    std::size_t end = at_;
    while (end < text_.size() && end - at_ < 400 && text_[end] != '\n' &&
           text_[end] != '\r' && (text_[end] != separator_ || text_[at_] == '"')) {
      ++end;
    }
    const std::string extra = excerpt(std::string_view(text_).substr(at_, end - at_));
    if (first.line == 1) {
      return error(1, "more than " + std::to_string(max_fields) +
                          " columns in the first row; it names the columns, as "
                          "'bftext export --csv' writes them");
    }
    return error(first.line,
                 "a row with more fields than the first row names (" +
                     std::to_string(max_fields) + "), the first one past them " + extra +
                     ": a separator in a text without quotes around it? Nothing "
                     "of the row is taken");
  }

  const std::string_view text_;
  const std::string& file_name_;
  char separator_ = ',';
  std::size_t at_ = 0;
  long line_ = 1;
};

// `text` in lower case, without the blanks around it nor a byte order mark
// before it (a spreadsheet that read the file's mark as text keeps it in the
// first cell).
std::string lower(std::string text) {
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  std::size_t first = text.find_first_not_of(" \t");
  std::size_t last = text.find_last_not_of(" \t");
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

bool has_byte_order_mark(const std::string& bytes) {
  return bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
}

// True unless most characters above ASCII of `text` (well-formed UTF-8) are
// in none of bftext's code pages: a file saved as UTF-8 holds few such (each
// refused on import), while text in a code page that merely looks like UTF-8
// ("\xCD\xB3", "Ні" in 1251, reads as U+0373) spells characters from all over
// Unicode. A doubt goes to UTF-8: read so, a wrong character is refused,
// while UTF-8 read in a code page would pass as other letters.
bool reads_as_utf8(std::string_view text) {
  const CodePage* pages[] = {find_code_page(1250), find_code_page(1251),
                             find_code_page(1252)};
  std::size_t at = 0, known = 0, foreign = 0;
  char32_t code_point = 0;
  char byte = 0;
  while (at < text.size() && decode_utf8(text, &at, &code_point)) {
    if (code_point < 0x80) continue;
    bool held = false;
    for (const CodePage* page : pages)
      held = held || unicode_to_byte(*page, code_point, &byte);
    ++(held ? known : foreign);
  }
  return foreign <= known;
}

// The characters of a CSV file as UTF-8, without a byte order mark, read as
// `charset` says: `bytes` themselves when they are UTF-8, else `*converted`
// (so that a file in UTF-8 is never copied).
std::string_view csv_text_as_utf8(const std::string& bytes, const CodePage& code_page,
                                  CsvCharset charset, std::string* converted) {
  const bool mark = has_byte_order_mark(bytes);
  const std::string_view text = std::string_view(bytes).substr(mark ? 3 : 0);
  if (charset != CsvCharset::kCodePage && is_utf8(text) &&
      (charset == CsvCharset::kUtf8 || mark || reads_as_utf8(text))) {
    return text;
  }
  converted->reserve(text.size() + text.size() / 2);
  for (char c : text) {
    append_utf8(byte_to_unicode(code_page, static_cast<unsigned char>(c)), converted);
  }
  return *converted;
}

// Sets `column_of[k]` to the column of the first row named kColumns[k], -1
// when none is. Fails unless the slot, original and translation are named.
Status find_columns(CsvReader& reader, int column_of[4], std::size_t* columns) {
  std::vector<Field> row;
  Status status = reader.next_row(kMaxCsvColumns, &row);
  if (!status.ok()) return status;
  *columns = row.size();
  for (std::size_t i = 0; i < row.size(); ++i) {
    for (int k = 0; k < 4; ++k) {
      if (lower(row[i].text) == kColumns[k] && column_of[k] < 0) {
        column_of[k] = static_cast<int>(i);
      }
    }
  }
  if (column_of[0] < 0 || column_of[2] < 0 || column_of[3] < 0) {
    std::string found;  // its first cells, quoted as one
    for (std::size_t i = 0; i < row.size() && found.size() < 4 * kExcerptCharacters;
         ++i) {
      if (i > 0) found += reader.separator();
      found += row[i].text.substr(0, 4 * kExcerptCharacters);
    }
    return reader.error(1,
                        "the first row must name the columns slot, original and "
                        "translation (as 'bftext export --csv' writes them), not " +
                            excerpt(found));
  }
  return Status();
}

// The entry of the CSV row `row`, whose columns are at `column_of`; the
// texts are moved out of `*row`, so that a long one is never held twice.
PoEntry row_entry(std::vector<Field>* row_fields, const int column_of[4]) {
  std::vector<Field>& row = *row_fields;
  PoEntry entry;
  Field& translation = row[static_cast<std::size_t>(column_of[3])];
  entry.line = row[0].line;
  entry.has_msgctxt = true;
  entry.msgctxt = lower(row[static_cast<std::size_t>(column_of[0])].text);
  entry.msgid = std::move(row[static_cast<std::size_t>(column_of[2])].text);
  entry.msgid_line = row[static_cast<std::size_t>(column_of[2])].line;
  entry.msgstr = std::move(translation.text);
  entry.msgstr_line = translation.line;
  entry.msgstr_lines.emplace_back(0, translation.line);
  for (std::size_t i = 0; i < entry.msgstr.size(); ++i) {
    if (entry.msgstr[i] == '\n') {
      entry.msgstr_lines.emplace_back(i + 1, entry.msgstr_lines.back().second + 1);
    }
  }
  return entry;
}

}  // namespace

std::string export_csv(const SlotList& list, const CodePage& code_page) {
  std::string csv = "\xEF\xBB\xBF";
  csv += std::string(kColumns[0]) + "," + kColumns[1] + "," + kColumns[2] + "," +
         kColumns[3] + "\r\n";
  for (const Slot& slot : list.slots) {
    if (slot.length == 0 || slot.original.empty()) continue;
    csv.append(slot.id()).append(1, ',');
    csv.append(std::to_string(slot.length > 0 ? slot.length - 1 : 0)).append(1, ',');
    append_quoted(pair_text_to_po(slot.original, code_page), &csv);
    csv += ',';
    append_quoted(pair_text_to_po(slot.replacement, code_page), &csv);
    csv += "\r\n";
  }
  return csv;
}

bool csv_may_be_in_code_page(const std::string& bytes) {
  return !has_byte_order_mark(bytes) && is_utf8(bytes);
}

Status read_csv_entries(const std::string& bytes, const std::string& file_name,
                        const CodePage& code_page, const PoEntryVisitor& visit,
                        CsvCharset charset) {
  std::string converted;
  const std::string_view text = csv_text_as_utf8(bytes, code_page, charset, &converted);
  CsvReader reader(text, file_name);
  reader.choose_separator();
  int column_of[4] = {-1, -1, -1, -1};
  std::size_t columns = 0;
  Status status = find_columns(reader, column_of, &columns);
  if (!status.ok()) return status;
  std::vector<Field> row;
  while (!reader.at_end()) {
    status = reader.next_row(columns, &row);
    if (!status.ok()) return status;
    bool empty = true;
    for (const Field& field : row) empty = empty && field.text.empty();
    if (empty) continue;  // a blank row, as spreadsheets leave at the end
    for (int k : {0, 2, 3}) {
      if (column_of[k] >= static_cast<int>(row.size())) {
        return reader.error(row[0].line,
                            "a row without its " + std::string(kColumns[k]) + " column");
      }
    }
    PoEntry entry = row_entry(&row, column_of);
    status = visit(entry);
    if (!status.ok()) return status;
  }
  return Status();
}

}  // namespace bftext
