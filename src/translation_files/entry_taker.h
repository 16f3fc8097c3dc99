// Import's matching of a translation file's entries to the slots of a pair
// file: which slot each entry stands for, whether it belongs there, and its
// translation in the block's code page.
#ifndef BFTEXT_TRANSLATION_FILES_ENTRY_TAKER_H_
#define BFTEXT_TRANSLATION_FILES_ENTRY_TAKER_H_

#include <string>
#include <vector>

#include "game/block_table.h"
#include "text/code_page.h"
#include "text/finding.h"
#include "translation_files/po_entry.h"
#include "translation_files/slot_list.h"
#include "translation_files/slot_match.h"

namespace bftext {

// The translations taken from a file, and where each came from.
struct Taken {
  std::vector<std::string> replacements;  // per slot
  std::vector<long> line;                 // per slot: its msgstr line; 0 when not taken
};

// Problems listed at the most; the others are counted.
constexpr long kMaxListedProblems = 1000;

// Takes the entries of a translation file one at a time: matches each to its
// slot and converts its translation, adding to `problems` what does not
// belong. Holds no entry, so that memory does not grow with the file.
class EntryTaker {
 public:
  // Takes entries of the file `path` for the slots of `list`, fuzzy ones
  // when `use_fuzzy`, counting those skipped in `*fuzzy_skipped`. All must
  // outlive the taker.
  EntryTaker(const SlotList& list, const Block& block, bool use_fuzzy,
             const std::string& path, std::vector<Finding>* problems,
             long* fuzzy_skipped);

  // Takes the entries in `code_page` from now on.
  void set_code_page(const CodePage& code_page) { code_page_ = &code_page; }

  // Takes the translation of `entry` for its slot; adds to `problems`, at
  // the line of the file, why it cannot. The header is passed over. Returns
  // the number of the entry's slot, 0 when it names none of the list.
  long take(const PoEntry& entry);

  // The problems found so far, added or not (past kMaxListedProblems).
  long problem_count() const { return count_; }
  // The translations taken; valid while the taker lives.
  const Taken& taken() const { return taken_; }

 private:
  // A problem at `line` of the file, about the text `slot` (0: no one text).
  void problem(long line, const std::string& what, long slot);
  // True when the file's `file_original` stands for the slot's `original`.
  bool originals_match(const std::string& file_original,
                       const std::string& original) const;
  // "on line 12", or in a workbook "in cell A12".
  std::string where(long line) const;
  void take_translation(const PoEntry& entry, const Slot& slot, std::size_t index);

  const Block& block_;
  const bool use_fuzzy_;
  const std::string& path_;
  std::vector<Finding>* problems_;
  long* fuzzy_skipped_;
  const SlotMatcher matcher_;
  const CodePage* code_page_ = nullptr;
  Taken taken_;
  // The PO strings of the slot's texts, their memory kept from entry to entry.
  std::string original_, before_;
  std::vector<long> entry_line_;  // per slot: the line of its entry; 0 when none yet
  long count_ = 0;
};

}  // namespace bftext

#endif  // BFTEXT_TRANSLATION_FILES_ENTRY_TAKER_H_
