#include "translation_files/entry_taker.h"

#include "text/excerpt.h"
#include "translation_files/pair_text.h"
#include "translation_files/text_damage.h"
#include "translation_files/translation_file.h"
#include "translation_files/workbook.h"

namespace bftext {
namespace {

// Why a text holds `escape` ("\a") as two characters, and what to do.
std::string escape_message(const std::string& what, const std::string& escape) {
  const char* byte = escape == "\\a"   ? "0x07"
                     : escape == "\\b" ? "0x08"
                     : escape == "\\v" ? "0x0B"
                                       : "0x0C";
  return what + " has the byte " + byte + " as the two characters '" + escape +
         "': msgcat writes the byte as " + escape +
         ", and a tool that saved the file after it (polib, Babel) took that for a "
         "backslash and a letter; import the file as msgcat wrote it, or replace "
         "each '\\" +
         escape + "' in it by '" + escape + "'";
}

// Why a text has '?' for `lost`, and what to do.
std::string question_mark_message(const std::string& what, const std::string& lost) {
  return what + " has '?' for " + excerpt(lost) +
         " and other letters: the file was saved in a charset without them, which "
         "loses them in the translations too; save it as UTF-8 (LibreOffice: "
         "character set 'Unicode (UTF-8)'; Excel: 'CSV UTF-8')";
}

}  // namespace

EntryTaker::EntryTaker(const SlotList& list, const Block& block, bool use_fuzzy,
                       const std::string& path, std::vector<Finding>* problems,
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

long EntryTaker::take(const PoEntry& entry) {
  if (entry.is_header()) return 0;
  const Slot* slot = matcher_.find(entry);
  if (slot == nullptr) {
    problem(entry.line,
            entry.has_msgctxt && entry.msgctxt.find('@') != std::string::npos
                ? "no slot " + excerpt(entry.msgctxt) + " in " + block_.pair_file +
                      "; the file is from another extraction"
                : "an entry that names no slot (no msgctxt of bftext, and no "
                  "reference '#: " +
                      std::string(block_.pair_file) + ":LINE')",
            0);
    return 0;
  }
  const long number = slot->number;
  const std::size_t index = static_cast<std::size_t>(number - 1);
  if (entry_line_[index] != 0) {
    problem(entry.line,
            "a second entry for slot " + slot->id() + " (the first is " +
                where(entry_line_[index]) + ")",
            number);
    return number;
  }
  entry_line_[index] = entry.line;
  pair_text_to_po(slot->original, *code_page_, &original_);
  const std::string& original = original_;
  if (!originals_match(entry.msgid, original)) {
    std::string found;
    const std::string what = "slot " + slot->id() + ": the original text";
    if (escape_read_as_text(original, entry.msgid, &found)) {
      problem(entry.msgid_line, escape_message(what, found), number);
    } else if (letters_lost_as_question_marks(original, entry.msgid, &found)) {
      problem(entry.msgid_line, question_mark_message(what, found), number);
    } else {
      problem(entry.msgid_line,
              "the original text of slot " + slot->id() + " is not the one on line " +
                  std::to_string(slot->original_line_number()) + " of " +
                  block_.pair_file + "; the file is from another extraction",
              number);
    }
    return number;
  }
  if (entry.plural) {
    problem(entry.line, "plural forms, which bftext does not use", number);
  } else if (entry.has_flag("fuzzy") && !use_fuzzy_) {
    ++*fuzzy_skipped_;
  } else {
    take_translation(entry, *slot, index);
  }
  return number;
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

void EntryTaker::problem(long line, const std::string& what, long slot) {
  if (++count_ <= kMaxListedProblems) {
    problems_->push_back({path_, line, Severity::kError, what, slot, ""});
  }
}

void EntryTaker::take_translation(const PoEntry& entry, const Slot& slot,
                                  std::size_t index) {
  pair_text_to_po(slot.replacement, *code_page_, &before_);
  const std::string& before = before_;
  // Named only in a problem.
  auto what = [&slot] { return "slot " + slot.id() + ": the translation"; };
  std::string found;
  if (escape_read_as_text(before, entry.msgstr, &found)) {
    return problem(entry.msgstr_line, escape_message(what(), found), slot.number);
  }
  if (letters_lost_as_question_marks(before, entry.msgstr, &found)) {
    return problem(entry.msgstr_line, question_mark_message(what(), found), slot.number);
  }
  const std::size_t carriage_return = entry.msgstr.find('\r');
  if (carriage_return != std::string::npos &&
      slot.original.find('\r') == std::string::npos) {
    return problem(entry.line_of_msgstr_offset(carriage_return),
                   what() +
                       " holds a carriage return (\\r), which would go into the "
                       "slot as the byte 0x0D; a line break is a line feed (\\n)",
                   slot.number);
  }
  RefusedCharacter refused;
  std::string& text = taken_.replacements[index];
  if (!po_to_pair_text(entry.msgstr, *code_page_, &text, &refused)) {
    text.clear();
    return problem(entry.line_of_msgstr_offset(refused.offset),
                   "slot " + slot.id() + ": " + refused.message, slot.number);
  }
  if (text.size() >= static_cast<std::size_t>(block_.read_count)) {
    problem(entry.msgstr_line,
            "slot " + slot.id() + ": a translation of " + std::to_string(text.size()) +
                " bytes cannot fit a block of " + std::to_string(block_.read_count),
            slot.number);
    text.clear();
    return;
  }
  taken_.line[index] = entry.msgstr_line;
}

}  // namespace bftext
