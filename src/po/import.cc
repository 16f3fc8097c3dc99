#include "po/import.h"

#include <map>
#include <memory>
#include <vector>

#include "io/backup_file.h"
#include "io/input_limits.h"
#include "io/replacing_file.h"
#include "po/excerpt.h"
#include "po/pair_text.h"
#include "po/slot_list.h"
#include "po/slot_match.h"
#include "po/translation_file.h"
#include "text/pair_file.h"
#include "text/pair_reader.h"

namespace bftext {
namespace {

std::string at_line(const std::string& file, long line) {
  return file + ":" + std::to_string(line) + ": ";
}

// The code page of the file's texts: the one its header records (which must
// agree with a code page given on the command line), else the one given or
// remembered. Never a default: a wrong code page would write wrong bytes.
Status file_code_page(const PoEntry* header, const std::string& path,
                      const CodePageChoice& chosen, int* number) {
  std::string value;
  if (header != nullptr && header_field(header->msgstr, "X-Bftext-Codepage", &value)) {
    std::int64_t recorded = parse_count(value);
    if (find_code_page(static_cast<int>(recorded)) == nullptr || value.size() > 5) {
      return Status::error(at_line(path, header->msgstr_line) + "no code page " +
                           excerpt(value) + "; bftext knows " + code_page_numbers());
    }
    if (chosen.number != 0 && !chosen.remembered && recorded != chosen.number) {
      return Status::error(at_line(path, header->msgstr_line) +
                           "exported for code page " + value + ", not " +
                           std::to_string(chosen.number) +
                           "; import takes the code page of the export");
    }
    *number = static_cast<int>(recorded);
    return Status();
  }
  if (chosen.number == 0) {
    return Status::error(path +
                         ": names no code page (X-Bftext-Codepage) and none is given "
                         "or remembered; add --codepage 1250, 1251 or 1252, the code "
                         "page of the game's texts");
  }
  *number = chosen.number;
  return Status();
}

Status check_block_number(const PoEntry* header, const std::string& path,
                          const Block& block) {
  std::string value;
  if (header == nullptr || !header_field(header->msgstr, "X-Bftext-Block", &value)) {
    return Status();
  }
  if (value != std::to_string(block.number)) {
    return Status::error(at_line(path, header->msgstr_line) + "exported from block " +
                         excerpt(value) + ", not block " + std::to_string(block.number));
  }
  return Status();
}

// Where each translation taken from the file came from.
struct Taken {
  std::vector<std::string> replacements;  // per slot
  std::vector<long> line;                 // per slot: its msgstr line; 0 when not taken
};

// Problems listed at the most; the others are counted.
constexpr long kMaxListedProblems = 1000;

// Takes the entries of a translation file one at a time: matches each to its
// slot and converts its translation, listing on `problems` what does not
// belong. Holds no entry, so that memory does not grow with the file.
class EntryTaker {
 public:
  EntryTaker(const SlotList& list, const Block& block, const ImportOptions& options,
             const std::string& path, std::ostream& problems, ImportReport* report)
      : list_(list),
        block_(block),
        options_(options),
        path_(path),
        problems_(problems),
        report_(report),
        matcher_(list, block) {
    taken_.replacements.assign(list.slots.size(), std::string());
    taken_.line.assign(list.slots.size(), 0);
    entry_line_.assign(list.slots.size(), 0);
  }

  // Takes the entries in `code_page` from now on.
  void set_code_page(const CodePage& code_page) { code_page_ = &code_page; }

  void take(const PoEntry& entry) {
    if (entry.is_header()) return;
    const Slot* slot = matcher_.find(entry);
    if (slot == nullptr) {
      problem(entry.line,
              entry.has_msgctxt && entry.msgctxt.find('@') != std::string::npos
                  ? "no slot " + excerpt(entry.msgctxt) + " in " + block_.pair_file +
                        "; the file is from another extraction"
                  : "an entry that names no slot (no msgctxt of bftext, and no "
                    "reference '#: " +
                        std::string(block_.pair_file) + ":LINE')");
      return;
    }
    const std::size_t index = static_cast<std::size_t>(slot->number - 1);
    if (entry_line_[index] != 0) {
      problem(entry.line, "a second entry for slot " + slot->id() +
                              " (the first is on line " +
                              std::to_string(entry_line_[index]) + ")");
      return;
    }
    entry_line_[index] = entry.line;
    if (entry.msgid != pair_text_to_po(slot->original, *code_page_)) {
      problem(entry.msgid_line,
              "the original text of slot " + slot->id() + " is not the one on line " +
                  std::to_string(slot->original_line_number()) + " of " +
                  block_.pair_file + "; the file is from another extraction");
      return;
    }
    if (entry.plural)
      return problem(entry.line, "plural forms, which bftext does not use");
    if (entry.has_flag("fuzzy") && !options_.use_fuzzy) {
      ++report_->fuzzy_skipped;
      return;
    }
    take_translation(entry, *slot, index);
  }

  long problem_count() const { return count_; }
  const Taken& taken() const { return taken_; }

 private:
  void problem(long line, const std::string& what) {
    if (++count_ <= kMaxListedProblems) problems_ << at_line(path_, line) << what << "\n";
  }

  void take_translation(const PoEntry& entry, const Slot& slot, std::size_t index) {
    RefusedCharacter refused;
    std::string& text = taken_.replacements[index];
    if (!po_to_pair_text(entry.msgstr, *code_page_, &text, &refused)) {
      text.clear();
      return problem(entry.line_of_msgstr_offset(refused.offset),
                     "slot " + slot.id() + ": " + refused.message);
    }
    if (text.size() >= static_cast<std::size_t>(block_.read_count)) {
      problem(entry.msgstr_line,
              "slot " + slot.id() + ": a translation of " + std::to_string(text.size()) +
                  " bytes cannot fit a block of " + std::to_string(block_.read_count));
      text.clear();
      return;
    }
    taken_.line[index] = entry.msgstr_line;
  }

  const SlotList& list_;
  const Block& block_;
  const ImportOptions& options_;
  const std::string& path_;
  std::ostream& problems_;
  ImportReport* report_;
  const SlotMatcher matcher_;
  const CodePage* code_page_ = nullptr;
  Taken taken_;
  std::vector<long> entry_line_;  // per slot: the line of its entry; 0 when none yet
  long count_ = 0;
};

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
    finding.file = path;
    finding.line = taken.line[index];
    finding.slot = list.slots[index].id();
  }
}

}  // namespace

namespace {

// Reads the entries of `path` into `taker`, the code page chosen before the
// first entry other than the header: a CSV file's is the one given or
// remembered, a PO file's is in its header. Fails on a file that cannot be
// read or names another block or no code page, and when an entry does not
// belong (each listed on `problems`).
Status take_file(Env& env, const Block& block, const ImportOptions& options,
                 const std::string& path, std::ostream& problems, EntryTaker* taker,
                 ImportReport* report) {
  const bool csv = is_csv_file(path);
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
  PoEntry header;
  const int assumed = csv ? options.code_page.number : kDefaultCodePage;
  Status status = visit_translation_file(
      env, block, path, *find_code_page(assumed), &header, [&](PoEntry& entry) {
        if (!code_page_known) {
          Status chosen = choose(entry.is_header() ? &entry : nullptr);
          if (!chosen.ok()) return chosen;
        }
        taker->take(entry);
        return Status();
      });
  if (status.ok() && !code_page_known) status = choose(nullptr);  // no entries
  if (!status.ok()) return status;
  const long count = taker->problem_count();
  if (count > kMaxListedProblems) {
    problems << path << ": " << count - kMaxListedProblems
             << " more problems not listed\n";
  }
  if (count > 0) {
    return Status::error(path + ": " + std::to_string(count) +
                         (count == 1 ? " problem" : " problems"));
  }
  return Status();
}

// The size on disk of the pair file whose characters are `chars`.
std::size_t pair_file_size(const std::string& chars) {
  std::size_t size = chars.size();
  for (char c : chars) size += c == '\n' ? 1 : 0;  // each line end is CR LF there
  return size;
}

// Replaces the pair file by `chars`, with its backup when `keep_backup`.
Status write_pair_file(Env& env, const Block& block, const std::string& chars,
                       bool keep_backup, ImportReport* report) {
  const std::string pair_file = block.pair_file;
  std::unique_ptr<ReplacingFile> backup;
  if (keep_backup) {
    Status status = start_backup(env, pair_file, &backup);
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

}  // namespace

Status import_block(Env& env, const Block& block, const ImportOptions& options,
                    std::ostream& problems, ImportReport* report) {
  *report = ImportReport();
  const std::string path = options.path.empty() ? po_file_name(block) : options.path;
  report->path = path;
  const std::string unchanged =
      "; nothing imported, " + std::string(block.pair_file) + " is unchanged";
  if (is_csv_file(path) && options.code_page.number == 0) {
    return Status::error(path +
                         ": no code page is given or remembered for its texts; add "
                         "--codepage 1250, 1251 or 1252, the code page of the game's "
                         "texts" +
                         unchanged);
  }
  SlotList list;
  Status status = read_slot_list(env, block, &list, options.code_page.number);
  if (!status.ok()) return status;
  EntryTaker taker(list, block, options, path, problems, report);
  status = take_file(env, block, options, path, problems, &taker, report);
  if (!status.ok()) return Status::error(status.message() + unchanged);

  const Taken& taken = taker.taken();
  const bool held_replacements = has_replacements(list);
  for (std::size_t i = 0; i < list.slots.size(); ++i) {
    if (taken.line[i] == 0) continue;
    ++report->translations;
    if (list.slots[i].replacement != taken.replacements[i]) {
      ++report->changed;
      list.slots[i].replacement = taken.replacements[i];
    }
  }
  const std::string chars = pair_file_characters(list);
  if (report->changed > 0 && pair_file_size(chars) > kMaxTextFileSize) {
    return Status::error(path + ": the translations would make " + block.pair_file +
                         " larger than bftext reads (" +
                         std::to_string(kMaxTextFileSize) + " bytes)" + unchanged);
  }
  if (report->changed > 0) {
    status = write_pair_file(env, block, chars, held_replacements, report);
    if (!status.ok()) return status;
  }
  std::string count_chars;
  status = read_characters(env, block.count_file, &count_chars);
  if (!status.ok()) return status;
  report->check = check_with_image(env, block, chars, count_chars, report->code_page);
  point_at_file(taken, list, block, path, &report->check);
  return Status();
}

}  // namespace bftext
