#include "text/pair_rules.h"

namespace bftext {

bool overflows(const Pair& pair) { return overflows(pair.count, pair.text.size()); }

bool overflows(std::int64_t count, std::size_t text_size) {
  // Compared, not subtracted: a count may be as low as -(2^63 - 1).
  return count != 0 && count <= static_cast<std::int64_t>(text_size);
}

namespace {

// The characters that may stand around the digits of a slot length.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

bool parse_slot_length(std::string_view line, std::int64_t* length) {
  std::size_t first = 0, end = line.size();
  while (first < end && is_blank(line[first])) ++first;
  while (end > first && is_blank(line[end - 1])) --end;
  if (first == end) return false;
  for (std::size_t i = first; i < end; ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
  }
  *length = parse_count(line);
  return *length > 0;
}

bool possible_slot_length(std::int64_t length) {
  return length >= 0 && length <= kMaxSlotLength;
}

std::string impossible_slot_message(std::int64_t length) {
  return "a slot of " + std::to_string(length) +
         " bytes cannot be: no block is longer than " + std::to_string(kMaxSlotLength) +
         " bytes";
}

std::string impossible_count_message(const Block& block, const Pair& pair) {
  return std::string(block.count_file) + ":" + std::to_string(pair.count_line) + ": " +
         impossible_slot_message(pair.count);
}

bool find_impossible_count(std::string_view pair_chars, std::string_view count_chars,
                           Pair* found) {
  const PairList pairs{std::string(pair_chars), std::string(count_chars)};
  for (long k = 0; k < pairs.size(); ++k) {
    const PairView pair = pairs[k];
    if (pair.count > kMaxSlotLength) {
      *found = pair.owned();
      return true;
    }
  }
  return false;
}

namespace {

struct MarkBytes {
  ByteOrderMark mark;
  const char* chars;  // as a file begins with them
  const char* shown;  // as messages show them
};

// kNone has no entry, so find_mark() gives null for it.
constexpr MarkBytes kMarks[] = {
    {ByteOrderMark::kUtf8, "\xEF\xBB\xBF", "EF BB BF"},
    {ByteOrderMark::kUtf16LittleEndian, "\xFF\xFE", "FF FE"},
    {ByteOrderMark::kUtf16BigEndian, "\xFE\xFF", "FE FF"},
};

const MarkBytes* find_mark(ByteOrderMark mark) {
  for (const MarkBytes& bytes : kMarks) {
    if (bytes.mark == mark) return &bytes;
  }
  return nullptr;
}

// substr() stops at the end of `chars`, so a text shorter than the mark compares unequal.
bool begins_with(std::string_view chars, std::string_view start) {
  return chars.substr(0, start.size()) == start;
}

}  // namespace

ByteOrderMark leading_byte_order_mark(std::string_view chars) {
  for (const MarkBytes& bytes : kMarks) {
    if (begins_with(chars, bytes.chars)) return bytes.mark;
  }
  return ByteOrderMark::kNone;
}

const char* byte_order_mark_bytes(ByteOrderMark mark) {
  const MarkBytes* bytes = find_mark(mark);
  return bytes != nullptr ? bytes->shown : "";
}

ByteOrderMark refused_byte_order_mark(std::string_view pair_chars,
                                      const std::string* block_chars) {
  const MarkBytes* bytes = find_mark(leading_byte_order_mark(pair_chars));
  if (bytes == nullptr) return ByteOrderMark::kNone;
  // The same mark is needed: an image beginning FF FE does not excuse EF BB BF.
  if (block_chars != nullptr && begins_with(*block_chars, bytes->chars)) {
    return ByteOrderMark::kNone;  // the block's own first text begins so
  }
  return bytes->mark;
}

ByteOrderMark refused_byte_order_mark(Env& env, const Block& block,
                                      std::string_view pair_chars) {
  if (leading_byte_order_mark(pair_chars) == ByteOrderMark::kNone) {
    return ByteOrderMark::kNone;
  }
  std::string image_chars;
  // The status decides, not the characters, which are set even when the read fails.
  const bool have_image = read_characters(env, block.extracted_image, &image_chars).ok();
  return refused_byte_order_mark(pair_chars, have_image ? &image_chars : nullptr);
}

std::size_t count_line_breaks(std::string_view text) {
  std::size_t breaks = 0;
  // The search resumes after both bytes of a marker, so two adjacent markers count as 2.
  for (std::size_t at = text.find("\x01\x02"); at != std::string_view::npos;
       at = text.find("\x01\x02", at + 2)) {
    ++breaks;
  }
  return breaks;
}

std::size_t first_line_with_zero_byte(const Lines& lines) {
  return lines.first_line_holding('\0');
}

}  // namespace bftext
