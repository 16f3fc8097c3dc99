#include "translation_files/workbook.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "io/zip_reader.h"
#include "io/zip_writer.h"
#include "text/excerpt.h"
#include "text/utf8.h"
#include "translation_files/pair_text.h"
#include "translation_files/xml_reader.h"

namespace bftext {

// Names compared as views: no length counted at run time.
using namespace std::string_view_literals;

namespace {

const char kColumns[][12] = {"slot", "limit", "original", "translation", "used"};
constexpr int kColumnCount = 5;
constexpr int kMaxColumns = 16384;  // A to XFD, as Excel has them
// A sheet of block 2 holds some 9000 strings; their headers alone take 32
// bytes each, so the count is bounded for memory.
constexpr std::size_t kMaxSharedStrings = 65536;

// The bytes the translation in cell D`row` takes in a slot: LEN counts a
// character of a one-byte code page as its byte; a line break takes two.
std::string used_formula(long row) {
  const std::string cell = "D" + std::to_string(row);
  return "LEN(" + cell + ")+LEN(" + cell + ")-LEN(SUBSTITUTE(" + cell +
         ",CHAR(10),\"\"))";
}

// Appends the character `c` to `*out` as XML text holds it.
void append_xml_escaped(char c, std::string* out) {
  if (c == '&') {
    *out += "&amp;";
  } else if (c == '<') {
    *out += "&lt;";
  } else if (c == '>') {
    *out += "&gt;";
  } else if (c == '"') {
    *out += "&quot;";
  } else {
    *out += c;
  }
}

std::string xml_escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) append_xml_escaped(c, &out);
  return out;
}

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// True when `text` holds "_xHHHH_" at `at`, the escape of a cell's text.
bool escape_at(const std::string& text, std::size_t at) {
  if (at + 7 > text.size() || text[at] != '_' || text[at + 1] != 'x' ||
      text[at + 6] != '_') {
    return false;
  }
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    if (!is_hex(text[i])) return false;
  }
  return true;
}

// Appends a cell's text to `*out` as XML holds it: control characters
// (which XML cannot hold) and a carriage return as "_xHHHH_", and an
// underscore that would read as such an escape as "_x005F_".
void append_cell_text(const std::string& text, std::string* out) {
  char hex[8];
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\n' && c != '\t') || (c == '_' && escape_at(text, i))) {
      std::snprintf(hex, sizeof hex, "_x%04X_", c);
      *out += hex;
    } else {
      append_xml_escaped(text[i], out);
    }
  }
}

// `text` with its "_xHHHH_" escapes resolved.
std::string unescaped(const std::string& text) {
  if (text.find("_x") == std::string::npos) return text;
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (escape_at(text, i)) {
      const std::uint32_t code =
          static_cast<std::uint32_t>(std::stoul(text.substr(i + 2, 4), nullptr, 16));
      if (code >= 0xD800 && code <= 0xDFFF) {
        out += text.substr(i, 7);  // half of a pair: kept as written
      } else {
        append_utf8(code, &out);
      }
      i += 6;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string column_name(int column) {
  std::string name;
  for (int n = column + 1; n > 0; n = (n - 1) / 26) {
    name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
  }
  return name;
}

// Appends the cell `ref` ("C12") of `style` holding the text `text` to `*out`.
void append_inline_string(const std::string& ref, int style, const std::string& text,
                          std::string* out) {
  out->append("<c r=\"").append(ref).append("\" s=\"").append(std::to_string(style));
  out->append("\" t=\"inlineStr\"><is><t xml:space=\"preserve\">");
  append_cell_text(text, out);
  out->append("</t></is></c>");
}

const char kXmlDeclaration[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char kMain[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char kRelationships[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string content_types() {
  return std::string(kXmlDeclaration) +
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/"
         "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
         "ContentType=\"application/"
         "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
         "<Override PartName=\"/xl/styles.xml\" "
         "ContentType=\"application/"
         "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
         "</Types>";
}

std::string package_relationships() {
  return std::string(kXmlDeclaration) +
         "<Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" +
         kRelationships +
         "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
}

std::string workbook_part(const std::string& sheet_name) {
  return std::string(kXmlDeclaration) + "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" +
         kRelationships +
         "\"><bookViews><workbookView activeTab=\"0\"/></bookViews><sheets><sheet "
         "name=\"" +
         xml_escaped(sheet_name) +
         "\" sheetId=\"1\" r:id=\"rId1\"/></sheets><calcPr calcId=\"191029\" "
         "fullCalcOnLoad=\"1\"/></workbook>";
}

std::string workbook_relationships() {
  return std::string(kXmlDeclaration) +
         "<Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" +
         kRelationships +
         "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"" +
         kRelationships + "/styles\" Target=\"styles.xml\"/></Relationships>";
}

// Styles: 0 plain, 1 the header, 2 a locked text (grey), 3 the translation
// (unlocked, Text), 4 a locked number (grey); one red format for a
// translation too long.
std::string styles() {
  return std::string(kXmlDeclaration) + "<styleSheet xmlns=\"" + kMain +
         "\">"
         "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
         "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
         "<fills count=\"3\"><fill><patternFill patternType=\"none\"/></fill>"
         "<fill><patternFill patternType=\"gray125\"/></fill>"
         "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFE7E6E6\"/>"
         "<bgColor indexed=\"64\"/></patternFill></fill></fills>"
         "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border>"
         "</borders>"
         "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
         "borderId=\"0\"/></cellStyleXfs>"
         "<cellXfs count=\"5\">"
         "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
         "<xf numFmtId=\"49\" fontId=\"1\" fillId=\"2\" borderId=\"0\" xfId=\"0\" "
         "applyNumberFormat=\"1\" applyFont=\"1\" applyFill=\"1\"/>"
         "<xf numFmtId=\"49\" fontId=\"0\" fillId=\"2\" borderId=\"0\" xfId=\"0\" "
         "applyNumberFormat=\"1\" applyFill=\"1\" applyAlignment=\"1\">"
         "<alignment vertical=\"top\" wrapText=\"1\"/></xf>"
         "<xf numFmtId=\"49\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
         "applyNumberFormat=\"1\" applyAlignment=\"1\" applyProtection=\"1\">"
         "<alignment vertical=\"top\" wrapText=\"1\"/><protection locked=\"0\"/></xf>"
         "<xf numFmtId=\"1\" fontId=\"0\" fillId=\"2\" borderId=\"0\" xfId=\"0\" "
         "applyNumberFormat=\"1\" applyFill=\"1\" applyAlignment=\"1\">"
         "<alignment vertical=\"top\"/></xf>"
         "</cellXfs>"
         "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
         "</cellStyles>"
         "<dxfs count=\"1\"><dxf><font><b/><color rgb=\"FF9C0006\"/></font>"
         "<fill><patternFill><bgColor "
         "rgb=\"FFFFC7CE\"/></patternFill></fill></dxf></dxfs>"
         "</styleSheet>";
}

// The lines `text` takes in a column 55 wide, wrapped: some 60 characters a line.
std::size_t line_count(const std::string& text) {
  std::size_t lines = 1;
  std::size_t characters = 0;
  for (char c : text) {
    if (c == '\n') {
      ++lines;
      characters = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++characters > 60) {
      ++lines;
      characters = 1;
    }
  }
  return lines;
}

std::string sheet(const SlotList& list, const CodePage& code_page) {
  std::string rows;
  rows += "<row r=\"1\">";
  for (int k = 0; k < kColumnCount; ++k) {
    append_inline_string(column_name(k) + "1", 1, kColumns[k], &rows);
  }
  rows += "</row>";
  long row = 1;
  for (const Slot& slot : list.slots) {
    if (slot.length == 0 || slot.original.empty()) continue;
    ++row;
    const std::string r = std::to_string(row);
    const std::string original = pair_text_to_po(slot.original, code_page);
    const std::string translation = pair_text_to_po(slot.replacement, code_page);
    // LibreOffice keeps a row one line high unless told: a height for the
    // longer text, some 15 points a line, wrapped lines included.
    const std::size_t lines = std::max(line_count(original), line_count(translation));
    rows.append("<row r=\"").append(r).append("\"");
    if (lines > 1) {
      rows.append(" ht=\"").append(std::to_string(15 * std::min<std::size_t>(lines, 27)));
      rows.append("\" customHeight=\"1\"");
    }
    rows += ">";
    append_inline_string("A" + r, 2, slot.id(), &rows);
    rows.append("<c r=\"B").append(r).append("\" s=\"4\"><v>");
    rows.append(std::to_string(slot.length > 0 ? slot.length - 1 : 0)).append("</v></c>");
    append_inline_string("C" + r, 2, original, &rows);
    if (translation.empty()) {
      rows.append("<c r=\"D").append(r).append("\" s=\"3\"/>");
    } else {
      append_inline_string("D" + r, 3, translation, &rows);
    }
    rows.append("<c r=\"E").append(r).append("\" s=\"4\"><f>");
    rows.append(xml_escaped(used_formula(row))).append("</f><v>");
    rows.append(std::to_string(slot.replacement.size())).append("</v></c>");
    rows += "</row>";
  }
  const std::string last = std::to_string(std::max<long>(row, 2));
  const std::string range = "D2:D" + last;
  return std::string(kXmlDeclaration) + "<worksheet xmlns=\"" + kMain + "\" xmlns:r=\"" +
         kRelationships +
         "\"><sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr><dimension ref=\"A1:E" +
         std::to_string(row) +
         "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\">"
         "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" "
         "state=\"frozen\"/>"
         "<selection pane=\"bottomLeft\" activeCell=\"D2\" sqref=\"D2\"/>"
         "</sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/><cols>"
         "<col min=\"1\" max=\"1\" width=\"11\" customWidth=\"1\"/>"
         "<col min=\"2\" max=\"2\" width=\"7\" customWidth=\"1\"/>"
         "<col min=\"3\" max=\"3\" width=\"55\" customWidth=\"1\"/>"
         "<col min=\"4\" max=\"4\" width=\"55\" style=\"3\" customWidth=\"1\"/>"
         "<col min=\"5\" max=\"5\" width=\"7\" customWidth=\"1\"/></cols><sheetData>" +
         rows +
         "</sheetData><sheetProtection sheet=\"1\" objects=\"1\" scenarios=\"1\" "
         "formatColumns=\"0\" formatRows=\"0\" autoFilter=\"0\" sort=\"0\"/>"
         "<conditionalFormatting sqref=\"" +
         range +
         "\"><cfRule type=\"expression\" dxfId=\"0\" priority=\"1\"><formula>$E2&gt;$B2"
         "</formula></cfRule></conditionalFormatting>"
         "<dataValidations count=\"1\"><dataValidation type=\"custom\" "
         "errorStyle=\"warning\" allowBlank=\"1\" showErrorMessage=\"1\" "
         "errorTitle=\"Too long\" error=\"The translation takes more bytes than its slot "
         "holds (the limit column); a line break takes two.\" sqref=\"" +
         range + "\"><formula1>" + xml_escaped(used_formula(2)) +
         "&lt;=B2</formula1></dataValidation></dataValidations>"
         "<pageMargins left=\"0.5\" right=\"0.5\" top=\"0.5\" bottom=\"0.5\" "
         "header=\"0.3\" "
         "footer=\"0.3\"/><pageSetup orientation=\"landscape\" fitToWidth=\"1\" "
         "fitToHeight=\"0\"/></worksheet>";
}

// ---- Reading.

struct Cell {
  int column = 0;
  std::string text;
  bool is_text = true;  // a string cell, not a number, boolean, error or formula
  bool has_formula = false;
};

std::string lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const std::size_t first = text.find_first_not_of(" \t");
  const std::size_t last = text.find_last_not_of(" \t");
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

class WorkbookReader {
 public:
  WorkbookReader(const std::string& bytes, const std::string& file_name)
      : bytes_(bytes), file_name_(file_name) {}

  Status read(const PoEntryVisitor& visit);

 private:
  Status damaged(const std::string& what) const {
    return Status::damaged(file_name_ + ": " + what);
  }
  Status part(const std::string& name, std::string* xml) const;
  Status find_parts(std::string* sheet, std::string* shared) const;
  Status read_shared_strings(const std::string& name);
  Status read_string_item(XmlReader& reader, const std::string& end, std::string* text);
  Status read_cell(XmlReader& reader, const XmlEvent& start, long row, int* column,
                   Cell* cell);
  Status row_done(long row, std::vector<Cell>& cells, const PoEntryVisitor& visit);

  const std::string& bytes_;
  const std::string& file_name_;
  ZipReader zip_;
  std::vector<std::string> shared_;
  int column_of_[kColumnCount] = {-1, -1, -1, -1, -1};
  bool header_found_ = false;
};

Status WorkbookReader::part(const std::string& name, std::string* xml) const {
  return zip_.read(name, xml);
}

// The part `target` of a relationship of the part in `folder` ("xl/").
std::string resolve_target(const std::string& folder, const std::string& target) {
  if (!target.empty() && target[0] == '/') return target.substr(1);
  std::string path = folder + target;
  // "xl/worksheets/../sharedStrings.xml"
  for (std::size_t up; (up = path.find("/../")) != std::string::npos;) {
    const std::size_t start = path.rfind('/', up == 0 ? 0 : up - 1);
    path.erase(start == std::string::npos ? 0 : start + 1,
               up + 4 - (start == std::string::npos ? 0 : start + 1));
  }
  return path;
}

// The first sheet of the workbook and its shared strings (empty when none),
// as its relationships name them.
Status WorkbookReader::find_parts(std::string* sheet, std::string* shared) const {
  std::string xml;
  std::string workbook = "xl/workbook.xml";
  Status status = part("_rels/.rels", &xml);
  if (status.ok()) {
    XmlReader reader(xml, file_name_ + ":_rels/.rels");
    for (XmlEvent event;
         (status = reader.next(&event)).ok() && event.kind != XmlEvent::Kind::kDone;) {
      const std::string* type = event.attribute("Type");
      const std::string* target = event.attribute("Target");
      if (event.kind == XmlEvent::Kind::kStart && event.name == "Relationship"sv &&
          type && target && type->size() >= 15 &&
          type->compare(type->size() - 15, 15, "/officeDocument") == 0) {
        workbook = resolve_target("", *target);
      }
    }
    if (!status.ok()) return status;
  } else if (!status.is_not_found()) {
    return status;
  }
  const std::size_t slash = workbook.rfind('/');
  const std::string folder =
      slash == std::string::npos ? "" : workbook.substr(0, slash + 1);
  const std::string rels = folder + "_rels/" + workbook.substr(folder.size()) + ".rels";

  std::string first_sheet_id;
  status = part(workbook, &xml);
  if (status.is_not_found()) return damaged("not a workbook: it has no " + workbook);
  if (!status.ok()) return status;
  {
    XmlReader reader(xml, file_name_ + ":" + workbook);
    for (XmlEvent event;
         (status = reader.next(&event)).ok() && event.kind != XmlEvent::Kind::kDone;) {
      if (event.kind == XmlEvent::Kind::kStart && event.name == "sheet"sv &&
          first_sheet_id.empty()) {
        const std::string* id = event.attribute("id");
        if (id != nullptr) first_sheet_id = *id;
      }
    }
    if (!status.ok()) return status;
  }
  if (first_sheet_id.empty()) return damaged(workbook + " names no sheet");
  status = part(rels, &xml);
  if (status.is_not_found()) return damaged("not a workbook: it has no " + rels);
  if (!status.ok()) return status;
  XmlReader reader(xml, file_name_ + ":" + rels);
  for (XmlEvent event;
       (status = reader.next(&event)).ok() && event.kind != XmlEvent::Kind::kDone;) {
    if (event.kind != XmlEvent::Kind::kStart || event.name != "Relationship"sv) continue;
    const std::string* id = event.attribute("Id");
    const std::string* type = event.attribute("Type");
    const std::string* target = event.attribute("Target");
    if (id == nullptr || type == nullptr || target == nullptr) continue;
    if (*id == first_sheet_id) *sheet = resolve_target(folder, *target);
    if (type->size() >= 14 &&
        type->compare(type->size() - 14, 14, "/sharedStrings") == 0) {
      *shared = resolve_target(folder, *target);
    }
  }
  if (!status.ok()) return status;
  if (sheet->empty()) return damaged(rels + " does not name the first sheet's part");
  return Status();
}

// The text of a string item (<si>, <is>) up to its end `end`: its <t>, or
// the <t> of its runs, without phonetic runs.
Status WorkbookReader::read_string_item(XmlReader& reader, const std::string& end,
                                        std::string* text) {
  text->clear();
  int in_text = 0;
  int in_phonetic = 0;
  Status status;
  for (XmlEvent event; (status = reader.next(&event)).ok();) {
    if (event.kind == XmlEvent::Kind::kDone) return damaged("a string without its end");
    if (event.kind == XmlEvent::Kind::kStart) {
      if (event.name == "t"sv) ++in_text;
      if (event.name == "rPh"sv) ++in_phonetic;
    } else if (event.kind == XmlEvent::Kind::kEnd) {
      if (event.name == end && in_text == 0) break;
      if (event.name == "t"sv) --in_text;
      if (event.name == "rPh"sv) --in_phonetic;
    } else if (in_text > 0 && in_phonetic == 0) {
      *text += event.text;
    }
  }
  if (!status.ok()) return status;
  *text = unescaped(*text);
  return Status();
}

Status WorkbookReader::read_shared_strings(const std::string& name) {
  std::string xml;
  Status status = part(name, &xml);
  if (status.is_not_found()) return Status();  // inline strings only
  if (!status.ok()) return status;
  XmlReader reader(xml, file_name_ + ":" + name);
  for (XmlEvent event;
       (status = reader.next(&event)).ok() && event.kind != XmlEvent::Kind::kDone;) {
    if (event.kind == XmlEvent::Kind::kStart && event.name == "si"sv) {
      std::string text;
      status = read_string_item(reader, "si", &text);
      if (!status.ok()) return status;
      if (shared_.size() == kMaxSharedStrings) {
        return damaged(name + ": more than " + std::to_string(kMaxSharedStrings) +
                       " strings, more than a sheet of bftext holds");
      }
      shared_.push_back(std::move(text));
    }
  }
  return status;
}

// The column of the reference `ref` ("D57") in row `row`; -1 when malformed,
// of another row, or past the last column.
int reference_column(const std::string& ref, long row) {
  std::size_t i = 0;
  long column = 0;
  while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && i < 4) {
    column = column * 26 + (ref[i] - 'A' + 1);
    ++i;
  }
  if (i == 0 || column > kMaxColumns) return -1;
  long number = 0;
  const std::size_t digits = i;
  while (i < ref.size() && ref[i] >= '0' && ref[i] <= '9' && i - digits < 8) {
    number = number * 10 + (ref[i] - '0');
    ++i;
  }
  if (i != ref.size() || i == digits || number != row) return -1;
  return static_cast<int>(column - 1);
}

Status WorkbookReader::read_cell(XmlReader& reader, const XmlEvent& start, long row,
                                 int* column, Cell* cell) {
  const std::string* ref = start.attribute("r");
  const std::string* type = start.attribute("t");
  const std::string_view kind = type != nullptr ? std::string_view(*type) : "n";
  if (ref != nullptr) {
    *column = reference_column(*ref, row);
    if (*column < 0) {
      return damaged("cell " + excerpt(*ref) + " of row " + std::to_string(row) +
                     " is not a cell of that row from A to XFD");
    }
  }
  if (*column >= kMaxColumns)
    return damaged("row " + std::to_string(row) + ": past column XFD");
  cell->column = *column;
  cell->text.clear();
  cell->is_text = kind == "s" || kind == "inlineStr" || kind == "str";
  cell->has_formula = false;
  std::string value;
  bool in_value = false;
  Status status;
  for (XmlEvent event; (status = reader.next(&event)).ok();) {
    if (event.kind == XmlEvent::Kind::kStart) {
      if (event.name == "v"sv) in_value = true;
      if (event.name == "f"sv) cell->has_formula = true;
      if (event.name == "is"sv) {
        status = read_string_item(reader, "is", &cell->text);
        if (!status.ok()) return status;
      }
    } else if (event.kind == XmlEvent::Kind::kEnd) {
      if (event.name == "v"sv) in_value = false;
      if (event.name == "c"sv) break;
    } else if (event.kind == XmlEvent::Kind::kText && in_value) {
      value += event.text;
    } else if (event.kind == XmlEvent::Kind::kDone) {
      return damaged("a cell without its end");
    }
  }
  if (!status.ok()) return status;
  const std::string name = column_name(*column) + std::to_string(row);
  if (kind == "s") {
    char* end = nullptr;
    const unsigned long index = std::strtoul(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || index >= shared_.size()) {
      return damaged(name + ": shared string " + excerpt(value) +
                     " is not in the workbook");
    }
    cell->text = shared_[index];
  } else if (kind == "str") {
    cell->text = unescaped(value);
  } else if (kind == "b") {
    cell->text = value == "1" ? "TRUE" : "FALSE";
  } else if (kind != "inlineStr") {
    cell->text = value;
  }
  ++*column;
  return Status();
}

Status WorkbookReader::row_done(long row, std::vector<Cell>& cells,
                                const PoEntryVisitor& visit) {
  const Cell* of[kColumnCount] = {};
  bool empty = true;
  if (!header_found_) {
    for (const Cell& cell : cells) {
      for (int k = 0; k < kColumnCount; ++k) {
        if (lower(cell.text) == kColumns[k] && column_of_[k] < 0)
          column_of_[k] = cell.column;
      }
      empty = empty && cell.text.empty();
    }
    if (empty) return Status();  // blank rows above the header
    if (column_of_[0] < 0 || column_of_[2] < 0 || column_of_[3] < 0) {
      return damaged("A" + std::to_string(row) +
                     ": the first row must name the columns slot, original and "
                     "translation (as 'bftext export --xlsx' writes them)");
    }
    header_found_ = true;
    return Status();
  }
  for (const Cell& cell : cells) {
    for (int k = 0; k < kColumnCount; ++k) {
      if (cell.column == column_of_[k]) of[k] = &cell;
    }
  }
  for (int k : {0, 2, 3}) empty = empty && (of[k] == nullptr || of[k]->text.empty());
  if (empty) return Status();
  PoEntry entry;
  entry.line = workbook_cell(row, column_of_[0]);
  entry.has_msgctxt = true;
  entry.msgctxt = of[0] != nullptr ? lower(of[0]->text) : "";
  entry.msgid = of[2] != nullptr ? of[2]->text : "";
  entry.msgid_line = workbook_cell(row, column_of_[2]);
  entry.msgstr = of[3] != nullptr ? of[3]->text : "";
  entry.msgstr_line = workbook_cell(row, column_of_[3]);
  entry.msgstr_lines.emplace_back(0, entry.msgstr_line);
  if (of[3] != nullptr && (!of[3]->is_text || of[3]->has_formula)) {
    entry.warning = std::string(of[3]->has_formula ? "a formula" : "a number or value") +
                    ", not text: read as the value " + excerpt(entry.msgstr) +
                    " it holds; format the cell as Text and type it again";
  }
  return visit(entry);
}

Status WorkbookReader::read(const PoEntryVisitor& visit) {
  ZipLimits limits;
  Status status = zip_.open(bytes_, file_name_, limits);
  if (!status.ok()) return status;
  std::string sheet_name, shared_name;
  status = find_parts(&sheet_name, &shared_name);
  if (!status.ok()) return status;
  if (!shared_name.empty()) {
    status = read_shared_strings(shared_name);
    if (!status.ok()) return status;
  }
  std::string xml;
  status = part(sheet_name, &xml);
  if (status.is_not_found())
    return damaged("no part " + sheet_name + " for its first sheet");
  if (!status.ok()) return status;
  XmlReader reader(xml, file_name_ + ":" + sheet_name);
  long row = 0;
  int column = 0;
  bool in_data = false;
  std::vector<Cell> cells;
  for (XmlEvent event;
       (status = reader.next(&event)).ok() && event.kind != XmlEvent::Kind::kDone;) {
    if (event.kind == XmlEvent::Kind::kStart && event.name == "sheetData"sv)
      in_data = true;
    if (event.kind == XmlEvent::Kind::kEnd && event.name == "sheetData"sv)
      in_data = false;
    if (!in_data) continue;
    if (event.kind == XmlEvent::Kind::kStart && event.name == "row"sv) {
      const std::string* r = event.attribute("r");
      long number = row + 1;
      if (r != nullptr) {
        char* end = nullptr;
        number = std::strtol(r->c_str(), &end, 10);
        if (r->empty() || *end != '\0' || number <= row) {
          return damaged(sheet_name + ": row " + excerpt(*r) + " after row " +
                         std::to_string(row));
        }
      }
      if (number > kMaxWorkbookRows) {
        return damaged(sheet_name + ": row " + std::to_string(number) +
                       ", more rows than any block has texts");
      }
      row = number;
      column = 0;
      cells.clear();
    } else if (event.kind == XmlEvent::Kind::kStart && event.name == "c"sv) {
      if (row == 0) return damaged(sheet_name + ": a cell outside a row");
      Cell cell;
      status = read_cell(reader, event, row, &column, &cell);
      if (!status.ok()) return status;
      if (!cell.text.empty()) cells.push_back(std::move(cell));
    } else if (event.kind == XmlEvent::Kind::kEnd && event.name == "row"sv) {
      status = row_done(row, cells, visit);
      if (!status.ok()) return status;
      cells.clear();
    }
  }
  if (!status.ok()) return status;
  if (!header_found_) {
    return damaged("the first sheet names no columns slot, original and translation");
  }
  return Status();
}

}  // namespace

std::string workbook_cell_name(long cell) {
  return column_name(static_cast<int>(cell % 16384)) + std::to_string(cell / 16384);
}

Status export_workbook(const SlotList& list, const CodePage& code_page,
                       const std::string& sheet_name, std::string* bytes) {
  ZipWriter zip;
  const std::pair<const char*, std::string> parts[] = {
      {"[Content_Types].xml", content_types()},
      {"_rels/.rels", package_relationships()},
      {"xl/workbook.xml", workbook_part(sheet_name)},
      {"xl/_rels/workbook.xml.rels", workbook_relationships()},
      {"xl/styles.xml", styles()},
      {"xl/worksheets/sheet1.xml", sheet(list, code_page)},
  };
  for (const auto& part : parts) {
    Status status = zip.add(part.first, part.second);
    if (!status.ok()) return status;
  }
  *bytes = zip.finish();
  return Status();
}

Status read_workbook_entries(const std::string& bytes, const std::string& file_name,
                             const PoEntryVisitor& visit) {
  return WorkbookReader(bytes, file_name).read(visit);
}

}  // namespace bftext
