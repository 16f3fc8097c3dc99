#include "translation_files/slot_match.h"

#include <cstdlib>

namespace bftext {

SlotMatcher::SlotMatcher(const SlotList& list, const Block& block)
    : list_(list), reference_prefix_(std::string("#: ") + block.pair_file + ":") {
  for (std::size_t i = 0; i < list.slots.size(); ++i) {
    const Slot& slot = list.slots[i];
    if (slot.length == 0 || slot.original.empty()) continue;
    by_id_[slot.id()] = i;
    by_line_[slot.original_line_number()] = i;
  }
}

namespace {

// True for a msgctxt of the form export writes, "22@664".
bool is_slot_id(const std::string& context) {
  std::size_t at = context.find('@');
  return at != std::string::npos && at > 0 && at + 1 < context.size() &&
         context.find_first_not_of("0123456789@") == std::string::npos &&
         context.find('@', at + 1) == std::string::npos;
}

}  // namespace

const Slot* SlotMatcher::find(const PoEntry& entry) const {
  // A msgctxt of another form is a tool's own (translate-toolkit makes one of
  // the reference for a msgid that occurs twice): the reference then tells.
  if (entry.has_msgctxt && is_slot_id(entry.msgctxt)) {
    auto found = by_id_.find(entry.msgctxt);
    return found == by_id_.end() ? nullptr : &list_.slots[found->second];
  }
  for (const std::string& comment : entry.comments) {
    if (comment.compare(0, reference_prefix_.size(), reference_prefix_) != 0) continue;
    const std::string digits = comment.substr(reference_prefix_.size());
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    auto found = by_line_.find(std::atol(digits.c_str()));
    if (found != by_line_.end()) return &list_.slots[found->second];
  }
  return nullptr;
}

}  // namespace bftext
