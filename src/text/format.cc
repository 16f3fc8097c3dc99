#include "text/format.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "io/replacing_file.h"
#include "io/text_stream.h"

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

// Characters that the text run loop must stop at.
bool is_special(char c) { return c == '\0' || c == '\n' || c == '\x85'; }

void append_number(std::string* out, std::int64_t value) {
  char digits[24];
  out->append(digits, std::to_chars(digits, digits + sizeof(digits), value).ptr);
}

}  // namespace

void format_stream(std::istream& org_text, std::ostream& formated_text,
                   std::ostream& num_text) {
  const char one = 1;
  const char two = 2;
  // Output gathers here and goes out in large writes.
  constexpr std::size_t kWriteAt = 64 * 1024;
  std::string pairs;
  std::string counts;
  char chunk[16 * 1024];

  std::int64_t char_num = 0;  // bytes of the current slot so far
  bool zero = false;          // a zero byte came since the last text character
  std::size_t n = 0;
  while (org_text && (n = take_buffered(*org_text.rdbuf(), chunk, sizeof(chunk))) > 0) {
    for (std::size_t i = 0; i < n;) {
      if (!zero) {
        // A run of plain text characters goes out as it is.
        std::size_t start = i;
        while (i < n && !is_special(chunk[i])) ++i;
        pairs.append(chunk + start, i - start);
        char_num += static_cast<std::int64_t>(i - start);
        if (i == n) break;
      }
      char word = chunk[i++];
      ++char_num;
      if (word == '\x85') word = ' ';
      if (word == 0) {
        zero = true;
        continue;
      }
      if (zero) {
        // A text begins after zero bytes: the slot before it ends here.
        pairs += "\n\n";
        append_number(&counts, char_num - 1);
        counts += '\n';
        char_num = 1;
        zero = false;
      }
      if (word == '\n') {
        ++char_num;  // the CR that the text-mode read took away
        pairs += one;
        pairs += two;
      } else {
        pairs += word;
      }
    }
    if (pairs.size() >= kWriteAt) {
      formated_text.write(pairs.data(), static_cast<std::streamsize>(pairs.size()));
      pairs.clear();
    }
    if (counts.size() >= kWriteAt) {
      num_text.write(counts.data(), static_cast<std::streamsize>(counts.size()));
      counts.clear();
    }
  }
  org_text.setstate(std::ios_base::eofbit | std::ios_base::failbit);
  append_number(&counts, char_num);
  pairs += '\n';
  formated_text.write(pairs.data(), static_cast<std::streamsize>(pairs.size()));
  num_text.write(counts.data(), static_cast<std::streamsize>(counts.size()));
}

namespace {

// Fails when `pair_file` exists and one of its replacement lines (the 2nd,
// 4th, ...) is not empty: a translator's work that formatting would wipe out.
Status check_no_replacements(Env& env, const std::string& pair_file) {
  if (!env.file_exists(pair_file)) return Status();
  TextStream formated_text(env, pair_file, OpenMode::kReadWriteExisting);
  std::string line;
  for (long number = 1; std::getline(formated_text, line); ++number) {
    if (number % 2 == 0 && !line.empty()) {
      formated_text.close();
      return Status::error(
          pair_file + ":" + std::to_string(number) +
          ": a replacement has been entered here; 'bftext format --force' "
          "replaces the file all the same");
    }
  }
  return formated_text.close();
}

}  // namespace

Status format_block(Env& env, const Block& block, bool force) {
  TextStream org_text(env, block.extracted_image, OpenMode::kReadWriteExisting);
  if (!org_text.is_open()) return org_text.status();
  if (!force) {
    Status status = check_no_replacements(env, block.pair_file);
    if (!status.ok()) return status;
  }
  ReplacingFile formated_text(env, block.pair_file);
  ReplacingFile num_text(env, block.count_file);
  format_stream(org_text, formated_text.stream(), num_text.stream());
  Status status = org_text.close();
  if (status.ok()) status = formated_text.finish();
  if (status.ok()) status = num_text.finish();
  if (status.ok()) status = formated_text.commit();
  if (status.ok()) status = num_text.commit();
  return status;
}

Status format_text() { return format_block(*Env::Default(), kBlock1, false); }

}  // namespace bftext
