// One entry of a gettext PO file, as bftext writes and reads it, and the
// fields of the header entry.
#ifndef BFTEXT_TRANSLATION_FILES_PO_ENTRY_H_
#define BFTEXT_TRANSLATION_FILES_PO_ENTRY_H_

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace bftext {

struct PoEntry {
  std::vector<std::string> comments;  // whole comment lines, e.g. "#. text", "#: ref"
  std::vector<std::string> flags;     // of the "#," lines, e.g. "fuzzy", "max-length:27"
  bool has_msgctxt = false;
  std::string msgctxt;  // strings are UTF-8 with their escapes resolved
  std::string msgid;
  std::string msgstr;
  bool plural = false;  // has msgid_plural; msgstr then holds msgstr[0]
  std::string warning;  // of how the translation was read (a workbook's number)

  // Where the entry is in the file, for messages; lines from 1.
  long line = 0;         // its first line (a comment, flag or keyword)
  long msgid_line = 0;   // the msgid keyword
  long msgstr_line = 0;  // the msgstr keyword
  // Where each line of msgstr's strings starts in `msgstr`, in bytes: pairs
  // of (offset, line), in order.
  std::vector<std::pair<std::size_t, long>> msgstr_lines;

  // Empties every field, keeping the strings' and lists' memory for the
  // next entry read into it.
  void clear();
  // True for the header: no msgctxt and an empty msgid.
  bool is_header() const { return !has_msgctxt && msgid.empty(); }
  bool has_flag(const std::string& flag) const;
  // The line of the file that holds byte `offset` of `msgstr`.
  long line_of_msgstr_offset(std::size_t offset) const;
};

// The value of the header field `name` ("Content-Type") in the header's
// msgstr `header`, with surrounding blanks removed; false when it has none.
bool header_field(const std::string& header, const std::string& name, std::string* value);

// The charset named by the header's Content-Type field, e.g. "UTF-8"; empty
// when it names none.
std::string header_charset(const std::string& header);

}  // namespace bftext

#endif  // BFTEXT_TRANSLATION_FILES_PO_ENTRY_H_
