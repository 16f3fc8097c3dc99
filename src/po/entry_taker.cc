#include "po/entry_taker.h"

#include "po/excerpt.h"
#include "po/pair_text.h"
#include "po/translation_file.h"
#include "po/workbook.h"

namespace bftext {

EntryTaker::EntryTaker(const SlotList& list, const Block& block, bool use_fuzzy,
                       const std::string& path, std::ostream& problems,
                       long* fuzzy_skipped)
    : block_(block),
      use_fuzzy_(use_fuzzy),
      path_(path),
      problems_(problems),
      fuzzy_skipped_(fuzzy_skipped),
      matcher_(list, block) {
  taken_.replacements.assign(list.slots.size(), std::string());
  taken_.line.assign(list.slots.size(), 0);
  entry_line_.assign(list.slots.size(), 0);
}

void EntryTaker::take(const PoEntry& entry) {
  if (entry.is_header()) return;
  const Slot* slot = matcher_.find(entry);
  if (slot == nullptr) {
    problem(entry.line, entry.has_msgctxt && entry.msgctxt.find('@') != std::string::npos
                            ? "no slot " + excerpt(entry.msgctxt) + " in " +
                                  block_.pair_file +
                                  "; the file is from another extraction"
                            : "an entry that names no slot (no msgctxt of bftext, and no "
                              "reference '#: " +
                                  std::string(block_.pair_file) + ":LINE')");
    return;
  }
  const std::size_t index = static_cast<std::size_t>(slot->number - 1);
  if (entry_line_[index] != 0) {
    problem(entry.line, "a second entry for slot " + slot->id() + " (the first is " +
                            where(entry_line_[index]) + ")");
    return;
  }
  entry_line_[index] = entry.line;
  if (!originals_match(entry.msgid, pair_text_to_po(slot->original, *code_page_))) {
    problem(entry.msgid_line,
            "the original text of slot " + slot->id() + " is not the one on line " +
                std::to_string(slot->original_line_number()) + " of " + block_.pair_file +
                "; the file is from another extraction");
    return;
  }
  if (entry.plural) return problem(entry.line, "plural forms, which bftext does not use");
  if (entry.has_flag("fuzzy") && !use_fuzzy_) {
    ++*fuzzy_skipped_;
    return;
  }
  take_translation(entry, *slot, index);
}

namespace {

// `text` without the control characters other than a line break.
std::string without_controls(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x20 || c == '\n') out += c;
  }
  return out;
}

}  // namespace

bool EntryTaker::originals_match(const std::string& file_original,
                                 const std::string& original) const {
  if (file_original == original) return true;
  // LibreOffice drops control characters (tabs too) from a sheet it saves as
  // ODS: a workbook's original matches without them. Its slot still names it.
  return translation_format_of(path_).format == ExportFormat::kXlsx &&
         without_controls(file_original) == without_controls(original);
}

std::string EntryTaker::where(long line) const {
  if (translation_format_of(path_).format == ExportFormat::kXlsx) {
    return "in cell " + workbook_cell_name(line);
  }
  return "on line " + std::to_string(line);
}

void EntryTaker::problem(long line, const std::string& what) {
  if (++count_ <= kMaxListedProblems) {
    problems_ << translation_file_place(path_, line) << ": " << what << "\n";
  }
}

void EntryTaker::take_translation(const PoEntry& entry, const Slot& slot,
                                  std::size_t index) {
  RefusedCharacter refused;
  std::string& text = taken_.replacements[index];
  if (!po_to_pair_text(entry.msgstr, *code_page_, &text, &refused)) {
    // The conversion writes straight into the stored replacement, so a refusal must empty it
    // again.
    text.clear();
    return problem(entry.line_of_msgstr_offset(refused.offset),
                   "slot " + slot.id() + ": " + refused.message);
  }
  // The text must be shorter than the whole block: with a read_count of 100, 99 bytes pass and 100
  // are refused.
  if (text.size() >= static_cast<std::size_t>(block_.read_count)) {
    problem(entry.msgstr_line,
            "slot " + slot.id() + ": a translation of " + std::to_string(text.size()) +
                " bytes cannot fit a block of " + std::to_string(block_.read_count));
    text.clear();
    return;
  }
  // Set only on success, since 0 here marks a slot whose translation was not taken.
  taken_.line[index] = entry.msgstr_line;
}

}  // namespace bftext
