// XML by hand: the XML libraries that build for Linux and both MinGW targets
// from Debian's packages (Boost.PropertyTree's parser) build a whole tree and
// bound neither nesting nor size, and workbooks use a small subset (no
// document type, no entities of their own, UTF-8).
#include "translation_files/xml_reader.h"

#include <algorithm>

#include "text/utf8.h"

namespace bftext {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool is_name_char(char c) {
  return !is_space(c) && c != '>' && c != '/' && c != '=' && c != '<' && c != '"' &&
         c != '\'' && c != '\0';
}

// True when `text` holds `prefix` at `at`.
bool holds_at(std::string_view text, std::size_t at, std::string_view prefix) {
  return text.substr(at, prefix.size()) == prefix;
}

std::string_view without_prefix(std::string_view name) {
  const std::size_t colon = name.find(':');
  if (colon == std::string_view::npos) return name;
  if (holds_at(name, 0, "xmlns:") || holds_at(name, 0, "xml:")) return name;
  return name.substr(colon + 1);
}

}  // namespace

const std::string* XmlEvent::attribute(std::string_view name) const {
  for (const auto& attribute : attributes) {
    if (attribute.first == name) return &attribute.second;
  }
  return nullptr;
}

XmlReader::XmlReader(const std::string& xml, std::string file_name, std::size_t max_depth)
    : xml_(xml), file_name_(std::move(file_name)), max_depth_(max_depth) {}

Status XmlReader::damaged(const std::string& what) const {
  return Status::damaged(file_name_ + ": byte " + std::to_string(at_) + ": " + what);
}

Status XmlReader::resolve(std::string_view raw, std::string* out) const {
  // Most text holds neither an entity nor a CR: taken as it is.
  if (std::none_of(raw.begin(), raw.end(),
                   [](char c) { return c == '&' || c == '\r'; })) {
    out->assign(raw);
    return Status();
  }
  out->clear();
  out->reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r') {  // line ends are read as LF, as XML requires
      out->push_back('\n');
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
      continue;
    }
    if (raw[i] != '&') {
      out->push_back(raw[i]);
      continue;
    }
    const std::size_t end = raw.find(';', i);
    if (end == std::string_view::npos || end - i > 12)
      return damaged("an '&' without its ';'");
    const std::string_view name = raw.substr(i + 1, end - i - 1);
    if (name == "lt") {
      out->push_back('<');
    } else if (name == "gt") {
      out->push_back('>');
    } else if (name == "amp") {
      out->push_back('&');
    } else if (name == "quot") {
      out->push_back('"');
    } else if (name == "apos") {
      out->push_back('\'');
    } else if (name.size() >= 2 && name[0] == '#') {
      const bool hex = name[1] == 'x';
      std::uint32_t code = 0;
      const std::string_view digits = name.substr(hex ? 2 : 1);
      if (digits.empty()) return damaged("an empty character reference");
      for (char c : digits) {
        int digit = c >= '0' && c <= '9'          ? c - '0'
                    : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                  : -1;
        if (digit < 0) return damaged("a malformed character reference");
        code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        if (code > 0x10FFFF) return damaged("a character reference past U+10FFFF");
      }
      if (code == 0 || (code >= 0xD800 && code <= 0xDFFF)) {
        return damaged("a character reference to no character");
      }
      append_utf8(code, out);
    } else {
      return damaged("an unknown entity &" + std::string(name) + ";");
    }
    i = end;
  }
  return Status();
}

Status XmlReader::read_tag(XmlEvent* event) {
  // at_ is past '<'.
  if (xml_[at_] == '/') {
    ++at_;
    const std::size_t start = at_;
    while (at_ < xml_.size() && is_name_char(xml_[at_])) ++at_;
    const std::string_view name = std::string_view(xml_).substr(start, at_ - start);
    while (at_ < xml_.size() && is_space(xml_[at_])) ++at_;
    if (at_ >= xml_.size() || xml_[at_] != '>')
      return damaged("an end tag without its '>'");
    ++at_;
    if (open_.empty() || open_.back() != name) {
      return damaged("</" + std::string(name) + "> ends no element open");
    }
    open_.pop_back();
    event->kind = XmlEvent::Kind::kEnd;
    event->name.assign(without_prefix(name));
    return Status();
  }
  const std::size_t start = at_;
  while (at_ < xml_.size() && is_name_char(xml_[at_])) ++at_;
  if (at_ == start) return damaged("a '<' that starts no tag");
  if (root_seen_ && open_.empty())
    return damaged("a second element after the document's");
  const std::string_view name = std::string_view(xml_).substr(start, at_ - start);
  event->kind = XmlEvent::Kind::kStart;
  event->name.assign(without_prefix(name));
  for (;;) {
    const std::size_t before = at_;
    while (at_ < xml_.size() && is_space(xml_[at_])) ++at_;
    if (at_ >= xml_.size()) return damaged("a tag without its '>'");
    if (xml_[at_] == '>' || xml_[at_] == '/') break;
    if (at_ == before) return damaged("no space between attributes");
    const std::size_t name_start = at_;
    while (at_ < xml_.size() && is_name_char(xml_[at_])) ++at_;
    const std::string_view attribute =
        std::string_view(xml_).substr(name_start, at_ - name_start);
    while (at_ < xml_.size() && is_space(xml_[at_])) ++at_;
    if (attribute.empty() || at_ + 1 >= xml_.size() || xml_[at_] != '=') {
      return damaged("a malformed attribute");
    }
    ++at_;
    while (at_ < xml_.size() && is_space(xml_[at_])) ++at_;
    if (at_ >= xml_.size() || (xml_[at_] != '"' && xml_[at_] != '\'')) {
      return damaged("an attribute value without quotes");
    }
    const char quote = xml_[at_++];
    const std::size_t end = xml_.find(quote, at_);
    if (end == std::string::npos) return damaged("an attribute value without its end");
    const std::string_view raw = std::string_view(xml_).substr(at_, end - at_);
    if (raw.find('<') != std::string_view::npos)
      return damaged("a '<' in an attribute value");
    if (event->attributes.size() == 256) return damaged("more than 256 attributes");
    std::string value;
    Status status = resolve(raw, &value);
    if (!status.ok()) return status;
    event->attributes.emplace_back(std::string(without_prefix(attribute)),
                                   std::move(value));
    at_ = end + 1;
  }
  root_seen_ = true;
  if (xml_[at_] == '/') {
    if (at_ + 1 >= xml_.size() || xml_[at_ + 1] != '>')
      return damaged("a '/' inside a tag");
    at_ += 2;
    pending_end_ = true;
    pending_name_ = event->name;
    return Status();
  }
  ++at_;
  if (open_.size() == max_depth_) {
    return damaged("elements nested more than " + std::to_string(max_depth_) + " deep");
  }
  open_.emplace_back(name);
  return Status();
}

Status XmlReader::next(XmlEvent* event) {
  event->name.clear();
  event->text.clear();
  event->attributes.clear();
  if (pending_end_) {
    pending_end_ = false;
    event->kind = XmlEvent::Kind::kEnd;
    event->name = pending_name_;
    return Status();
  }
  for (;;) {
    if (at_ >= xml_.size()) {
      if (!open_.empty())
        return damaged("the document ends inside <" + open_.back() + ">");
      if (!root_seen_) return damaged("no element");
      event->kind = XmlEvent::Kind::kDone;
      return Status();
    }
    if (xml_[at_] != '<') {
      const std::size_t end = std::min(xml_.find('<', at_), xml_.size());
      const std::string_view raw = std::string_view(xml_).substr(at_, end - at_);
      if (open_.empty()) {
        for (char c : raw) {
          if (!is_space(c)) return damaged("text outside the document's element");
        }
        at_ = end;
        continue;
      }
      Status status = resolve(raw, &event->text);
      if (!status.ok()) return status;
      at_ = end;
      event->kind = XmlEvent::Kind::kText;
      return Status();
    }
    // Comments, declarations and CDATA sections: '<' with '!' or '?'.
    const char after = at_ + 1 < xml_.size() ? xml_[at_ + 1] : '\0';
    if (after == '!' || after == '?') {
      if (holds_at(xml_, at_, "<!--")) {
        const std::size_t end = xml_.find("-->", at_ + 4);
        if (end == std::string::npos) return damaged("a comment without its end");
        at_ = end + 3;
        continue;
      }
      if (holds_at(xml_, at_, "<?")) {
        const std::size_t end = xml_.find("?>", at_ + 2);
        if (end == std::string::npos) return damaged("a declaration without its end");
        at_ = end + 2;
        continue;
      }
      if (holds_at(xml_, at_, "<![CDATA[")) {
        const std::size_t end = xml_.find("]]>", at_ + 9);
        if (end == std::string::npos) return damaged("a CDATA section without its end");
        if (open_.empty())
          return damaged("a CDATA section outside the document's element");
        event->text = xml_.substr(at_ + 9, end - at_ - 9);
        at_ = end + 3;
        event->kind = XmlEvent::Kind::kText;
        return Status();
      }
      if (holds_at(xml_, at_, "<!")) {
        return damaged("a document type or declaration, which workbooks never hold");
      }
    }
    ++at_;
    if (at_ >= xml_.size()) return damaged("a '<' at the end");
    return read_tag(event);
  }
}

}  // namespace bftext
