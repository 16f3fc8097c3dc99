#include "po/import.h"

#include <map>
#include <memory>
#include <vector>

#include "io/backup_file.h"
#include "io/input_file.h"
#include "io/replacing_file.h"
#include "po/code_page.h"
#include "po/export.h"
#include "po/pair_text.h"
#include "po/po_reader.h"
#include "po/slot_list.h"
#include "text/pair_reader.h"

namespace bftext {
namespace {

std::string at_line(const std::string& file, long line) {
  return file + ":" + std::to_string(line) + ": ";
}

// The code page of the PO file: the one its header records, which must agree
// with `chosen` when that is given, else `chosen` or the default.
Status po_code_page(const PoEntry* header, const std::string& path, int chosen,
                    const CodePage** code_page) {
  int number = chosen != 0 ? chosen : kDefaultCodePage;
  std::string value;
  if (header != nullptr && header_field(header->msgstr, "X-Bftext-Codepage", &value)) {
    std::int64_t recorded = parse_count(value);
    if (chosen != 0 && recorded != chosen) {
      return Status::error(at_line(path, header->msgstr_line) +
                           "exported for code page " + value + ", not " +
                           std::to_string(chosen) +
                           "; import takes the code page of the export");
    }
    number = static_cast<int>(recorded);
    if (find_code_page(number) == nullptr ||
        static_cast<std::int64_t>(number) != recorded) {
      return Status::error(at_line(path, header->msgstr_line) + "no code page '" + value +
                           "'; bftext knows " + code_page_numbers());
    }
  }
  *code_page = find_code_page(number);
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
                         value + ", not block " + std::to_string(block.number));
  }
  return Status();
}

}  // namespace

Status import_block(Env& env, const Block& block, const ImportOptions& options,
                    std::ostream& problems, ImportReport* report) {
  *report = ImportReport();
  const std::string path = po_file_name(block);
  const std::string pair_file = block.pair_file;
  const std::string unchanged = "; nothing imported, " + pair_file + " is unchanged";

  if (!env.file_exists(path)) {
    return Status::error(path + ": no such file; 'bftext export --block " +
                         std::to_string(block.number) + "' writes it for translating");
  }
  std::string bytes;
  Status status = read_file_bytes(env, path, &bytes);
  if (!status.ok()) return status;
  std::vector<PoEntry> entries;
  status = parse_po(bytes, path, &entries);
  if (!status.ok()) return Status::error(status.message() + unchanged);

  const PoEntry* header = nullptr;
  for (const PoEntry& entry : entries) {
    if (entry.is_header()) {
      header = &entry;
      break;
    }
  }
  const CodePage* code_page = nullptr;
  status = po_code_page(header, path, options.code_page, &code_page);
  if (status.ok()) status = check_block_number(header, path, block);
  if (!status.ok()) return Status::error(status.message() + unchanged);

  SlotList list;
  status = read_slot_list(env, block, &list);
  if (!status.ok()) return status;

  // The slots that export writes an entry for, by their msgctxt.
  std::map<std::string, std::size_t> slot_by_id;
  for (std::size_t i = 0; i < list.slots.size(); ++i) {
    const Slot& slot = list.slots[i];
    if (slot.length != 0 && !slot.original.empty()) slot_by_id[slot.id()] = i;
  }

  long problem_count = 0;
  auto problem = [&](long line, const std::string& what) {
    problems << at_line(path, line) << what << "\n";
    ++problem_count;
  };
  std::map<std::size_t, long> entry_line_of_slot;
  std::vector<std::string> replacements(list.slots.size());
  std::vector<bool> translated(list.slots.size(), false);
  for (const PoEntry& entry : entries) {
    if (entry.is_header()) continue;
    if (!entry.has_msgctxt) {
      problem(entry.line,
              "an entry without msgctxt; bftext export names each text's slot there");
      continue;
    }
    auto found = slot_by_id.find(entry.msgctxt);
    if (found == slot_by_id.end()) {
      problem(entry.line, "no slot '" + entry.msgctxt + "' in " + pair_file +
                              "; the PO file is from another extraction");
      continue;
    }
    const std::size_t index = found->second;
    const Slot& slot = list.slots[index];
    auto first = entry_line_of_slot.emplace(index, entry.line);
    if (!first.second) {
      problem(entry.line, "a second entry for slot '" + entry.msgctxt +
                              "' (the first is on line " +
                              std::to_string(first.first->second) + ")");
      continue;
    }
    if (entry.msgid != pair_text_to_po(slot.original, *code_page)) {
      problem(entry.msgid_line, "the original text of slot '" + entry.msgctxt +
                                    "' is not the one on line " +
                                    std::to_string(slot.original_line_number()) + " of " +
                                    pair_file +
                                    "; the PO file is from another extraction");
      continue;
    }
    if (entry.plural) {
      problem(entry.line, "plural forms, which bftext does not use");
      continue;
    }
    if (entry.has_flag("fuzzy") && !options.use_fuzzy) {
      ++report->fuzzy_skipped;
      continue;
    }
    RefusedCharacter refused;
    if (!po_to_pair_text(entry.msgstr, *code_page, &replacements[index], &refused)) {
      problem(entry.line_of_msgstr_offset(refused.offset), refused.message);
      continue;
    }
    translated[index] = true;
  }
  if (problem_count > 0) {
    return Status::error(path + ": " + std::to_string(problem_count) +
                         (problem_count == 1 ? " problem" : " problems") + unchanged);
  }

  const bool held_replacements = has_replacements(list);
  for (std::size_t i = 0; i < list.slots.size(); ++i) {
    if (!translated[i]) continue;
    ++report->translations;
    if (list.slots[i].replacement != replacements[i]) {
      ++report->changed;
      list.slots[i].replacement = replacements[i];
    }
  }
  if (report->changed == 0) return Status();

  std::unique_ptr<ReplacingFile> backup;
  if (held_replacements) {
    status = start_backup(env, pair_file, &backup);
    if (!status.ok()) return status;
  }
  ReplacingFile formated_text(env, pair_file);
  const std::string chars = pair_file_characters(list);
  formated_text.stream().write(chars.data(), static_cast<std::streamsize>(chars.size()));
  std::vector<ReplacingFile*> files = {&formated_text};
  if (backup) files.push_back(backup.get());
  status = ReplacingFile::commit_all(files);
  report->written = status.ok();
  report->backup_kept = status.ok() && backup;
  return status;
}

}  // namespace bftext
