#include "po/export.h"

#include <map>
#include <memory>
#include <vector>

#include "io/backup_file.h"
#include "io/input_file.h"
#include "io/replacing_file.h"
#include "po/pair_text.h"
#include "po/po_reader.h"
#include "po/po_writer.h"

namespace bftext {

std::string po_file_name(const Block& block) {
  std::string name = block.pair_file;
  return name.substr(0, name.rfind('.')) + ".po";
}

std::int64_t max_characters(const Slot& slot) {
  std::int64_t fit =
      slot.length - 1 - static_cast<std::int64_t>(count_line_breaks(slot.original));
  return fit < 0 ? 0 : fit;
}

bool line_breaks_agree(const std::string& msgid, const std::string& msgstr) {
  if (msgstr.empty() || msgid.empty()) return true;
  return (msgid.front() == '\n') == (msgstr.front() == '\n') &&
         (msgid.back() == '\n') == (msgstr.back() == '\n');
}

namespace {

PoEntry header_entry(const Block& block, const CodePage& code_page,
                     const std::string& generator) {
  const std::string number = std::to_string(block.number);
  PoEntry header;
  header.comments = {
      "# Texts of block " + number + " of " + kDataFile + ", from " + block.pair_file +
          ".",
      "# Each translation must fit the slot of its text: see the comment and the",
      "# max-length flag of each entry. Then: bftext import --block " + number + ".",
  };
  header.msgstr =
      "Project-Id-Version: " + std::string(kDataFile) + " block " + number + "\n";
  header.msgstr +=
      "PO-Revision-Date: \n"
      "Last-Translator: \n"
      "Language-Team: \n"
      "Language: \n"
      "MIME-Version: 1.0\n"
      "Content-Type: text/plain; charset=UTF-8\n"
      "Content-Transfer-Encoding: 8bit\n";
  header.msgstr += "X-Generator: " + generator + "\n";
  // What import needs to read the file back as it was exported.
  header.msgstr += "X-Bftext-Block: " + number + "\n";
  header.msgstr += "X-Bftext-Codepage: " + std::to_string(code_page.number) + "\n";
  return header;
}

PoEntry slot_entry(const Block& block, const Slot& slot, const CodePage& code_page) {
  PoEntry entry;
  const std::int64_t breaks = static_cast<std::int64_t>(count_line_breaks(slot.original));
  entry.comments.push_back(
      "#. Slot of " + std::to_string(slot.length) + " bytes: the text may take " +
      std::to_string(slot.length - 1) + " (a zero byte must follow it),");
  entry.comments.push_back("#. a character taking one byte and a line break two.");
  if (breaks > 0) {
    entry.comments.push_back("#. With the original's " + std::to_string(breaks) +
                             " line break" + (breaks == 1 ? "" : "s") + ", " +
                             std::to_string(max_characters(slot)) + " characters fit.");
  }
  entry.has_msgctxt = true;
  entry.msgctxt = slot.id();
  entry.msgid = pair_text_to_po(slot.original, code_page);
  entry.msgstr = pair_text_to_po(slot.replacement, code_page);
  if (!line_breaks_agree(entry.msgid, entry.msgstr)) {
    // gettext's tools refuse such a translation unless it is fuzzy; import
    // leaves the pair file's replacement as it is while it stays fuzzy.
    entry.comments.push_back("#. The translation in " + std::string(block.pair_file) +
                             " does not begin or end with a line break");
    entry.comments.push_back("#. as the original does: marked fuzzy until it does.");
    entry.flags.push_back("fuzzy");
  }
  entry.comments.push_back("#: " + std::string(block.pair_file) + ":" +
                           std::to_string(slot.original_line_number()));
  entry.flags.push_back("max-length:" + std::to_string(max_characters(slot)));
  return entry;
}

// Fails when the PO file `path` holds a translation that `po` does not: work
// done in a translator's tool and not yet imported.
Status check_no_lost_translations(Env& env, const std::string& path,
                                  const std::string& po) {
  std::string old_bytes;
  Status status = read_file_bytes(env, path, &old_bytes);
  if (!status.ok()) return status;
  std::vector<PoEntry> old_entries, new_entries;
  status = parse_po(old_bytes, path, &old_entries);
  if (!status.ok()) {
    return Status::error(status.message() + "; " + path +
                         " is kept, as it may hold translations ('--force' replaces it)");
  }
  parse_po(po, path, &new_entries);
  std::map<std::string, std::string> exported;
  for (const PoEntry& entry : new_entries) exported[entry.msgctxt] = entry.msgstr;
  for (const PoEntry& entry : old_entries) {
    if (entry.is_header() || entry.msgstr.empty()) continue;
    auto found = exported.find(entry.msgctxt);
    if (found == exported.end() || found->second != entry.msgstr) {
      return Status::error(path + ":" + std::to_string(entry.msgstr_line) +
                           ": a translation that is not in the pair file; run 'bftext "
                           "import' first, or add '--force' to replace " +
                           path + " (it is kept as " + path + ".bak)");
    }
  }
  return Status();
}

}  // namespace

std::string export_po(const SlotList& list, const Block& block, const CodePage& code_page,
                      const std::string& generator) {
  std::string po;
  append_po_entry(header_entry(block, code_page, generator), &po);
  for (const Slot& slot : list.slots) {
    if (slot.length == 0 || slot.original.empty()) continue;
    append_po_entry(slot_entry(block, slot, code_page), &po);
  }
  po.pop_back();  // no empty line after the last entry
  return po;
}

Status export_block(Env& env, const Block& block, const ExportOptions& options) {
  const CodePage* code_page = find_code_page(options.code_page);
  if (code_page == nullptr) {
    return Status::error("no code page " + std::to_string(options.code_page) +
                         "; bftext knows " + code_page_numbers());
  }
  SlotList list;
  Status status = read_slot_list(env, block, &list);
  if (!status.ok()) return status;
  const std::string po = export_po(list, block, *code_page, options.generator);

  const std::string path = po_file_name(block);
  std::unique_ptr<ReplacingFile> backup;
  if (env.file_exists(path)) {
    status = check_no_lost_translations(env, path, po);
    if (!status.ok() && !options.force) return status;
    if (!status.ok()) {
      status = start_backup(env, path, &backup);
      if (!status.ok()) return status;
    }
  }
  ReplacingFile po_file(env, path);
  po_file.stream().write(po.data(), static_cast<std::streamsize>(po.size()));
  std::vector<ReplacingFile*> files = {&po_file};
  if (backup) files.push_back(backup.get());
  return ReplacingFile::commit_all(files);
}

}  // namespace bftext
