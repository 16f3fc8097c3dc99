// Fuzzes export and import. Arbitrary PO files imported into a pair file are
// refused with every file unchanged, or change replacement lines and nothing
// else. Arbitrary pair files exported and imported come back byte for byte.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "game/block_table.h"
#include "testing/crlf_lines.h"
#include "testing/fuzz_expect.h"
#include "testing/mem_env.h"
#include "translation_files/export.h"
#include "translation_files/import.h"

namespace bftext {
namespace {

void check(bool ok, const char* what) { fuzz_expect(ok, "export and import", what); }

// Slots 1@0, 2@3, 3@15 and 4@35, as import_test.cc has them.
const char kPairFile[] =
    "\r\n\r\n"
    "Two\x01\x02lines\r\n\r\n"
    "Say \"hi\" \\ now\r\nDis \"salut\" \\\r\n"
    "\x01\x02Lead \x85\x81\r\n";
const char kCountFile[] = "3\r\n12\r\n20\r\n16";

void import_any_po(FuzzedDataProvider& input) {
  MemEnv env;
  env.files["part2.txt"] = kPairFile;
  env.files["char_num2.txt"] = kCountFile;
  ImportOptions options;
  options.use_fuzzy = input.ConsumeBool();
  env.files["part2.po"] = input.ConsumeRemainingBytesAsString();
  const std::map<std::string, std::string> before = env.files;
  ImportReport report;
  Status status = import_block(env, kBlock2, options, &report);
  if (!status.ok() || !report.written) {
    check(env.files == before, "a refused or empty import changed a file");
    return;
  }
  check(env.files["char_num2.txt"] == kCountFile, "the count file changed");
  check(env.files["part2.po"] == before.at("part2.po"), "the PO file changed");
  if (report.backup_kept)
    check(env.files["part2.txt.bak"] == kPairFile, "a wrong backup");
  std::vector<std::string> old_lines = split_crlf_lines(kPairFile);
  std::vector<std::string> new_lines = split_crlf_lines(env.files["part2.txt"]);
  check(new_lines.size() == old_lines.size() || new_lines.size() == old_lines.size() + 1,
        "lines added or removed");
  for (std::size_t i = 0; i < old_lines.size(); i += 2) {
    check(new_lines[i] == old_lines[i], "an original line changed");
  }
}

void round_trip(FuzzedDataProvider& input) {
  const int code_pages[] = {1250, 1251, 1252};
  ExportOptions options;
  options.code_page = code_pages[input.ConsumeIntegralInRange(0, 2)];
  // Texts of any bytes that a line can hold, but 0x04, which export refuses
  // for a PO file, and a CR in a translation whose original has none, which
  // import refuses.
  std::string pair_file, count_file;
  const int pairs = input.ConsumeIntegralInRange(1, 8);
  for (int i = 0; i < pairs; ++i) {
    std::string texts[2];
    for (std::string& text : texts) {
      text = input.ConsumeRandomLengthString(40);
      std::string kept;
      for (char c : text) {
        if (c != '\0' && c != '\n' && c != '\x1A' && c != '\x04') kept += c;
      }
      text = kept;
    }
    if (texts[0].find('\r') == std::string::npos) {
      texts[1].erase(std::remove(texts[1].begin(), texts[1].end(), '\r'), texts[1].end());
    }
    // Not empty, and not beginning with what looks like a byte order mark.
    if (i == 0 || texts[0].empty()) texts[0] = "x" + texts[0];
    pair_file += texts[0] + "\r\n" + texts[1] + "\r\n";
    std::size_t longest = std::max(texts[0].size(), texts[1].size());
    count_file +=
        std::to_string(longest + 1 + input.ConsumeIntegralInRange(0, 3)) + "\r\n";
  }
  MemEnv env;
  env.files["part2.txt"] = pair_file;
  env.files["char_num2.txt"] = count_file;
  check(export_block(env, kBlock2, options).ok(), "export refused a sound pair file");

  // Into the pair file it came from: nothing to change.
  ImportReport report;
  ImportOptions fuzzy;
  fuzzy.use_fuzzy = true;
  check(import_block(env, kBlock2, fuzzy, &report).ok(), "import refused");
  check(!report.written && env.files["part2.txt"] == pair_file,
        "an unedited import changed");

  // Into the same texts without replacements: every one comes back.
  std::vector<std::string> lines = split_crlf_lines(pair_file);
  std::string untranslated;
  for (std::size_t i = 0; i < lines.size(); ++i)
    untranslated += (i % 2 ? "" : lines[i]) + "\r\n";
  env.files["part2.txt"] = untranslated;
  check(import_block(env, kBlock2, fuzzy, &report).ok(), "import refused");
  check(env.files["part2.txt"] == pair_file, "the round trip changed the pair file");
}

}  // namespace
}  // namespace bftext

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  if (input.ConsumeBool()) {
    bftext::import_any_po(input);
  } else {
    bftext::round_trip(input);
  }
  return 0;
}
