// Fuzzes the PO reader and writer on arbitrary files: nothing crashes, and
// whatever the reader takes, the writer writes back so that it reads the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "testing/fuzz_expect.h"
#include "translation_files/po_reader.h"
#include "translation_files/po_writer.h"

namespace bftext {
namespace {

void check(bool ok, const char* what) { fuzz_expect(ok, "PO reader and writer", what); }

}  // namespace
}  // namespace bftext

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bftext;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<PoEntry> entries;
  if (!parse_po(bytes, "fuzz.po", &entries).ok()) return 0;

  std::string written;
  std::vector<const PoEntry*> singular;
  for (const PoEntry& entry : entries) {
    if (entry.plural) continue;  // the writer writes no plural forms
    singular.push_back(&entry);
    append_po_entry(entry, &written);
  }
  std::vector<PoEntry> again;
  Status status = parse_po(written, "fuzz.po", &again);
  check(status.ok(), "a written file does not read back");
  check(again.size() == singular.size(), "entries lost or gained");
  for (std::size_t i = 0; i < again.size(); ++i) {
    const PoEntry& before = *singular[i];
    check(again[i].has_msgctxt == before.has_msgctxt, "msgctxt lost or gained");
    check(again[i].msgctxt == before.msgctxt, "msgctxt changed");
    check(again[i].msgid == before.msgid, "msgid changed");
    check(again[i].msgstr == before.msgstr, "msgstr changed");
    check(again[i].flags == before.flags, "flags changed");
  }
  return 0;
}
