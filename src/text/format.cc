#include "text/format.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/backup_file.h"
#include "io/input_limits.h"
#include "io/replacing_file.h"
#include "io/text_stream.h"
#include "text/pair_file.h"
#include "text/pair_reader.h"

namespace bftext {

namespace {

// Takes into `chunk` characters that `in` holds buffered already, or fills its
// buffer when it is empty. Returns their number, 0 at the end of the input.
// The characters are those that a loop of get() would deliver, one call a run.
std::size_t take_buffered(std::streambuf& in, char* chunk, std::size_t size) {
  std::streamsize available = in.in_avail();
  if (available <= 0) {
    if (available < 0 ||
        std::char_traits<char>::eq_int_type(in.sgetc(), std::char_traits<char>::eof())) {
      return 0;
    }
    available = std::max<std::streamsize>(in.in_avail(), 1);
  }
  std::streamsize wanted = std::min<std::streamsize>(available, size);
  return static_cast<std::size_t>(in.sgetn(chunk, wanted));
}

// Where one character next stands in a chunk, from a place on: found by
// memchr(), which looks at many bytes a step, and looked for again only once
// that place is passed, so that each byte of the chunk is looked at once.
class NextOf {
 public:
  NextOf(char c, const char* chunk, std::size_t n) : c_(c), chunk_(chunk), n_(n) {}

  // The first place at or after `i` that holds the character; n when none does.
  std::size_t from(std::size_t i) {
    if (!looked_ || at_ < i) {
      looked_ = true;
      const void* found = std::memchr(chunk_ + i, c_, n_ - i);
      at_ = found != nullptr
                ? static_cast<std::size_t>(static_cast<const char*>(found) - chunk_)
                : n_;
    }
    return at_;
  }

 private:
  char c_;
  const char* chunk_;
  std::size_t n_;
  std::size_t at_ = 0;
  bool looked_ = false;
};

void append_number(std::string* out, std::int64_t value) {
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
  // A pointer and a length: append(first, last) goes through replace().
  out->append(digits, static_cast<std::size_t>(end - digits));
}

// Makes the pair file and count file of an image, a chunk of its characters
// at a time; what it makes gathers and goes out in large writes.
class PairFileFormatter {
 public:
  PairFileFormatter() = default;

  // Makes no count file but gathers the number of each of its lines in
  // `*slot_lengths`, and the start of each line of the pair file in
  // `*line_starts`: for a whole image, formatted by format_whole().
  PairFileFormatter(std::vector<std::int64_t>* slot_lengths,
                    std::vector<std::uint32_t>* line_starts)
      : count_text_(false), slot_lengths_(slot_lengths), line_starts_(line_starts) {}

  // Formats the next `n` characters of the image.
  void take(const char* chunk, std::size_t n) {
    // Kept in locals through the loop, which runs once a run of characters.
    std::int64_t char_num = char_num_;
    bool zero = zero_;
    NextOf zero_byte('\0', chunk, n), line_end('\n', chunk, n), x85('\x85', chunk, n);
    for (std::size_t i = 0; i < n;) {
      std::size_t start = i;
      if (zero) {
        // Zero bytes pad the slot; a text after them begins the next one.
        while (i < n && chunk[i] == '\0') ++i;
        char_num += static_cast<std::int64_t>(i - start);
        if (i == n) break;
        end_line();
        end_line();
        end_slot(char_num);
        if (count_text_) counts_ += '\n';
        char_num = 0;
        zero = false;
        start = i;
      }
      // A run of plain text characters goes out as it is.
      i = std::min({zero_byte.from(i), line_end.from(i), x85.from(i)});
      pairs_.append(chunk + start, i - start);
      char_num += static_cast<std::int64_t>(i - start);
      if (i == n) break;
      const char word = chunk[i++];
      ++char_num;
      if (word == '\0') {
        zero = true;
      } else if (word == '\n') {
        ++char_num;  // the CR that the text-mode read took away
        pairs_ += '\x01';
        pairs_ += '\x02';
      } else {
        pairs_ += ' ';  // for 0x85
      }
    }
    char_num_ = char_num;
    zero_ = zero;
  }

  // Makes room at once for what gathers between two writes, when the image
  // comes in chunks of at most `chunk_size` characters.
  void reserve_for_writes(std::size_t chunk_size) {
    // A chunk makes a little more than its size: two line ends a text.
    pairs_.reserve(kWriteAt + 2 * chunk_size);
  }

  // Writes out what gathered once it is large; at the `end` of the image,
  // all of it with the last slot's count.
  void write_out(std::ostream& formated_text, std::ostream& num_text, bool end) {
    if (end) end_last_slot();
    if (end || pairs_.size() >= kWriteAt) {
      formated_text.write(pairs_.data(), static_cast<std::streamsize>(pairs_.size()));
      pairs_.clear();
    }
    if (end || counts_.size() >= kWriteAt) {
      num_text.write(counts_.data(), static_cast<std::streamsize>(counts_.size()));
      counts_.clear();
    }
  }

  // Formats the whole of `image` and hands over all that it makes; `counts`
  // may be null when no count file is made.
  void format_whole(std::string_view image, std::string* pairs, std::string* counts) {
    // The pair file is a little longer than its image: two line ends a text.
    pairs_.reserve(image.size() + image.size() / 8);
    if (line_starts_ != nullptr) line_starts_->push_back(0);
    take(image.data(), image.size());
    end_last_slot();
    *pairs = std::move(pairs_);
    if (count_text_) *counts = std::move(counts_);
  }

 private:
  void end_slot(std::int64_t length) {
    if (count_text_) append_number(&counts_, length);
    if (slot_lengths_ != nullptr) slot_lengths_->push_back(length);
  }

  // Ends a line of the pair file before a text: the next line begins here.
  void end_line() {
    pairs_ += '\n';
    if (line_starts_ != nullptr) {
      line_starts_->push_back(static_cast<std::uint32_t>(pairs_.size()));
    }
  }

  void end_last_slot() {
    end_slot(char_num_);
    pairs_ += '\n';  // no line after it
  }

  static constexpr std::size_t kWriteAt = 64 * 1024;  // what gathers before a write

  bool count_text_ = true;
  std::vector<std::int64_t>* slot_lengths_ = nullptr;
  std::vector<std::uint32_t>* line_starts_ = nullptr;
  std::string pairs_;
  std::string counts_;
  std::int64_t char_num_ = 0;  // bytes of the current slot so far
  bool zero_ = false;          // a zero byte came since the last text character
};

}  // namespace

void format_stream(std::istream& org_text, std::ostream& formated_text,
                   std::ostream& num_text) {
  PairFileFormatter formatter;
  char chunk[16 * 1024];
  formatter.reserve_for_writes(sizeof(chunk));
  std::size_t n = 0;
  while (org_text && (n = take_buffered(*org_text.rdbuf(), chunk, sizeof(chunk))) > 0) {
    formatter.take(chunk, n);
    formatter.write_out(formated_text, num_text, false);
  }
  org_text.setstate(std::ios_base::eofbit | std::ios_base::failbit);
  formatter.write_out(formated_text, num_text, true);
}

void format_characters(std::string_view image, std::string* pairs, std::string* counts) {
  PairFileFormatter().format_whole(image, pairs, counts);
}

FormattedImage format_image(std::string_view image) {
  std::string pairs;
  std::vector<std::uint32_t> line_starts;
  FormattedImage formatted;
  PairFileFormatter(&formatted.slot_lengths, &line_starts)
      .format_whole(image, &pairs, nullptr);
  formatted.pair_file = PairFileLines(Lines(std::move(pairs), std::move(line_starts)));
  return formatted;
}

namespace {

// Reads the pair file of `block` when it is there. Sets `*chars` to its
// characters and `*bytes` to its bytes, or `*exists` to false when there is no
// such file; fails on any other fault, so that a file that cannot be read is
// never taken as absent.
Status read_pair_file(Env& env, const Block& block, bool* exists, std::string* chars,
                      std::string* bytes) {
  Status status = read_characters(env, block.pair_file, chars, nullptr, bytes);
  *exists = !status.is_not_found();
  return *exists ? status : Status();
}

// The first line of `pair_chars` that holds an entered replacement (the 2nd,
// 4th, ... line, not empty); 0 when none does.
long first_replacement_line(const std::string& pair_chars) {
  // A scan, not a Lines index: the pair file is only looked at here.
  long line = 0;
  for (std::size_t start = 0; start < pair_chars.size(); ++line) {
    std::size_t end = pair_chars.find('\n', start);
    if (end == std::string::npos) end = pair_chars.size();
    if (line % 2 == 1 && end > start) return line + 1;
    start = end + 1;
  }
  return 0;
}

}  // namespace

Status format_block(Env& env, const Block& block, bool force) {
  Status checked = check_input_size(env, block.extracted_image, kMaxTextFileSize);
  if (!checked.ok()) return checked;
  TextStream org_text(env, block.extracted_image, OpenMode::kReadExisting);
  if (!org_text.is_open()) return org_text.status();
  bool pair_file_exists = false;
  std::string old_pairs, old_pair_bytes;
  Status status =
      read_pair_file(env, block, &pair_file_exists, &old_pairs, &old_pair_bytes);
  if (!status.ok()) return status;
  long replaced_line = first_replacement_line(old_pairs);
  if (replaced_line > 0 && !force) {
    return Status::error(
        std::string(block.pair_file) + ":" + std::to_string(replaced_line) +
        ": a replacement has been entered here; 'bftext format --block " +
        std::to_string(block.number) +
        " --force' replaces the file all the same, keeping it as " +
        backup_name(block.pair_file));
  }

  // The translator's work is kept byte for byte as it was read and looked at,
  // put in place together with the new files.
  std::unique_ptr<ReplacingFile> backup;
  if (replaced_line > 0) {
    status = start_backup_of(env, block.pair_file, old_pair_bytes, &backup);
    if (!status.ok()) return status;
  }
  ReplacingFile formated_text(env, block.pair_file);
  ReplacingFile num_text(env, block.count_file);
  format_stream(org_text, formated_text.stream(), num_text.stream());
  status = org_text.close();
  if (!status.ok()) return status;
  std::vector<ReplacingFile*> files = {&formated_text, &num_text};
  if (backup) files.push_back(backup.get());
  return ReplacingFile::commit_all(files);
}

Status format_text() { return format_block(*Env::Default(), kBlock1, false); }

}  // namespace bftext
