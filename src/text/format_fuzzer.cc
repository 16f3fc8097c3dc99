// Fuzzes formatting followed by unformatting: a block image without 0x1A whose
// line breaks are all CR LF comes back at the same length, each line break as
// the marker 0x01 0x02 and each 0x85 as a space. Only a last text that fills
// its slot (an image that does not end in a zero byte) is warned about.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "game/block_table.h"
#include "testing/fuzz_expect.h"
#include "testing/mem_env.h"
#include "testing/round_trip.h"
#include "testing/text_mode_model.h"
#include "text/format.h"
#include "text/pair_file.h"
#include "text/pair_reader.h"
#include "text/unformat.h"

namespace bftext {
namespace {

// Shows each text too long on `*console` and waits for a key, as the verb does.
OverflowShown shown_on(Env& env, std::string* console) {
  return [&env, console](const Pair& pair) {
    *console += overflow_warning(pair);
    env.wait_for_key(kKeyPrompt);
  };
}

void check(bool ok, const char* what) { fuzz_expect(ok, "format then unformat", what); }

// `bytes` made a valid image: no 0x1A, and every LF preceded by a CR.
std::string make_image(const std::string& bytes) {
  std::string image;
  for (char c : bytes) {
    if (c == '\x1a') continue;
    if (c == '\n' && (image.empty() || image.back() != '\r')) image += '\r';
    image += c;
  }
  return image.substr(0, static_cast<std::size_t>(key_num2));
}

}  // namespace
}  // namespace bftext

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bftext;
  FuzzedDataProvider in(data, size);
  int repeat = in.ConsumeIntegralInRange(1, 20);
  std::string unit = in.ConsumeRemainingBytesAsString();
  std::string bytes;
  for (int i = 0; i < repeat; ++i) bytes += unit;
  const std::string image = make_image(bytes);
  const std::string expected = with_markers(image);
  const int expected_warnings = !image.empty() && image.back() != '\0' ? 1 : 0;

  // The cores on strings in memory.
  std::istringstream org_text(as_read(image));
  std::ostringstream formated_text, num_text;
  format_stream(org_text, formated_text, num_text);
  std::istringstream pairs(formated_text.str()), counts(num_text.str());
  std::ostringstream unformated_text;
  int warnings = 0;
  long overflows = unformat_stream(pairs, counts, unformated_text, [&](const Pair& pair) {
    ++warnings;
    check(pair.count == static_cast<std::int64_t>(pair.text.size()),
          "a warned text overfills");
  });
  check(unformated_text.str() == expected, "cores: the rebuilt image differs");
  check(overflows == expected_warnings && warnings == expected_warnings,
        "cores: warnings");

  // What a check holds against: the lines the formatter indexed as it made
  // them are those a split of its pair file finds, the slot lengths those
  // of its count file.
  {
    const std::string chars = as_read(image);
    std::string pair_chars, count_chars;
    format_characters(chars, &pair_chars, &count_chars);
    const FormattedImage formatted = format_image(chars);
    const Lines split(pair_chars), indexed = formatted.pair_file.lines();
    bool same = split.size() == indexed.size() && indexed.chars() == pair_chars;
    for (std::size_t i = 0; same && i < split.size(); ++i) same = split[i] == indexed[i];
    check(same && formatted.pair_file.pairs() == PairFileLines(pair_chars).pairs(),
          "formatted image: its lines differ from a split of its pair file");
    const Lines count_lines(count_chars);
    same = count_lines.size() == formatted.slot_lengths.size();
    for (std::size_t i = 0; same && i < count_lines.size(); ++i) {
      same = parse_count(count_lines[i]) == formatted.slot_lengths[i];
    }
    check(same, "formatted image: its slot lengths differ from its count file");
  }

  // The stages, on files in memory through text-mode streams.
  MemEnv env;
  env.files[kBlock2.extracted_image] = image;
  check(format_block(env, kBlock2, false).ok(), "formatting failed");
  std::string console;
  UnformatOutcome outcome;
  Status status = unformat_block(env, kBlock2, true, shown_on(env, &console), &outcome);
  check(status.ok(), "unformatting failed");
  check(env.files[kBlock2.rebuilt_image] == expected,
        "stages: the rebuilt image differs");
  check(outcome.overflows == expected_warnings && env.key_waits == expected_warnings,
        "stages: warnings and key waits");
  // Checked, an image of the whole block comes back with no wait at all: a
  // last text that fills its slot is as the block holds it.
  if (image.size() == static_cast<std::size_t>(key_num2)) {
    env.files.erase(kBlock2.rebuilt_image);
    int waits = env.key_waits;
    status = unformat_block(env, kBlock2, false, shown_on(env, &console), &outcome);
    check(status.ok() && outcome.written && outcome.findings.empty(),
          "checked: a whole block refused");
    check(env.files[kBlock2.rebuilt_image] == expected && env.key_waits == waits,
          "checked: the rebuilt image differs");
  }
  check(env.files[kBlock2.extracted_image] == image, "the image changed");
  return 0;
}
