#include "text/unformat.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>

#include "io/input_limits.h"
#include "io/replacing_file.h"
#include "text/check.h"
#include "text/pair_rules.h"

namespace bftext {
namespace {

// The characters of `in` from where it stands to its end; none when it can
// give none, as a getline() of it would.
std::string read_rest(std::istream& in) {
  std::ostringstream rest;
  if (in.good()) rest << in.rdbuf();
  return rest.str();
}

}  // namespace

long unformat_pairs(const PairList& pairs, std::ostream& unformated_text,
                    const std::function<void(const Pair&)>& on_overflow, long max_pairs) {
  // The image gathers here and goes out in large writes.
  constexpr std::size_t kWriteAt = 64 * 1024;
  std::string image;
  auto write_out = [&] {
    unformated_text.write(image.data(), static_cast<std::streamsize>(image.size()));
    image.clear();
  };
  long overflow_count = 0;
  const long n = max_pairs < 0 ? pairs.size() : std::min(max_pairs, pairs.size());
  for (long k = 0; k < n; ++k) {
    const PairView pair = pairs[k];
    if (pair.count == 0) continue;  // nothing is written for this pair
    const bool overflow = overflows(pair.count, pair.text.size());
    if (overflow) {
      ++overflow_count;
      write_out();  // what came before is on its way when the user is asked
      on_overflow(pair.owned());
    }
    image += pair.text;
    if (!overflow) {
      image.append(static_cast<std::size_t>(pair.count) - pair.text.size(), '\0');
    }
    if (image.size() >= kWriteAt) write_out();
  }
  write_out();
  return overflow_count;
}

long unformat_characters(std::string_view pair_chars, std::string_view count_chars,
                         std::ostream& unformated_text,
                         const std::function<void(const Pair&)>& on_overflow,
                         long max_pairs) {
  return unformat_pairs(PairList(std::string(pair_chars), std::string(count_chars)),
                        unformated_text, on_overflow, max_pairs);
}

long unformat_stream(std::istream& formated_text, std::istream& num_text,
                     std::ostream& unformated_text,
                     const std::function<void(const Pair&)>& on_overflow,
                     long max_pairs) {
  return unformat_characters(read_rest(formated_text), read_rest(num_text),
                             unformated_text, on_overflow, max_pairs);
}

std::string overflow_warning(const Pair& pair) {
  return "warning! text out of length!\nthe wrong sentence is \n" + pair.text + "\n";
}

namespace {

// Fails when the pairs would make an image that is never written, forced or
// not: a count that no slot can have would let it grow without bounds, and
// no image of a block is longer than kMaxTextFileSize. One walk over the
// pairs finds both; the first impossible count is the one told.
Status check_image_can_be(const Block& block, const PairList& pairs) {
  std::uint64_t size = 0;  // of the image unformatting gives, forced
  for (long k = 0; k < pairs.size(); ++k) {
    const PairView pair = pairs[k];
    if (pair.count > kMaxSlotLength) {
      return Status::error(impossible_count_message(block, pair.owned()) +
                           "; nothing was written");
    }
    if (pair.count == 0) continue;
    std::int64_t text_size = static_cast<std::int64_t>(pair.text.size());
    size += static_cast<std::uint64_t>(pair.count > text_size ? pair.count : text_size);
  }
  if (size > kMaxTextFileSize) {
    return Status::error(std::string(block.rebuilt_image) + ": it would be longer than " +
                         std::to_string(kMaxTextFileSize) +
                         " bytes, which no image of a block comes near; " +
                         block.pair_file + " and " + block.count_file +
                         " do not belong together; nothing was written");
  }
  return Status();
}

// Passes each listed text too long of `report` to `shown`, and counts the
// others. True when there was any.
bool tell_texts_too_long(const CheckReport& report, const OverflowShown& shown,
                         UnformatOutcome* outcome) {
  outcome->overflows = report.overflow_count;
  if (outcome->overflows == 0) return false;
  for (const Pair& pair : report.overflows) shown(pair);
  outcome->untold_overflows =
      report.overflow_count - static_cast<long>(report.overflows.size());
  return true;
}

}  // namespace

Status unformat_block(Env& env, const Block& block, bool force,
                      const OverflowShown& shown, UnformatOutcome* outcome) {
  *outcome = UnformatOutcome();
  // Both files are read once and gone through more than once: first to check
  // them, before anything is written or shown.
  std::string pair_chars, count_chars;
  Status status = read_pair_files(env, block, &pair_chars, &count_chars);
  if (!status.ok()) return status;
  const PairList pairs(std::move(pair_chars), std::move(count_chars));
  CheckReport report = check_with_image(env, block, pairs);
  outcome->findings = report.findings;
  outcome->file_errors = report.file_errors();
  status = check_image_can_be(block, pairs);
  if (!status.ok()) return status;
  if (!force) {
    if (outcome->file_errors > 0) return Status();
    if (tell_texts_too_long(report, shown, outcome)) return Status();
  }

  ReplacingFile unformated_text(env, block.rebuilt_image);
  if (force) {
    outcome->overflows = unformat_pairs(pairs, unformated_text.stream(), shown, -1);
  } else {
    // Checked: only the pairs themselves, not empty lines after them, and
    // no text but one that fills the last slot as the block holds it can
    // reach the overflow branch.
    unformat_pairs(
        pairs, unformated_text.stream(), [](const Pair&) {}, report.texts);
  }
  status = unformated_text.commit();
  outcome->written = status.ok();
  return status;
}

Status unformat_text() {
  Env& env = *Env::Default();
  UnformatOutcome outcome;
  Status status = unformat_block(
      env, kBlock2, false,
      [&](const Pair& pair) {
        std::cout << overflow_warning(pair) << std::flush;
        env.wait_for_key(kKeyPrompt);
      },
      &outcome);
  if (outcome.untold_overflows > 0) {
    std::cout << outcome.untold_overflows << " more texts do not fit" << std::endl;
  }
  return status;
}

}  // namespace bftext
