// A pull reader of XML held in memory, for the parts of a workbook: elements,
// their attributes and their text, one event at a time, with the nesting
// bounded and no document type (so no entity of its own) taken.
#ifndef BFTEXT_TRANSLATION_FILES_XML_READER_H_
#define BFTEXT_TRANSLATION_FILES_XML_READER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/status.h"

namespace bftext {

struct XmlEvent {
  enum class Kind { kStart, kEnd, kText, kDone };
  Kind kind = Kind::kDone;
  // kStart and kEnd: the element's name without its namespace prefix
  // ("c" of "x:c"); kText: the characters, entities resolved.
  std::string name;
  std::string text;
  std::vector<std::pair<std::string, std::string>>
      attributes;  // kStart; names unprefixed
                   // but for xmlns and xml:

  // The value of attribute `name`, or null.
  const std::string* attribute(std::string_view name) const;
};

class XmlReader {
 public:
  // Reads `xml` (which must outlive the reader); `file_name` names it in
  // messages ("part2.xlsx:xl/worksheets/sheet1.xml").
  XmlReader(const std::string& xml, std::string file_name, std::size_t max_depth = 64);

  // The next event into `*event`: an element's start (an empty element gives
  // its start and end), its end, text between tags (kept as it is, spaces
  // included), or kDone at the end of the document. Fails as damaged, naming
  // the byte, on malformed XML, a document type, elements nested deeper than
  // `max_depth`, more than 256 attributes to an element, or an end tag that
  // does not match.
  Status next(XmlEvent* event);

  // The nesting of elements now open.
  std::size_t depth() const { return open_.size(); }

 private:
  Status damaged(const std::string& what) const;
  Status resolve(std::string_view raw, std::string* out) const;
  Status read_tag(XmlEvent* event);

  const std::string& xml_;
  const std::string file_name_;
  const std::size_t max_depth_;
  std::size_t at_ = 0;
  std::vector<std::string> open_;  // the names of the open elements, with prefixes
  bool pending_end_ = false;       // an empty element's end is still to be given
  std::string pending_name_;
  bool root_seen_ = false;
};

}  // namespace bftext

#endif  // BFTEXT_TRANSLATION_FILES_XML_READER_H_
