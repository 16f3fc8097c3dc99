#include "text/check.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>

#include "io/text_stream.h"
#include "text/code_page.h"
#include "text/format.h"
#include "text/pair_file.h"
#include "text/text_encoding.h"
#include "text/utf8.h"

namespace bftext {

bool overflows(const Pair& pair) {
  // Compared, not subtracted: a count may be as low as -(2^63 - 1).
  return pair.count != 0 && pair.count <= static_cast<std::int64_t>(pair.text.size());
}

CheckReport check_stream(std::istream& formated_text, std::istream& num_text) {
  CheckReport report;
  PairReader reader(formated_text, num_text);
  Pair pair;
  while (reader.next(&pair)) {
    if (pair.count == 0) continue;
    ++report.texts;
    if (pair.count > kMaxSlotLength) report.bad_counts.push_back(pair);
    if (overflows(pair)) {
      report.overflows.push_back(pair);
      ++report.overflow_count;
    }
  }
  return report;
}

std::string impossible_count_message(const Block& block, const Pair& pair) {
  return std::string(block.count_file) + ":" + std::to_string(pair.count_line) +
         ": a slot of " + std::to_string(pair.count) +
         " cannot be: no block is longer than " + std::to_string(kMaxSlotLength) +
         " bytes";
}

long CheckReport::errors() const {
  return unlisted_errors +
         static_cast<long>(
             std::count_if(findings.begin(), findings.end(), [](const Finding& finding) {
               return finding.severity == Severity::kError;
             }));
}

long CheckReport::warnings() const {
  return unlisted_warnings + static_cast<long>(findings.size()) - errors() +
         unlisted_errors;
}

bool find_impossible_count(std::istream& formated_text, std::istream& num_text,
                           Pair* found) {
  PairReader reader(formated_text, num_text);
  while (reader.next(found)) {
    if (found->count > kMaxSlotLength) return true;
  }
  return false;
}

namespace {

std::string plural(long n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The slot length on a count line: digits, perhaps between spaces. False for
// anything else; a value of 0 is no slot either.
bool parse_slot_length(std::string_view line, std::int64_t* length) {
  std::size_t first = line.find_first_not_of(" \t\r");
  std::size_t last = line.find_last_not_of(" \t\r");
  if (first == std::string::npos) return false;
  for (std::size_t i = first; i <= last; ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
  }
  *length = parse_count(std::string(line));
  return *length > 0;
}

std::size_t count_markers(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t at = text.find("\x01\x02"); at != std::string::npos;
       at = text.find("\x01\x02", at + 2)) {
    ++n;
  }
  return n;
}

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

// Characters above ASCII that a file must hold before its being well-formed
// UTF-8 throughout says that it was saved so.
constexpr std::size_t kSequencesToJudge = 3;

std::size_t count_utf8_sequences(const std::string& text) {
  std::size_t count = 0;
  for (unsigned char c : text) {
    if (c >= 0xC0) ++count;  // a lead byte; `text` is known to be UTF-8
  }
  return count;
}

std::string_view without_trailing_spaces(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string_view() : text.substr(0, end + 1);
}

// Gathers the findings of one check.
class Checker {
 public:
  Checker(const Block& block, const std::string& pair_chars,
          const std::string& count_chars, const std::string* image_chars, int code_page)
      : block_(block),
        pair_chars_(pair_chars),
        pairs_(pair_chars),
        counts_(count_file_lines(count_chars)),
        image_chars_(image_chars),
        code_page_(code_page) {}

  CheckReport run() {
    if (!check_utf16()) return finish();
    check_byte_order_mark();
    report_.texts = pairs_.pairs();
    if (pairs_.pairs() == 0) {
      add(block_.pair_file, 0, Severity::kError, "the file holds no texts");
      return finish();
    }
    check_counts();
    check_original_lines();
    check_saved_as_utf8();
    if (image_chars_ != nullptr) check_against_image();
    check_replacements();
    check_lengths();
    return finish();
  }

 private:
  // Keeps the first kMaxListedFindings findings and counts the rest, so that a
  // file of nothing but faults cannot take memory without bound.
  void add(const std::string& file, long line, Severity severity, std::string message) {
    if (report_.findings.size() < kMaxListedFindings) {
      report_.findings.push_back({file, line, severity, std::move(message), ""});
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

  // True when the block's own first bytes are `mark`, as the image shows.
  bool image_begins_with(const char* mark) const {
    return image_chars_ != nullptr &&
           image_chars_->compare(0, std::strlen(mark), mark) == 0;
  }

  // An editor that saved the file as UTF-16 leaves nothing else worth checking.
  bool check_utf16() {
    const std::string save_as = "; " + save_in_code_page() + ", as it came";
    if ((pair_chars_.compare(0, 2, "\xFF\xFE") == 0 && !image_begins_with("\xFF\xFE")) ||
        (pair_chars_.compare(0, 2, "\xFE\xFF") == 0 && !image_begins_with("\xFE\xFF"))) {
      add(block_.pair_file, 1, Severity::kError,
          std::string("the file is UTF-16 (it begins with the byte order mark ") +
              (pair_chars_[0] == '\xFF' ? "FF FE" : "FE FF") + ")" + save_as);
      return false;
    }
    const Lines& lines = pairs_.lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find('\0') != std::string::npos) {
        add(block_.pair_file, static_cast<long>(i + 1), Severity::kError,
            "zero bytes on this line: the file looks like UTF-16" + save_as);
        return false;
      }
    }
    return true;
  }

  void check_byte_order_mark() {
    if (pair_chars_.compare(0, 3, "\xEF\xBB\xBF") == 0 &&
        !image_begins_with("\xEF\xBB\xBF")) {
      add(block_.pair_file, 1, Severity::kError,
          "the file begins with a UTF-8 byte order mark (EF BB BF), which would go "
          "into the first text; " +
              save_in_code_page() + ", without one");
    }
  }

  void check_counts() {
    const std::string count_file = block_.count_file;
    std::int64_t sum = 0;
    bool all_valid = true;
    lengths_.assign(counts_.size(), 0);
    for (std::size_t i = 0; i < counts_.size(); ++i) {
      long line = static_cast<long>(i + 1);
      std::int64_t length = 0;
      if (!parse_slot_length(counts_[i], &length)) {
        all_valid = false;
        add(count_file, line, Severity::kError,
            "'" + std::string(counts_[i]) +
                "' is not a slot length (a whole number of bytes above 0)");
      } else if (length > kMaxSlotLength) {
        all_valid = false;
        Pair pair;
        pair.count_line = line;
        pair.count = length;
        report_.bad_counts.push_back(pair);
        add(count_file, line, Severity::kError,
            "a slot of " + std::to_string(length) +
                " cannot be: no block is longer than " + std::to_string(kMaxSlotLength) +
                " bytes");
      } else {
        lengths_[i] = length;
        sum += length;
      }
    }
    long counts = static_cast<long>(counts_.size());
    if (counts != pairs_.pairs()) {
      lines_apart_ = true;
      add(count_file, 0, Severity::kError,
          plural(counts, "slot length", "slot lengths") + " for " +
              plural(pairs_.pairs(), "text", "texts") + " in " + block_.pair_file +
              ": a line was added to or removed from one of them");
    } else if (all_valid && sum != block_.read_count) {
      files_apart_ = true;
      add(count_file, 0, Severity::kError,
          "the slot lengths add up to " + std::to_string(sum) + " bytes, but block " +
              std::to_string(block_.number) + " holds " +
              std::to_string(block_.read_count) +
              ": a slot length was changed, or the files were made from an image "
              "that is not the whole block");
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
    add(block_.pair_file, first, Severity::kError,
        "no original text on this line: each text is followed by exactly one "
        "replacement line, so a line was added or removed above" +
            (more > 0
                 ? " (" + plural(more, "more such line", "more such lines") + " below)"
                 : std::string()));
  }

  void check_against_image() {
    std::istringstream image(*image_chars_);
    std::ostringstream pairs_out, counts_out;
    format_stream(image, pairs_out, counts_out);
    PairFileLines expected(pairs_out.str());
    Lines expected_counts = count_file_lines(counts_out.str());
    const std::string image_file = block_.extracted_image;

    long common = std::min(pairs_.pairs(), expected.pairs());
    // A line removed above pairs whose replacements are all entered leaves no
    // original-text line empty and the number of pairs as it was, but moves
    // each replacement under the text before its own. Two such are no chance.
    long moved = 0;
    for (long k = 0; k + 1 < expected.pairs() && k < pairs_.pairs(); ++k) {
      std::string_view replacement = pairs_.replacement(k);
      if (!replacement.empty() && replacement == expected.original(k + 1) &&
          replacement != expected.original(k)) {
        ++moved;
      }
    }
    bool lines_moved = moved >= 2;
    long first_mismatch = -1;
    for (long k = 0; k < common && first_mismatch < 0; ++k) {
      if (pairs_.original(k) != expected.original(k)) first_mismatch = k;
    }
    if (first_mismatch < 0 && pairs_.pairs() != expected.pairs()) first_mismatch = common;
    if (lines_moved) lines_apart_ = true;
    if (lines_apart_ || files_apart_) {
      // Name the place where the lines stopped matching the image.
      if (first_mismatch >= 0 && first_mismatch < pairs_.pairs()) {
        add(block_.pair_file, PairFileLines::original_line(first_mismatch),
            Severity::kError,
            "from this line on the original texts no longer match " + image_file +
                ": look for a line added or removed just above");
      }
    } else if (!utf8_file_) {
      for (long k = 0; k < common; ++k) {
        std::string_view original = pairs_.original(k);
        std::string_view wanted = expected.original(k);
        if (original == wanted) continue;
        add(block_.pair_file, PairFileLines::original_line(k), Severity::kWarning,
            original == without_trailing_spaces(wanted)
                ? "this original text lost its trailing spaces (an editor may strip "
                  "them); it no longer matches text " +
                      std::to_string(k + 1) + " of " + image_file
                : "this original text no longer matches text " + std::to_string(k + 1) +
                      " of " + image_file);
      }
    }

    long changed = 0, first = 0;
    std::string got, wanted;
    std::size_t n = std::min(counts_.size(), expected_counts.size());
    for (std::size_t i = 0; i < n; ++i) {
      if (parse_count(std::string(counts_[i])) ==
          parse_count(std::string(expected_counts[i])))
        continue;
      if (changed++ == 0) {
        first = static_cast<long>(i + 1);
        got = counts_[i];
        wanted = expected_counts[i];
      }
    }
    if (changed > 0) {
      add(block_.count_file, first, Severity::kError,
          "slot length " + got + " differs from " + wanted + " in " + image_file +
              ": the count file was changed" +
              (changed > 1
                   ? " (" +
                         plural(changed - 1, "more line differs", "more lines differ") +
                         ")"
                   : std::string()));
    }
  }

  // "save it in code page 1251 (Windows-1251)", for the code page in use.
  std::string save_in_code_page() const {
    if (code_page_ != 0) return "save it in " + code_page_name(code_page_);
    return "save it as ANSI, the game's one-byte code page (" +
           std::to_string(kDefaultCodePage) + " unless --codepage names another)";
  }

  // An editor that saves a file as UTF-8 re-encodes every line of it, the
  // original texts too; a file in a one-byte code page with letters above
  // ASCII is almost never well-formed UTF-8 throughout (a letter of 1251 or
  // an accented one of 1252 next to another letter breaks it). So the whole
  // file tells, never a byte pair of one line. It is an error when the file
  // is UTF-8 throughout while the block's own texts are not, or when it
  // holds enough characters above ASCII to judge over a block of plain
  // ASCII; a warning where it cannot be told; nothing when the block's texts
  // are well-formed UTF-8 themselves.
  void check_saved_as_utf8() {
    if (!is_utf8(pair_chars_)) return;
    const Lines& lines = pairs_.lines();
    std::size_t first_line = 0, at = 0, length = 0;
    char32_t code_point = 0;
    bool found = false;
    for (; first_line < lines.size() && !found; ++first_line) {
      found =
          find_utf8_sequence(std::string(lines[first_line]), &at, &length, &code_point);
    }
    if (!found) return;  // plain ASCII: nothing to tell
    std::string block_texts;
    if (image_chars_ != nullptr) {
      std::istringstream image(*image_chars_);
      std::ostringstream pairs_out, counts_out;
      format_stream(image, pairs_out, counts_out);
      block_texts = pairs_out.str();
    } else {
      for (long k = 0; k < pairs_.pairs(); ++k) block_texts += pairs_.original(k);
    }
    const bool enough = count_utf8_sequences(pair_chars_) >= kSequencesToJudge;
    bool saved_as_utf8 = false;
    if (is_ascii(block_texts)) {
      saved_as_utf8 = enough;
    } else if (image_chars_ != nullptr) {
      if (is_utf8(block_texts)) return;  // the block itself reads as UTF-8
      saved_as_utf8 = true;
    }
    const std::string what = describe_code_point(code_point) + " takes " +
                             std::to_string(length) + " bytes on this line";
    if (saved_as_utf8) {
      utf8_file_ = true;
      add(block_.pair_file, static_cast<long>(first_line), Severity::kError,
          "the file is saved as UTF-8 (" + what +
              "); the block takes one byte a character: " + save_in_code_page());
    } else {
      add(block_.pair_file, static_cast<long>(first_line), Severity::kWarning,
          what + ", as in UTF-8; if the file was saved as UTF-8, " + save_in_code_page() +
              ", or the game shows " + std::to_string(length) + " characters for it");
    }
  }

  void check_replacements() {
    for (long k = 0; k < pairs_.pairs(); ++k) {
      std::string_view replacement = pairs_.replacement(k);
      if (replacement.empty()) continue;
      long line = PairFileLines::original_line(k) + 1;
      if (replacement.find_first_not_of(' ') == std::string::npos) {
        add(block_.pair_file, line, Severity::kWarning,
            "the replacement is only spaces; leave the line empty to keep the "
            "original text");
      }
      std::size_t markers = count_markers(replacement);
      std::size_t original_markers = count_markers(pairs_.original(k));
      if (markers != original_markers) {
        add(block_.pair_file, line, Severity::kWarning,
            plural(static_cast<long>(markers), "line break", "line breaks") +
                " (0x01 0x02) where the original text has " +
                std::to_string(original_markers));
      }
      if (has_broken_marker(replacement)) {
        add(block_.pair_file, line, Severity::kWarning,
            "a 0x01 or 0x02 byte outside a line-break marker 0x01 0x02");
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
      Pair pair;
      pair.text = std::string(replaced ? replacement : pairs_.original(k));
      pair.text_line = PairFileLines::original_line(k) + (replaced ? 1 : 0);
      pair.count_line = k + 1;
      pair.count = count;
      std::int64_t size = static_cast<std::int64_t>(pair.text.size());
      if (size < count) continue;
      // The last text of a block that does not end in a zero byte fills its
      // slot as the block holds it; left as it is, it moves nothing.
      if (!replaced && size == count && k == pairs_.pairs() - 1) continue;
      add(block_.pair_file, pair.text_line, Severity::kError,
          std::to_string(size) + " bytes in a slot of " + std::to_string(count) +
              " (at most " + std::to_string(count - 1) + " fit)");
      if (report_.overflows.size() < kMaxListedFindings) {
        report_.overflows.push_back(std::move(pair));
      }
      ++report_.overflow_count;
    }
  }

  const Block& block_;
  const std::string& pair_chars_;
  PairFileLines pairs_;
  Lines counts_;
  std::vector<std::int64_t> lengths_;  // per count line; 0 where not a slot length
  const std::string* image_chars_;
  int code_page_;             // 0 when none was chosen
  bool utf8_file_ = false;    // the whole file was saved as UTF-8
  bool files_apart_ = false;  // the slot lengths no longer make up the block
  bool lines_apart_ = false;  // pairs and slot lengths no longer line up
  CheckReport report_;
};

}  // namespace

CheckReport check_pair_files(const Block& block, const std::string& pair_chars,
                             const std::string& count_chars,
                             const std::string* image_chars, int code_page) {
  return Checker(block, pair_chars, count_chars, image_chars, code_page).run();
}

CheckReport check_with_image(Env& env, const Block& block, const std::string& pair_chars,
                             const std::string& count_chars, int code_page) {
  std::string image_chars;
  Status image_status;
  bool have_image = false;
  if (env.file_exists(block.extracted_image)) {
    image_status = read_characters(env, block.extracted_image, &image_chars);
    have_image = image_status.ok();
  }
  CheckReport report = check_pair_files(block, pair_chars, count_chars,
                                        have_image ? &image_chars : nullptr, code_page);
  if (!image_status.ok()) {
    report.findings.push_back(
        {block.extracted_image, 0, Severity::kWarning,
         image_status.message() + "; the original texts were not compared with it", ""});
  }
  return report;
}

Status check_block_files(Env& env, const Block& block, CheckReport* report,
                         int code_page) {
  std::string pair_chars, count_chars;
  Status status = read_pair_files(env, block, &pair_chars, &count_chars);
  if (!status.ok()) return status;
  *report = check_with_image(env, block, pair_chars, count_chars, code_page);
  return Status();
}

std::string check_summary(const Block& block, const CheckReport& report) {
  std::string summary = std::string(block.pair_file) + ": ";
  if (report.texts == 0) {
    summary += "no texts";
  } else if (!report.lengths_checked) {
    summary += plural(report.texts, "text", "texts") +
               ", not measured against slots that no longer line up with them";
  } else if (report.overflow_count == 0) {
    summary +=
        "all " + plural(report.texts, "text fits its slot", "texts fit their slots");
  } else {
    summary += std::to_string(report.overflow_count) + " of " +
               std::to_string(report.texts) +
               (report.texts == 1 ? " text does" : " texts do") +
               " not fit (each needs room for one zero byte)";
  }
  long errors = report.errors(), warnings = report.warnings();
  if (errors > 0 || warnings > 0) {
    summary += "; ";
    if (errors > 0) summary += plural(errors, "error", "errors");
    if (errors > 0 && warnings > 0) summary += " and ";
    if (warnings > 0) summary += plural(warnings, "warning", "warnings");
    if (report.unlisted_errors + report.unlisted_warnings > 0) {
      summary += " (the first " + std::to_string(kMaxListedFindings) + " listed)";
    }
  }
  return summary;
}

Status check_block(Env& env, const Block& block, std::ostream& out, CheckReport* report,
                   int code_page) {
  Status status = check_block_files(env, block, report, code_page);
  if (!status.ok()) return status;
  for (const Finding& finding : report->findings) out << describe(finding) << "\n";
  out << check_summary(block, *report) << "\n";
  return Status();
}

}  // namespace bftext
