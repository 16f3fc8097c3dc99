// Fuzzes the workbook reader: arbitrary archives, and arbitrary sheets inside
// a sound archive (the first byte chooses). Nothing crashes, and every entry
// read lies in a cell that a sheet can have.
#include <cstdint>
#include <string>

#include "io/zip_writer.h"
#include "testing/fuzz_expect.h"
#include "translation_files/workbook.h"

namespace bftext {
namespace {

void check(bool ok, const char* what) { fuzz_expect(ok, "workbook reader", what); }

bool is_cell(long cell) {
  return cell / 16384 >= 1 && cell / 16384 <= kMaxWorkbookRows && cell % 16384 < 16384;
}

// A workbook whose first sheet is `sheet`, with or without shared strings.
std::string workbook_around(const std::string& sheet, bool shared) {
  const std::string rel =
      "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  ZipWriter zip(0);
  Status status = zip.add("xl/workbook.xml",
                          "<workbook><sheets><sheet r:id=\"s\"/></sheets></workbook>");
  status = zip.add(
      "xl/_rels/workbook.xml.rels",
      "<Relationships><Relationship Id=\"s\" Type=\"" + rel +
          "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"t\" "
          "Type=\"" +
          rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>");
  if (shared) {
    status =
        zip.add("xl/sharedStrings.xml",
                "<sst><si><t>slot</t></si><si><t>original</t></si><si><r><t>trans</t></r>"
                "<r><t>lation</t></r></si><si><t>2@3</t></si></sst>");
  }
  status = zip.add("xl/worksheets/sheet1.xml", sheet);
  static_cast<void>(status);
  return zip.finish();
}

}  // namespace
}  // namespace bftext

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bftext;
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string bytes = data[0] == 0 ? rest : workbook_around(rest, data[0] & 1);
  long entries = 0;
  Status status = read_workbook_entries(bytes, "fuzz.xlsx", [&](PoEntry& entry) {
    ++entries;
    check(entry.has_msgctxt, "an entry without its slot");
    check(is_cell(entry.line) && is_cell(entry.msgid_line) && is_cell(entry.msgstr_line),
          "an entry outside the cells of a sheet");
    check(entry.line / 16384 == entry.msgstr_line / 16384,
          "a slot and translation of two rows");
    return Status();
  });
  check(status.ok() || !status.message().empty(), "a refusal that says nothing");
  return 0;
}
