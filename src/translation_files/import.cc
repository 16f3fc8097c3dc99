#include "translation_files/import.h"

#include <memory>
#include <vector>

#include "io/backup_file.h"
#include "io/input_limits.h"
#include "io/replacing_file.h"
#include "text/code_page.h"
#include "text/excerpt.h"
#include "text/pair_file.h"
#include "text/pair_reader.h"
#include "translation_files/entry_taker.h"
#include "translation_files/import_header.h"
#include "translation_files/pair_text.h"
#include "translation_files/slot_list.h"
#include "translation_files/slot_match.h"
#include "translation_files/text_damage.h"
#include "translation_files/translation_file.h"

namespace bftext {
namespace {

// The findings of `report` about a translation taken from `path`, told at the
// file's line with the slot.
void point_at_file(const Taken& taken, const SlotList& list, const Block& block,
                   const std::string& path, CheckReport* report) {
  for (Finding& finding : report->findings) {
    if (finding.file != block.pair_file || finding.line <= 0 || finding.line % 2 != 0) {
      continue;
    }
    const std::size_t index = static_cast<std::size_t>(finding.line / 2 - 1);
    if (index >= list.slots.size() || taken.line[index] == 0) continue;
    if (translation_format_of(path).format == ExportFormat::kXlsx) {
      finding.file = translation_file_place(path, taken.line[index]);  // the cell
      finding.line = 0;
    } else {
      finding.file = path;
      finding.line = taken.line[index];
    }
    finding.slot = list.slots[index].number;
    finding.slot_id = list.slots[index].id();
  }
}

// How many entries of `bytes`, the CSV file `path`, read as `charset` says,
// stand for a slot of `list` with another original text; -1 when the file
// cannot be read so.
long mismatched_originals(const Block& block, const std::string& path,
                          const std::string& bytes, const SlotList& list,
                          const CodePage& code_page, CsvCharset charset) {
  const SlotMatcher matcher(list, block);
  long mismatched = 0;
  PoEntry header;
  Status status = visit_translation_entries(
      bytes, path, code_page, &header,
      [&](PoEntry& entry) {
        const Slot* slot = matcher.find(entry);
        if (slot != nullptr &&
            entry.msgid != pair_text_to_po(slot->original, code_page)) {
          ++mismatched;
        }
        return Status();
      },
      charset);
  return status.ok() ? mismatched : -1;
}

// How `bytes`, the CSV file `path`, are to be read: of a file that may be
// UTF-8 or in `code_page`, the reading whose originals match those of `list`
// better, or when they match as well, the judgement of its characters. The
// whole file decides, as for a pair file: a text in 1251 often looks like UTF-8.
CsvCharset csv_charset(const Block& block, const std::string& path,
                       const std::string& bytes, const SlotList& list,
                       const CodePage& code_page) {
  if (!csv_file_may_be_in_code_page(path, bytes)) return CsvCharset::kJudge;
  const long as_utf8 =
      mismatched_originals(block, path, bytes, list, code_page, CsvCharset::kUtf8);
  const long as_code_page =
      mismatched_originals(block, path, bytes, list, code_page, CsvCharset::kCodePage);
  if (as_utf8 == as_code_page || as_utf8 < 0 || as_code_page < 0)
    return CsvCharset::kJudge;
  return as_code_page < as_utf8 ? CsvCharset::kCodePage : CsvCharset::kUtf8;
}

// Reads the entries of `path` into `taker`, the code page chosen before the
// first entry other than the header: a CSV file's is the one given or
// remembered, a PO file's is in its header. Fails on a file that cannot be
// read or names another block or no code page, and when an entry does not
// belong (each in `report->problems`).
Status take_file(Env& env, const Block& block, const ImportOptions& options,
                 const std::string& path, const SlotList& list, EntryTaker* taker,
                 ImportReport* report) {
  // A CSV file or workbook names no code page: the one given or remembered.
  const bool csv = !translation_format_of(path).records_code_page;
  bool code_page_known = false;
  auto choose = [&](const PoEntry* header) {
    int number = options.code_page.number;
    Status chosen;
    if (!csv) chosen = file_code_page(header, path, options.code_page, &number);
    if (chosen.ok()) chosen = check_block_number(header, path, block);
    if (!chosen.ok()) return chosen;
    report->code_page = number;
    taker->set_code_page(*find_code_page(number));
    code_page_known = true;
    return Status();
  };
  // Read once: each look at the file below sees the same bytes.
  std::string bytes;
  Status status = read_translation_file(env, block, path, &bytes);
  if (!status.ok()) return status;
  PoEntry header;
  const int assumed = csv ? options.code_page.number : kDefaultCodePage;
  const CodePage& assumed_code_page = *find_code_page(assumed);
  const CsvCharset charset =
      csv ? csv_charset(block, path, bytes, list, assumed_code_page) : CsvCharset::kJudge;
  long header_line = 0;
  status = visit_translation_entries(
      bytes, path, assumed_code_page, &header,
      [&](PoEntry& entry) {
        if (!code_page_known) {
          Status chosen = choose(entry.is_header() ? &entry : nullptr);
          if (!chosen.ok()) return chosen;
          if (entry.is_header()) header_line = entry.line;
        } else if (entry.is_header()) {
          // Its code page would come too late for the entries before it.
          return Status::error(path + ":" + std::to_string(entry.line) +
                               (header_line != 0
                                    ? ": a second header entry (the first is on line " +
                                          std::to_string(header_line) + ")"
                                    : ": the header entry must come first"));
        }
        const long slot = taker->take(entry);
        if (!entry.warning.empty()) {
          Finding finding;
          finding.file = translation_file_place(path, entry.msgstr_line);  // the cell
          finding.severity = Severity::kWarning;
          finding.slot = slot;
          finding.slot_id = entry.msgctxt;
          finding.message = entry.warning;
          report->read_warnings.push_back(finding);
        }
        return Status();
      },
      charset);
  if (status.ok() && !code_page_known) status = choose(nullptr);  // no entries
  if (!status.ok()) return status;
  const long count = taker->problem_count();
  if (count > kMaxListedProblems) {
    report->unlisted_problems = count - kMaxListedProblems;
  }
  if (count > 0) {
    return Status::error(path + ": " + std::to_string(count) +
                         (count == 1 ? " problem" : " problems"));
  }
  return Status();
}

// Reads the slots of `block`'s pair file into `*list` and the translations
// of `report->path` for them into `*taken`. Fails, saying `unchanged` where
// the fault is the translation file's, as take_file() does.
Status read_translations(Env& env, const Block& block, const ImportOptions& options,
                         const std::string& unchanged, SlotList* list, Taken* taken,
                         ImportReport* report) {
  const std::string& path = report->path;
  if (!translation_format_of(path).records_code_page && options.code_page.number == 0) {
    return Status::error(path +
                         ": no code page is given or remembered for its texts; add "
                         "--codepage " +
                         code_page_numbers() + ", the code page of the game's texts" +
                         unchanged);
  }
  Status status = read_slot_list(env, block, list, options.code_page.number);
  if (!status.ok()) return status;
  EntryTaker taker(*list, block, options.use_fuzzy, path, &report->problems,
                   &report->fuzzy_skipped);
  status = take_file(env, block, options, path, *list, &taker, report);
  if (!status.ok()) return Status::error(status.message() + unchanged);
  *taken = taker.taken();
  return Status();
}

// Enters each translation of `taken` as the replacement of its slot in
// `*list`, counting those taken, those that changed and those emptied, and
// telling in `*converted` each one of a CSV file that looks like a
// spreadsheet's conversion of the cell or has '?' where letters belong. Sets
// `*all_empty` when every translation taken is empty.
void enter_translations(const Taken& taken, const CodePage& code_page, SlotList* list,
                        ImportReport* report, std::vector<Finding>* converted,
                        bool* all_empty) {
  const bool csv = translation_format_of(report->path).format == ExportFormat::kCsv;
  *all_empty = true;
  for (std::size_t i = 0; i < list->slots.size(); ++i) {
    if (taken.line[i] == 0) continue;
    ++report->translations;
    Slot& slot = list->slots[i];
    const std::string& translation = taken.replacements[i];
    if (!translation.empty()) *all_empty = false;
    if (slot.replacement == translation) continue;
    ++report->changed;
    std::string how;
    if (translation.empty()) {
      ++report->removed;
      if (report->removed_slots.size() < kNamedRemovals) {
        report->removed_slots.push_back(slot.id());
      }
    } else if (csv) {
      const std::string before = pair_text_to_po(slot.replacement, code_page);
      const std::string after = pair_text_to_po(translation, code_page);
      std::string message;
      if (converted_as_a_cell(before, after, &how)) {
        message = "the translation " + excerpt(before) + " is now " + excerpt(after) +
                  ": the spreadsheet took the cell for " + how +
                  "; set the translation column to Text before you open or type";
      } else if (question_marks_for_letters(pair_text_to_po(slot.original, code_page),
                                            after)) {
        message = "the translation " + excerpt(after) +
                  " has '?' where letters belong: was the file saved in a charset "
                  "without them? Save it as UTF-8";
      }
      if (!message.empty()) {
        Finding finding;
        finding.file = report->path;
        finding.line = taken.line[i];
        finding.slot = slot.number;
        finding.slot_id = slot.id();
        finding.severity = Severity::kWarning;
        finding.message = std::move(message);
        converted->push_back(std::move(finding));
      }
    }
    slot.replacement = translation;
  }
}

// Replaces the pair file by `chars`, with its backup, the pair file of `list`
// as read, when `keep_backup`.
Status write_pair_file(Env& env, const Block& block, const std::string& chars,
                       const SlotList& list, bool keep_backup, ImportReport* report) {
  const std::string pair_file = block.pair_file;
  std::unique_ptr<ReplacingFile> backup;
  if (keep_backup) {
    Status status = start_backup_of(env, pair_file, list.pair_file_bytes, &backup);
    if (!status.ok()) return status;
  }
  ReplacingFile formated_text(env, pair_file);
  formated_text.stream().write(chars.data(), static_cast<std::streamsize>(chars.size()));
  std::vector<ReplacingFile*> files = {&formated_text};
  if (backup) files.push_back(backup.get());
  Status status = ReplacingFile::commit_all(files);
  report->written = status.ok();
  report->backup_kept = status.ok() && backup != nullptr;
  return status;
}

// Writes `chars` as the pair file when a replacement changed, and checks it
// into `report->check`, with the findings about translations taken pointed
// at the translation file. Fails, writing nothing and saying `unchanged`,
// when the pair file would grow past what bftext reads.
Status write_and_check(Env& env, const Block& block, const std::string& chars,
                       bool held_replacements, const Taken& taken, const SlotList& list,
                       const std::string& unchanged, ImportReport* report) {
  if (report->changed > 0 && pair_file_size(chars) > kMaxTextFileSize) {
    return Status::error(report->path + ": the translations would make " +
                         block.pair_file + " larger than bftext reads (" +
                         std::to_string(kMaxTextFileSize) + " bytes)" + unchanged);
  }
  if (report->changed > 0) {
    Status status = write_pair_file(env, block, chars, list, held_replacements, report);
    if (!status.ok()) return status;
  }
  report->check =
      check_with_image(env, block, chars, list.count_chars, report->code_page);
  point_at_file(taken, list, block, report->path, &report->check);
  report->check.findings.insert(report->check.findings.begin(),
                                report->read_warnings.begin(),
                                report->read_warnings.end());
  return Status();
}

}  // namespace

Status import_block(Env& env, const Block& block, const ImportOptions& options,
                    ImportReport* report) {
  *report = ImportReport();
  report->path = options.path.empty() ? po_file_name(block) : options.path;
  const std::string unchanged =
      "; nothing imported, " + std::string(block.pair_file) + " is unchanged";
  SlotList list;
  Taken taken;
  Status status =
      read_translations(env, block, options, unchanged, &list, &taken, report);
  if (!status.ok()) return status;
  const bool held_replacements = has_replacements(list);
  std::vector<Finding> converted;
  bool all_empty = false;
  enter_translations(taken, *find_code_page(report->code_page), &list, report, &converted,
                     &all_empty);
  if (all_empty && report->removed > 0 && !options.allow_empty) {
    const long removed = report->removed;
    return Status::error(
        report->path +
        ": every translation in it is empty (a template?); "
        "it would empty " +
        std::to_string(removed) + (removed == 1 ? " translation" : " translations") +
        " of " + block.pair_file + "; add --allow-empty to empty them" + unchanged);
  }
  status = write_and_check(env, block, pair_file_characters(list), held_replacements,
                           taken, list, unchanged, report);
  if (!status.ok()) return status;
  report->check.findings.insert(report->check.findings.begin(), converted.begin(),
                                converted.end());
  return Status();
}

std::string import_problems_text(const ImportReport& report) {
  std::string text;
  for (const Finding& problem : report.problems) {
    text += translation_file_place(problem.file, problem.line) + ": " + problem.message +
            "\n";
  }
  if (report.unlisted_problems > 0) {
    text += report.path + ": " + std::to_string(report.unlisted_problems) +
            " more problems not listed\n";
  }
  return text;
}

}  // namespace bftext
