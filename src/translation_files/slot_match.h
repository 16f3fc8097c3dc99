// Which slot of a pair file an entry of a PO or CSV file stands for: the
// slot its msgctxt names ("22@664"), or, for an entry whose tool dropped the
// msgctxt (translate-toolkit's CSV and XLIFF conversions do), the slot whose
// original text is on the line of the pair file that its "#:" reference names
// (also when a tool put a msgctxt of its own there).
#ifndef BFTEXT_TRANSLATION_FILES_SLOT_MATCH_H_
#define BFTEXT_TRANSLATION_FILES_SLOT_MATCH_H_

#include <cstddef>
#include <string>
#include <vector>

#include "game/block_table.h"
#include "translation_files/po_entry.h"
#include "translation_files/slot_list.h"

namespace bftext {

class SlotMatcher {
 public:
  // Indexes the slots of `list` that export writes an entry for, each
  // numbered by its place in the list from 1 (as read_slot_list() numbers
  // them). `list` must outlive the matcher.
  SlotMatcher(const SlotList& list, const Block& block);

  // The slot that `entry` stands for, or null when it names none.
  const Slot* find(const PoEntry& entry) const;

 private:
  // True for a slot that export writes an entry for.
  static bool has_entry(const Slot& slot);

  const SlotList& list_;
  std::string reference_prefix_;  // "#: part2.txt:"
  // Per line of the pair file, from 1: the index of the slot whose original
  // text it holds, or kNoSlot.
  std::vector<std::size_t> by_line_;
  static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
};

}  // namespace bftext

#endif  // BFTEXT_TRANSLATION_FILES_SLOT_MATCH_H_
