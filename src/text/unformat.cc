#include "text/unformat.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "io/replacing_file.h"
#include "io/text_stream.h"
#include "text/check.h"

namespace bftext {

long unformat_stream(std::istream& formated_text, std::istream& num_text,
                     std::ostream& unformated_text,
                     const std::function<void(const Pair&)>& on_overflow) {
  static const char kZeros[4096] = {};
  long overflow_count = 0;
  PairReader reader(formated_text, num_text);
  Pair pair;
  while (reader.next(&pair)) {
    if (pair.count == 0) continue;  // nothing is written for this pair
    std::int64_t difference = pair.count - static_cast<std::int64_t>(pair.text.size());
    if (difference <= 0) {
      ++overflow_count;
      on_overflow(pair);
    }
    unformated_text << pair.text;
    for (std::int64_t left = difference; left > 0; left -= sizeof(kZeros)) {
      unformated_text.write(kZeros, std::min<std::int64_t>(left, sizeof(kZeros)));
    }
  }
  return overflow_count;
}

void warn_overflow(Env& env, std::ostream& console, const Pair& pair) {
  console << "warning! text out of length!" << std::endl;
  console << "the wrong sentence is " << std::endl;
  console << pair.text << std::endl;
  env.wait_for_key("Press any key to continue . . . ");
}

Status unformat_block(Env& env, const Block& block, std::ostream& console,
                      long* overflows) {
  *overflows = 0;
  // A first pass finds counts that cannot be slots before anything is written.
  {
    TextStream formated_text(env, block.pair_file, OpenMode::kReadWriteExisting);
    TextStream num_text(env, block.count_file, OpenMode::kReadWriteExisting);
    if (!formated_text.is_open()) return formated_text.status();
    if (!num_text.is_open()) return num_text.status();
    CheckReport report = check_stream(formated_text, num_text);
    Status status = formated_text.close();
    if (status.ok()) status = num_text.close();
    if (!status.ok()) return status;
    if (!report.bad_counts.empty()) {
      const Pair& pair = report.bad_counts.front();
      return Status::error(
          std::string(block.count_file) + ":" + std::to_string(pair.count_line) +
          ": a slot of " + std::to_string(pair.count) +
          " cannot be: no block is longer than " + std::to_string(kMaxSlotLength) +
          " bytes; nothing was written");
    }
  }

  TextStream formated_text(env, block.pair_file, OpenMode::kReadWriteExisting);
  TextStream num_text(env, block.count_file, OpenMode::kReadWriteExisting);
  ReplacingFile unformated_text(env, block.rebuilt_image);
  *overflows =
      unformat_stream(formated_text, num_text, unformated_text.stream(),
                      [&](const Pair& pair) { warn_overflow(env, console, pair); });
  Status status = formated_text.close();
  if (status.ok()) status = num_text.close();
  if (status.ok()) status = unformated_text.commit();
  return status;
}

Status unformat_text() {
  long overflows = 0;
  return unformat_block(*Env::Default(), kBlock2, std::cout, &overflows);
}

}  // namespace bftext
