#include "text/unformat.h"

#include <iostream>
#include <sstream>
#include <string>

#include "io/replacing_file.h"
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
  // Both files are read once and gone through twice: first to find counts
  // that cannot be slots, before anything is written or shown.
  std::string pair_chars, count_chars;
  Status status = read_pair_files(env, block, &pair_chars, &count_chars);
  if (!status.ok()) return status;
  {
    std::istringstream formated_text(pair_chars), num_text(count_chars);
    CheckReport report = check_stream(formated_text, num_text);
    if (!report.bad_counts.empty()) {
      return Status::error(impossible_count_message(block, report.bad_counts.front()) +
                           "; nothing was written");
    }
  }

  std::istringstream formated_text(pair_chars), num_text(count_chars);
  ReplacingFile unformated_text(env, block.rebuilt_image);
  *overflows =
      unformat_stream(formated_text, num_text, unformated_text.stream(),
                      [&](const Pair& pair) { warn_overflow(env, console, pair); });
  return unformated_text.commit();
}

Status unformat_text() {
  long overflows = 0;
  return unformat_block(*Env::Default(), kBlock2, std::cout, &overflows);
}

}  // namespace bftext
