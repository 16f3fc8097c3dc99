#include "translation_files/slot_match.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace bftext {

bool SlotMatcher::has_entry(const Slot& slot) {
  return slot.length != 0 && !slot.original.empty();
}

SlotMatcher::SlotMatcher(const SlotList& list, const Block& block)
    : list_(list), reference_prefix_(std::string("#: ") + block.pair_file + ":") {
  // Slots come in the order of their lines: the last one's is the highest.
  if (!list.slots.empty()) {
    by_line_.assign(
        static_cast<std::size_t>(list.slots.back().original_line_number()) + 1, kNoSlot);
  }
  for (std::size_t i = 0; i < list.slots.size(); ++i) {
    const Slot& slot = list.slots[i];
    if (!has_entry(slot)) continue;
    const std::size_t line = static_cast<std::size_t>(slot.original_line_number());
    if (by_line_.size() <= line) by_line_.resize(line + 1, kNoSlot);
    by_line_[line] = i;
  }
}

namespace {

// Splits a msgctxt of the form export writes, "22@664", into the digits
// before and after its '@'; false for any other form.
bool split_slot_id(std::string_view context, std::string_view* number,
                   std::string_view* offset) {
  const std::size_t at = context.find('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == context.size()) return false;
  *number = context.substr(0, at);
  *offset = context.substr(at + 1);
  auto digits = [](std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
  };
  return digits(*number) && digits(*offset);
}

// The number that `digits`, digits only, write as std::to_string() would,
// without a leading zero; -1 for any other form, or more digits than the
// numbers of a slot take.
long long shortest_number(std::string_view digits) {
  if (digits.empty() || digits.size() > 18 || (digits[0] == '0' && digits.size() > 1)) {
    return -1;
  }
  long long number = 0;
  for (char digit : digits) number = number * 10 + (digit - '0');
  return number;
}

}  // namespace

const Slot* SlotMatcher::find(const PoEntry& entry) const {
  // A msgctxt of another form is a tool's own (translate-toolkit makes one of
  // the reference for a msgid that occurs twice): the reference then tells.
  std::string_view number_digits, offset_digits;
  if (entry.has_msgctxt && split_slot_id(entry.msgctxt, &number_digits, &offset_digits)) {
    // The slot whose id() it is: the number before the '@' is the slot's
    // place in the list, the one after it the slot's offset.
    const long long number = shortest_number(number_digits);
    const long long offset = shortest_number(offset_digits);
    if (number < 1 || static_cast<unsigned long long>(number) > list_.slots.size()) {
      return nullptr;
    }
    const Slot& slot = list_.slots[static_cast<std::size_t>(number - 1)];
    return has_entry(slot) && slot.offset == offset ? &slot : nullptr;
  }
  for (const std::string& comment : entry.comments) {
    if (comment.compare(0, reference_prefix_.size(), reference_prefix_) != 0) continue;
    const std::string digits = comment.substr(reference_prefix_.size());
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    const std::size_t line = static_cast<std::size_t>(std::atol(digits.c_str()));
    if (line < by_line_.size() && by_line_[line] != kNoSlot) {
      return &list_.slots[by_line_[line]];
    }
  }
  return nullptr;
}

}  // namespace bftext
