// Fuzzes unformatting and checking on arbitrary pair files and count files:
// nothing crashes; forced, the rebuilt image is what the unformatting rules
// give (so bounded by the counts); checked, unformatting waits for exactly the
// texts that checking lists and writes only images that fill the block.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "game/block_table.h"
#include "io/input_limits.h"
#include "testing/fuzz_expect.h"
#include "testing/mem_env.h"
#include "testing/text_mode_model.h"
#include "text/check.h"
#include "text/pair_rules.h"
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

void check(bool ok, const char* what) { fuzz_expect(ok, "unformat and check", what); }

// The atoi rule, held to 64 bits.
std::int64_t to_count(const std::string& line) {
  std::size_t i = 0;
  while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  bool negative = i < line.size() && line[i] == '-';
  if (i < line.size() && (line[i] == '-' || line[i] == '+')) ++i;
  std::int64_t value = 0;
  const std::int64_t most = std::numeric_limits<std::int64_t>::max();
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    int digit = line[i] - '0';
    value = value > (most - digit) / 10 ? most : value * 10 + digit;
  }
  return negative ? -value : value;
}

struct Warned {
  std::string text;
  std::int64_t count;
  bool operator==(const Warned& other) const {
    return text == other.text && count == other.count;
  }
};

// Unformatting by its rules, on standard string streams.
struct Model {
  std::string image;
  std::vector<Warned> warned;
  bool impossible_count = false;

  Model(const std::string& pair_chars, const std::string& count_chars) {
    std::istringstream formated_text(pair_chars), num_text(count_chars);
    std::string strBuf, strTmp, strNum;
    while (std::getline(formated_text, strBuf)) {
      strTmp = strBuf;
      std::getline(formated_text, strBuf);
      if (strBuf.empty()) strBuf = strTmp;
      std::getline(num_text, strNum);
      std::int64_t count = to_count(strNum);
      if (count == 0) continue;
      if (count > kMaxSlotLength) impossible_count = true;
      std::int64_t length = static_cast<std::int64_t>(strBuf.size());
      if (count <= length) warned.push_back({strBuf, count});
      if (impossible_count) continue;  // the image is never written
      image += strBuf;
      if (count > length) image.append(static_cast<std::size_t>(count - length), '\0');
    }
  }
};

}  // namespace
}  // namespace bftext

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bftext;
  FuzzedDataProvider in(data, size);
  std::string pair_bytes = in.ConsumeBytesAsString(
      in.ConsumeIntegralInRange<std::size_t>(0, in.remaining_bytes()));
  std::string count_bytes = in.ConsumeRemainingBytesAsString();
  const Model model(as_read(pair_bytes), as_read(count_bytes));

  // The cores, on the characters in memory: the counts no slot can have, and
  // the texts that overflow theirs.
  {
    const std::string pair_chars = as_read(pair_bytes),
                      count_chars = as_read(count_bytes);
    Pair impossible;
    check(find_impossible_count(pair_chars, count_chars, &impossible) ==
              model.impossible_count,
          "cores: impossible counts");
    if (!model.impossible_count) {
      std::istringstream pairs2(as_read(pair_bytes)), counts2(as_read(count_bytes));
      std::ostringstream unformated_text;
      std::vector<Warned> warned;
      long overflows =
          unformat_stream(pairs2, counts2, unformated_text, [&](const Pair& pair) {
            warned.push_back({pair.text, pair.count});
          });
      check(unformated_text.str() == model.image, "cores: the rebuilt image");
      check(warned == model.warned && overflows == static_cast<long>(warned.size()),
            "cores: unformatting warns about other pairs than the rules say");
    }
  }

  auto put_files = [&](MemEnv& env) {
    env.files[kBlock2.pair_file] = pair_bytes;
    env.files[kBlock2.count_file] = count_bytes;
  };

  // The stages, on files in memory through text-mode streams. Forced,
  // unformatting follows the rules above.
  MemEnv env;
  put_files(env);
  std::string console;
  UnformatOutcome outcome;
  Status status = unformat_block(env, kBlock2, true, shown_on(env, &console), &outcome);
  // An image longer than any of a block is never written either.
  if (model.impossible_count || model.image.size() > kMaxTextFileSize) {
    check(!status.ok(), "an impossible count was accepted");
    check(env.files.count(kBlock2.rebuilt_image) == 0,
          "an image was written after a refusal");
    check(env.key_waits == 0, "a refusal waited for a key");
  } else {
    check(status.ok(), "unformatting failed");
    const std::string& image = env.files[kBlock2.rebuilt_image];
    check(image == model.image, "stages: the rebuilt image");
    std::string warnings;
    for (const Warned& warned : model.warned) {
      warnings +=
          "warning! text out of length!\nthe wrong sentence is \n" + warned.text + "\n";
    }
    check(console == warnings, "stages: the warnings shown");
    check(outcome.overflows == static_cast<long>(model.warned.size()) &&
              env.key_waits == static_cast<int>(model.warned.size()),
          "stages: the key waits");
  }

  // Checked, it warns about exactly the texts that checking lists, and writes
  // only an image that fills the block with every text in its slot.
  MemEnv checked;
  put_files(checked);
  CheckReport report;
  check(check_block_files(checked, kBlock2, &report).ok(), "checking failed");
  std::string checked_console;
  status = unformat_block(checked, kBlock2, false, shown_on(checked, &checked_console),
                          &outcome);
  bool written = checked.files.count(kBlock2.rebuilt_image) > 0;
  if (!status.ok() || report.errors() > 0) {
    check(!written && !outcome.written, "checked: an image was written despite errors");
    long waits = status.ok() && report.file_errors() == 0
                     ? static_cast<long>(report.overflows.size())  // the listed ones
                     : 0;
    check(checked.key_waits == waits, "checked: the key waits");
  } else {
    check(status.ok() && written && outcome.written, "checked: clean files not written");
    check(checked.files[kBlock2.rebuilt_image].size() ==
              static_cast<std::size_t>(kBlock2.read_count),
          "checked: the image does not fill the block");
    check(checked.key_waits == 0, "checked: waited on clean files");
  }
  const std::string listing = check_listing(kBlock2, report);
  check(!listing.empty() && listing.back() == '\n', "checked: the listing");

  check(env.files[kBlock2.pair_file] == pair_bytes &&
            env.files[kBlock2.count_file] == count_bytes,
        "an input changed");
  return 0;
}
