#include "text/check_messages.h"

#include "text/code_page.h"

namespace bftext {
namespace {

std::string without_trailing_spaces(std::string_view text) {
  // For "Yes  " the last other character is at 2, so three characters are kept. A text that is
  // empty or all spaces has none and gives "".
  std::size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string::npos ? std::string_view()
                                              : text.substr(0, end + 1));
}

}  // namespace

std::string plural(long n, const std::string& one, const std::string& many) {
  // Only 1 takes the singular: 0 gives "0 texts".
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string save_in_code_page(int code_page) {
  if (code_page != 0) return "save it in " + code_page_name(code_page);
  return "save it as ANSI in the code page of the game's texts (name it with "
         "--codepage 1250, 1251 or 1252)";
}

std::string utf16_mark_message(ByteOrderMark mark, int code_page) {
  return std::string("the file is UTF-16 (it begins with the byte order mark ") +
         byte_order_mark_bytes(mark) + "); " + save_in_code_page(code_page) +
         ", as it came";
}

std::string utf16_zero_bytes_message(int code_page) {
  return "zero bytes on this line: the file looks like UTF-16; " +
         save_in_code_page(code_page) + ", as it came";
}

std::string utf8_mark_message(int code_page) {
  return "the file begins with a UTF-8 byte order mark (EF BB BF), which would go "
         "into the first text; " +
         save_in_code_page(code_page) + ", without one";
}

std::string not_a_slot_length_message(std::string_view line) {
  return "'" + std::string(line) +
         "' is not a slot length (a whole number of bytes above 0)";
}

std::string count_lines_message(long counts, long pairs, const Block& block) {
  return plural(counts, "slot length", "slot lengths") + " for " +
         plural(pairs, "text", "texts") + " in " + block.pair_file +
         ": a line was added to or removed from one of them";
}

std::string slot_sum_message(std::int64_t sum, const Block& block) {
  return "the slot lengths add up to " + std::to_string(sum) + " bytes, but block " +
         std::to_string(block.number) + " holds " + std::to_string(block.read_count) +
         ": a slot length was changed, or the files were made from an image "
         "that is not the whole block";
}

std::string empty_original_message(long more) {
  return "no original text on this line: each text is followed by exactly one "
         "replacement line, so a line was added or removed above" +
         (more > 0 ? " (" + plural(more, "more such line", "more such lines") + " below)"
                   : std::string());
}

std::string lines_apart_from_image_message(const Block& block) {
  return "from this line on the original texts no longer match " +
         std::string(block.extracted_image) +
         ": look for a line added or removed just above";
}

std::string original_changed_message(std::string_view original, std::string_view wanted,
                                     long k, const Block& block) {
  const std::string image_file = block.extracted_image;
  // The checker calls this only when the two texts differ, so equality here means that `wanted`
  // ended in spaces and lost all of them: "Hi" against "Hi  ". If just some of the spaces went,
  // the general message below is used.
  if (original == without_trailing_spaces(wanted)) {
    return "this original text lost its trailing spaces (an editor may strip "
           "them); it no longer matches text " +
           std::to_string(k + 1) + " of " + image_file;
  }
  return "this original text no longer matches text " + std::to_string(k + 1) + " of " +
         image_file;
}

std::string count_changed_message(const std::string& got, const std::string& wanted,
                                  long changed, const Block& block) {
  return "slot length " + got + " differs from " + wanted + " in " +
         block.extracted_image + ": the count file was changed" +
         (changed > 1
              ? " (" + plural(changed - 1, "more line differs", "more lines differ") + ")"
              : std::string());
}

std::string saved_as_utf8_message(const std::string& what, int code_page, int holding) {
  std::string advice;
  if (holding == 0) {
    advice = "no code page of bftext's holds all its letters; " +
             save_in_code_page(code_page) + " once each is one of it";
  } else if (holding != code_page) {
    advice = "save it in " + code_page_name(holding) +
             ", which holds its letters, and name it with --codepage " +
             std::to_string(holding);
  } else {
    advice = save_in_code_page(code_page);
  }
  return "the file is saved as UTF-8 (" + what +
         "); the block takes one byte a character: " + advice;
}

std::string maybe_utf8_message(const std::string& what, std::size_t length,
                               int code_page) {
  // In a one-byte code page every byte is a character of its own, so a character stored in
  // `length` bytes shows up as that many.
  return what + ", as in UTF-8; if the file was saved as UTF-8, " +
         save_in_code_page(code_page) + ", or the game shows " + std::to_string(length) +
         " characters for it";
}

std::string only_spaces_message() {
  return "the replacement is only spaces; leave the line empty to keep the "
         "original text";
}

std::string line_breaks_message(std::size_t markers, std::size_t original_markers) {
  return plural(static_cast<long>(markers), "line break", "line breaks") +
         " (0x01 0x02) where the original text has " + std::to_string(original_markers);
}

std::string broken_marker_message() {
  return "a 0x01 or 0x02 byte outside a line-break marker 0x01 0x02";
}

std::string too_long_message(std::int64_t size, std::int64_t count) {
  // One byte of the slot is kept for the closing zero byte. A text of 8 bytes in a slot of 8 is
  // therefore too long, and the message says at most 7 fit.
  return std::to_string(size) + " bytes in a slot of " + std::to_string(count) +
         " (at most " + std::to_string(count - 1) + " fit)";
}

}  // namespace bftext
