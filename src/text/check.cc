#include "text/check.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/check_messages.h"
#include "text/code_page.h"
#include "text/format.h"
#include "text/pair_file.h"
#include "text/pair_rules.h"
#include "text/utf8.h"
#include "text/utf8_judgement.h"

namespace bftext {
namespace {

// True when a 0x01 or 0x02 stands outside a marker 0x01 0x02.
bool has_broken_marker(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x01' && i + 1 < text.size() && text[i + 1] == '\x02') {
      ++i;
    } else if (text[i] == '\x01' || text[i] == '\x02') {
      return true;
    }
  }
  return false;
}

// The bytes that `text`, well-formed UTF-8, takes in a one-byte code page.
std::int64_t count_characters(std::string_view text) {
  std::int64_t count = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++count;
  }
  return count;
}

// The code page that the pair file `text`, saved as UTF-8, is to be saved in:
// `chosen` when it holds every character, else the first of 1252, 1250 and
// 1251 that does; 0 when none does.
int code_page_holding(std::string_view text, int chosen) {
  for (int number : {chosen, 1252, 1250, 1251}) {
    if (number == 0) continue;
    const CodePage& page = *find_code_page(number);
    std::size_t at = 0;
    char32_t code_point = 0;
    char byte = 0;
    bool holds = true;
    while (holds && at < text.size() && decode_utf8(text, &at, &code_point)) {
      holds = code_point < 0x80 || unicode_to_byte(page, code_point, &byte);
    }
    if (holds) return number;
  }
  return 0;
}

// Gathers the findings of one check.
class Checker {
 public:
  // `image_files` is format_image() of `*image_chars`; both null without an image.
  Checker(const Block& block, const PairList& pairs, const std::string* image_chars,
          const FormattedImage* image_files, int code_page)
      : block_(block),
        pairs_(pairs.pair_file()),
        pair_chars_(pairs_.lines().chars()),
        counts_(count_file_lines(pairs.count_lines())),
        image_chars_(image_chars),
        image_files_(image_files),
        code_page_(code_page) {}

  CheckReport run() {
    if (!check_utf16()) return finish();
    check_utf8_mark();
    report_.texts = pairs_.pairs();
    if (pairs_.pairs() == 0) {
      add(block_.pair_file, 0, Severity::kError, "the file holds no texts");
      return finish();
    }
    report_.pairs_in_place = pairs_.pairs();
    check_slot_lengths();
    check_counts_belong();
    check_original_lines();
    check_saved_as_utf8();
    if (image_chars_ != nullptr) check_against_image();
    say_empty_original();
    check_replacements();
    check_lengths();
    return finish();
  }

 private:
  // Keeps the first kMaxListedFindings findings and counts the rest, so that a
  // file of nothing but faults cannot take memory without bound. `slot` is
  // the number of the text the finding is about, 0 when it is about no one.
  void add(const std::string& file, long line, Severity severity, std::string message,
           long slot = 0) {
    if (report_.findings.size() < kMaxListedFindings) {
      report_.findings.push_back({file, line, severity, std::move(message), slot, ""});
    } else if (severity == Severity::kError) {
      ++report_.unlisted_errors;
    } else {
      ++report_.unlisted_warnings;
    }
  }

  CheckReport finish() {
    // Pair file first, then the count file, each in line order.
    auto rank = [&](const Finding& finding) {
      return finding.file == block_.pair_file ? 0 : 1;
    };
    std::stable_sort(report_.findings.begin(), report_.findings.end(),
                     [&](const Finding& a, const Finding& b) {
                       if (rank(a) != rank(b)) return rank(a) < rank(b);
                       return a.line < b.line;
                     });
    return std::move(report_);
  }

  // An editor that saved the file as UTF-16 leaves nothing else worth checking.
  bool check_utf16() {
    const ByteOrderMark mark = refused_byte_order_mark(pair_chars_, image_chars_);
    if (mark == ByteOrderMark::kUtf16LittleEndian ||
        mark == ByteOrderMark::kUtf16BigEndian) {
      add(block_.pair_file, 1, Severity::kError, utf16_mark_message(mark, code_page_));
      return false;
    }
    const std::size_t line = first_line_with_zero_byte(pairs_.lines());
    if (line < pairs_.lines().size()) {
      add(block_.pair_file, static_cast<long>(line + 1), Severity::kError,
          utf16_zero_bytes_message(code_page_));
      return false;
    }
    return true;
  }

  void check_utf8_mark() {
    if (refused_byte_order_mark(pair_chars_, image_chars_) == ByteOrderMark::kUtf8) {
      utf8_mark_ = true;
      utf8_mark_finding_ = static_cast<long>(report_.findings.size());
      add(block_.pair_file, 1, Severity::kError, utf8_mark_message(code_page_));
    }
  }

  // The original text of pair `k`, without a byte order mark refused already.
  std::string_view original(long k) const {
    std::string_view text = pairs_.original(k);
    return k == 0 && utf8_mark_ ? text.substr(3) : text;
  }

  // Notes that the pairs from `k` on moved from their slots.
  void moved_from(long k) {
    report_.pairs_in_place = std::min(report_.pairs_in_place, k);
  }

  // Reads the slot length of each count line into lengths_, 0 where there is
  // none.
  void check_slot_lengths() {
    lengths_.assign(counts_.size(), 0);
    for (std::size_t i = 0; i < counts_.size(); ++i) {
      long line = static_cast<long>(i + 1);
      std::int64_t length = 0;
      if (!parse_slot_length(counts_[i], &length)) {
        all_lengths_valid_ = false;
        add(block_.count_file, line, Severity::kError,
            not_a_slot_length_message(counts_[i]), line);
      } else if (!possible_slot_length(length)) {
        all_lengths_valid_ = false;
        add(block_.count_file, line, Severity::kError, impossible_slot_message(length),
            line);
      } else {
        lengths_[i] = length;
      }
    }
  }

  // One slot length a text, adding up to the block's length.
  void check_counts_belong() {
    long counts = static_cast<long>(counts_.size());
    std::int64_t sum = 0;
    for (std::int64_t length : lengths_) sum += length;
    if (counts != pairs_.pairs()) {
      lines_apart_ = true;
      add(block_.count_file, 0, Severity::kError,
          count_lines_message(counts, pairs_.pairs(), block_));
    } else if (all_lengths_valid_ && sum != block_.read_count) {
      files_apart_ = true;
      add(block_.count_file, 0, Severity::kError, slot_sum_message(sum, block_));
    }
  }

  // Formatting leaves no original-text line empty but the first: an empty one
  // further down is a replacement line that moved.
  void check_original_lines() {
    long first = 0, more = 0;
    for (long k = 1; k < pairs_.pairs(); ++k) {
      if (!pairs_.original(k).empty()) continue;
      if (first == 0) {
        first = PairFileLines::original_line(k);
      } else {
        ++more;
      }
    }
    if (first == 0) return;
    lines_apart_ = true;
    empty_original_line_ = first;
    more_empty_originals_ = more;
  }

  // The empty original-text line, unless the image named the place where the
  // lines part above it: that one error tells the cause.
  void say_empty_original() {
    if (empty_original_line_ == 0) return;
    if (image_apart_line_ == 0 || empty_original_line_ < image_apart_line_) {
      // Told at the first text whose line moved: the line is missing just above.
      add(block_.pair_file, empty_original_line_, Severity::kError,
          empty_original_message(more_empty_originals_), (empty_original_line_ + 1) / 2);
    }
    moved_from((empty_original_line_ - 1) / 2);
  }

  void check_against_image() {
    const PairFileLines& expected = image_files_->pair_file;
    if (replacements_moved(expected)) lines_apart_ = true;
    if (lines_apart_ || files_apart_) {
      name_where_lines_part(expected);
    } else if (!utf8_file_) {
      check_originals(expected);
    }
    check_counts_against(image_files_->slot_lengths);
  }

  // A line removed above pairs whose replacements are all entered leaves no
  // original-text line empty and the number of pairs as it was, but moves
  // each replacement under the text before its own. Two such are no chance.
  bool replacements_moved(const PairFileLines& expected) const {
    long moved = 0;
    for (long k = 0; k + 1 < expected.pairs() && k < pairs_.pairs(); ++k) {
      std::string_view replacement = pairs_.replacement(k);
      if (!replacement.empty() && replacement == expected.original(k + 1) &&
          replacement != expected.original(k)) {
        ++moved;
      }
    }
    return moved >= 2;
  }

  // Names the place where the lines stopped matching the image.
  void name_where_lines_part(const PairFileLines& expected) {
    long common = std::min(pairs_.pairs(), expected.pairs());
    long first_mismatch = -1;
    for (long k = 0; k < common && first_mismatch < 0; ++k) {
      if (pairs_.original(k) != expected.original(k)) first_mismatch = k;
    }
    if (first_mismatch < 0 && pairs_.pairs() != expected.pairs()) first_mismatch = common;
    if (first_mismatch >= 0 && first_mismatch < pairs_.pairs()) {
      image_apart_line_ = PairFileLines::original_line(first_mismatch);
      moved_from(first_mismatch);
      add(block_.pair_file, image_apart_line_, Severity::kError,
          lines_apart_from_image_message(block_), first_mismatch + 1);
    }
  }

  void check_originals(const PairFileLines& expected) {
    long common = std::min(pairs_.pairs(), expected.pairs());
    for (long k = 0; k < common; ++k) {
      std::string_view text = original(k);
      std::string_view wanted = expected.original(k);
      if (text == wanted) continue;
      add(block_.pair_file, PairFileLines::original_line(k), Severity::kWarning,
          original_changed_message(text, wanted, k, block_), k + 1);
    }
  }

  void check_counts_against(const std::vector<std::int64_t>& expected_counts) {
    long changed = 0, first = 0;
    std::string got, wanted;
    std::size_t n = std::min(counts_.size(), expected_counts.size());
    for (std::size_t i = 0; i < n; ++i) {
      // A slot length read already is the line's number; others are read here.
      std::int64_t count = lengths_[i] != 0 ? lengths_[i] : parse_count(counts_[i]);
      if (count == expected_counts[i]) continue;
      if (changed++ == 0) {
        first = static_cast<long>(i + 1);
        got = counts_[i];
        wanted = std::to_string(expected_counts[i]);  // as the count file has it
      }
    }
    if (changed > 0) {
      // Of several lines, the first is named, but the finding is about them all.
      add(block_.count_file, first, Severity::kError,
          count_changed_message(got, wanted, changed, block_), changed == 1 ? first : 0);
    }
  }

  void check_saved_as_utf8() {
    std::string originals;
    if (image_chars_ == nullptr) {
      for (long k = 0; k < pairs_.pairs(); ++k) originals += pairs_.original(k);
    }
    const std::string_view block_texts = image_chars_ != nullptr
                                             ? image_files_->pair_file.lines().chars()
                                             : std::string_view(originals);
    // Judged without a byte order mark: with one, the file is UTF-8 as surely.
    const std::string_view text =
        utf8_mark_ ? std::string_view(pair_chars_).substr(3) : pair_chars_;
    const Utf8Judgement judged =
        judge_utf8(text, block_texts, image_chars_ != nullptr, code_page_);
    if (judged.verdict == Utf8Verdict::kNotUtf8) return;
    if (judged.verdict == Utf8Verdict::kSavedAsUtf8 && utf8_mark_) {
      // One cause, one message: the mark is part of the file saved as UTF-8.
      report_.findings.erase(report_.findings.begin() + utf8_mark_finding_);
    }
    const std::string what = describe_code_point(judged.code_point) + " takes " +
                             std::to_string(judged.length) + " bytes on this line";
    if (judged.verdict == Utf8Verdict::kSavedAsUtf8) {
      utf8_file_ = true;
      add(block_.pair_file, judged.line, Severity::kError,
          saved_as_utf8_message(what, code_page_, code_page_holding(text, code_page_)));
    } else {
      add(block_.pair_file, judged.line, Severity::kWarning,
          maybe_utf8_message(what, judged.length, code_page_));
    }
  }

  void check_replacements() {
    for (long k = 0; k < report_.pairs_in_place; ++k) {
      std::string_view replacement = pairs_.replacement(k);
      if (replacement.empty()) continue;
      long line = PairFileLines::original_line(k) + 1;
      if (replacement.find_first_not_of(' ') == std::string::npos) {
        add(block_.pair_file, line, Severity::kWarning, only_spaces_message(), k + 1);
      }
      std::size_t markers = count_line_breaks(replacement);
      std::size_t original_markers = count_line_breaks(pairs_.original(k));
      if (markers != original_markers) {
        add(block_.pair_file, line, Severity::kWarning,
            line_breaks_message(markers, original_markers), k + 1);
      }
      if (has_broken_marker(replacement)) {
        add(block_.pair_file, line, Severity::kWarning, broken_marker_message(), k + 1);
      }
    }
  }

  void check_lengths() {
    // Texts are measured only against the slots they belong to.
    if (lines_apart_) return;
    report_.lengths_checked = true;
    long n = std::min(pairs_.pairs(), static_cast<long>(lengths_.size()));
    for (long k = 0; k < n; ++k) {
      std::int64_t count = lengths_[static_cast<std::size_t>(k)];
      if (count == 0) continue;  // not a slot length; said already
      std::string_view replacement = pairs_.replacement(k);
      bool replaced = !replacement.empty();
      PairView pair;
      pair.text = replaced ? replacement : original(k);
      pair.text_line = PairFileLines::original_line(k) + (replaced ? 1 : 0);
      pair.count_line = k + 1;
      pair.count = count;
      if (!overflows(pair.count, pair.text.size())) continue;
      // The last text of a block that does not end in a zero byte fills its
      // slot as the block holds it; left as it is, it moves nothing.
      std::int64_t size = static_cast<std::int64_t>(pair.text.size());
      if (!replaced && size == count && k == pairs_.pairs() - 1) continue;
      // In a file saved as UTF-8, a text that fits once saved in the code
      // page is too long only because of its error: counted, not listed.
      if (utf8_file_ && count_characters(pair.text) < count) {
        ++report_.utf8_overflows;
        continue;
      }
      add(block_.pair_file, pair.text_line, Severity::kError,
          too_long_message(size, count), k + 1);
      if (report_.overflows.size() < kMaxListedFindings) {
        report_.overflows.push_back(pair.owned());
      }
      ++report_.overflow_count;
    }
  }

  const Block& block_;
  const PairFileLines& pairs_;
  std::string_view pair_chars_;  // all of the pair file
  Lines counts_;
  std::vector<std::int64_t> lengths_;  // per count line; 0 where not a slot length
  bool all_lengths_valid_ = true;
  const std::string* image_chars_;
  const FormattedImage* image_files_;  // formatted from the image, when there is one
  int code_page_;                      // 0 when none was chosen
  bool utf8_file_ = false;             // the whole file was saved as UTF-8
  bool utf8_mark_ = false;             // it begins with a UTF-8 byte order mark, refused
  long utf8_mark_finding_ = 0;         // the index of the finding that says so
  long empty_original_line_ = 0;       // the first empty original-text line; 0: none
  long more_empty_originals_ = 0;
  long image_apart_line_ = 0;  // where the originals part from the image; 0: nowhere
  bool files_apart_ = false;   // the slot lengths no longer make up the block
  bool lines_apart_ = false;   // pairs and slot lengths no longer line up
  CheckReport report_;
};

}  // namespace

CheckReport check_pair_files(const Block& block, const std::string& pair_chars,
                             const std::string& count_chars,
                             const std::string* image_chars, int code_page) {
  return check_pairs(block, PairList(pair_chars, count_chars), image_chars, code_page);
}

CheckReport check_pairs(const Block& block, const PairList& pairs,
                        const std::string* image_chars, int code_page) {
  if (image_chars == nullptr)
    return Checker(block, pairs, nullptr, nullptr, code_page).run();
  const FormattedImage image_files = format_image(*image_chars);
  return Checker(block, pairs, image_chars, &image_files, code_page).run();
}

CheckReport check_with_image(Env& env, const Block& block, const std::string& pair_chars,
                             const std::string& count_chars, int code_page) {
  return check_with_image(env, block, PairList(pair_chars, count_chars), code_page);
}

CheckReport check_with_image(Env& env, const Block& block, const PairList& pairs,
                             int code_page) {
  CheckedImage image;
  return check_with_image(env, block, pairs, code_page, &image);
}

CheckReport check_with_image(Env& env, const Block& block, const PairList& pairs,
                             int code_page, CheckedImage* image) {
  *image = CheckedImage();
  Status image_status = read_characters(env, block.extracted_image, &image->chars);
  image->there = image_status.ok();
  if (image->there) image->formatted = format_image(image->chars);
  if (!image->there) image->chars.clear();
  if (image_status.is_not_found()) image_status = Status();  // nothing to compare with
  CheckReport report =
      image->there
          ? Checker(block, pairs, &image->chars, &image->formatted, code_page).run()
          : Checker(block, pairs, nullptr, nullptr, code_page).run();
  if (!image_status.ok()) {
    report.findings.push_back(
        {block.extracted_image, 0, Severity::kWarning,
         image_status.message() + "; the original texts were not compared with it", 0,
         ""});
  }
  return report;
}

Status check_block_files(Env& env, const Block& block, CheckReport* report,
                         int code_page) {
  std::string pair_chars, count_chars;
  Status status = read_pair_files(env, block, &pair_chars, &count_chars);
  if (!status.ok()) return status;
  *report = check_with_image(
      env, block, PairList(std::move(pair_chars), std::move(count_chars)), code_page);
  return Status();
}

}  // namespace bftext
