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
  // The image gathers here and goes out in large writes.
  constexpr std::size_t kWriteAt = 64 * 1024;
  std::string image;
  auto write_out = [&] {
    unformated_text.write(image.data(), static_cast<std::streamsize>(image.size()));
    image.clear();
  };
  long overflow_count = 0;
  PairReader reader(formated_text, num_text);
  Pair pair;
  while (reader.next(&pair)) {
    if (pair.count == 0) continue;  // nothing is written for this pair
    // Compared before subtracting: a count may be as low as -(2^63 - 1).
    std::int64_t text_size = static_cast<std::int64_t>(pair.text.size());
    std::int64_t difference = pair.count > text_size ? pair.count - text_size : 0;
    if (difference <= 0) {
      ++overflow_count;
      write_out();  // what came before is on its way when the user is asked
      on_overflow(pair);
    }
    image += pair.text;
    image.append(static_cast<std::size_t>(difference), '\0');
    if (image.size() >= kWriteAt) write_out();
  }
  write_out();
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
