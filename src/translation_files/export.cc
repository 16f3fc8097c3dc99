#include "translation_files/export.h"

#include <charconv>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "io/backup_file.h"
#include "io/input_file.h"
#include "io/input_limits.h"
#include "io/replacing_file.h"
#include "text/excerpt.h"
#include "text/pair_rules.h"
#include "translation_files/csv_file.h"
#include "translation_files/pair_text.h"
#include "translation_files/po_header.h"
#include "translation_files/po_reader.h"
#include "translation_files/po_writer.h"
#include "translation_files/slot_match.h"

namespace bftext {

std::int64_t max_characters(const Slot& slot) {
  std::int64_t fit =
      slot.length - 1 - static_cast<std::int64_t>(count_line_breaks(slot.original));
  return fit < 0 ? 0 : fit;
}

std::int64_t max_bytes(const Slot& slot) { return slot.length > 0 ? slot.length - 1 : 0; }

std::vector<std::string> limit_flags(const Slot& slot) {
  // Written in place too, by SlotEntryWriter.
  return {"max-length:" + std::to_string(max_bytes(slot)),
          "replacements:\"\\n\":\"\\n\\n\""};
}

bool line_breaks_agree(const std::string& msgid, const std::string& msgstr) {
  if (msgstr.empty() || msgid.empty()) return true;
  return (msgid.front() == '\n') == (msgstr.front() == '\n') &&
         (msgid.back() == '\n') == (msgstr.back() == '\n');
}

namespace {

// Appends the decimal digits of `number` to `*out`.
void append_number(std::int64_t number, std::string* out) {
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof(digits), number).ptr;
  out->append(digits, static_cast<std::size_t>(end - digits));
}

// Appends the entries of slots to a PO file as append_po_entry() writes
// them: comments on the room in the slot, the translation marked fuzzy when
// its line breaks disagree with the original's, the reference, the flags,
// then the strings. Written in place, as 2259 entries of lists of strings
// cost more than the file's bytes; the PO strings of the slot's texts keep
// their memory from slot to slot.
class SlotEntryWriter {
 public:
  SlotEntryWriter(const Block& block, const CodePage& code_page, bool is_template)
      : block_(block),
        code_page_(code_page),
        is_template_(is_template),
        reference_(std::string("#: ") + block.pair_file + ":") {}

  // Appends the entry of `slot` to `*po`.
  void append(const Slot& slot, std::string* po) {
    pair_text_to_po(slot.original, code_page_, &msgid_);
    msgstr_.clear();
    if (!is_template_) pair_text_to_po(slot.replacement, code_page_, &msgstr_);
    const std::int64_t bytes = max_bytes(slot);
    po->append("#. Slot of ");
    append_number(slot.length, po);
    po->append(" bytes: the translation may take ");
    append_number(bytes, po);
    po->append(
        " (a zero byte must follow it),\n"
        "#. a character taking one byte and a line break two bytes.\n");
    const std::int64_t breaks =
        static_cast<std::int64_t>(count_line_breaks(slot.original));
    if (breaks > 0) {
      po->append("#. With the original's ");
      append_number(breaks, po);
      po->append(breaks == 1 ? " line break, " : " line breaks, ");
      append_number(max_characters(slot), po);
      po->append(" characters fit.\n");
    }
    // gettext's tools refuse such a translation unless it is fuzzy; import
    // leaves the pair file's replacement as it is while it stays fuzzy.
    const bool fuzzy = !line_breaks_agree(msgid_, msgstr_);
    if (fuzzy) {
      po->append("#. The translation in ")
          .append(block_.pair_file)
          .append(
              " does not begin or end with a line break\n"
              "#. as the original does: marked fuzzy until it does.\n");
    }
    po->append(reference_);
    append_number(slot.original_line_number(), po);
    // limit_flags(), then the slot's id, "12@4660", which needs no escape
    // and fits on its line.
    po->append(fuzzy ? "\n#, fuzzy, max-length:" : "\n#, max-length:");
    append_number(bytes, po);
    po->append(", replacements:\"\\n\":\"\\n\\n\"\nmsgctxt \"");
    slot.append_id(po);
    po->append("\"\n");
    append_po_keyword("msgid", msgid_, po);
    append_po_keyword("msgstr", msgstr_, po);
    po->append("\n");
  }

 private:
  const Block& block_;
  const CodePage& code_page_;
  const bool is_template_;
  const std::string reference_;  // "#: part2.txt:", before the line number
  std::string msgid_, msgstr_;
};

// The code page that the PO file's `header` records, else `fallback`.
int recorded_code_page(const PoEntry& header, int fallback) {
  std::string value;
  if (header.is_header() && header_field(header.msgstr, "X-Bftext-Codepage", &value) &&
      value.size() <= 5 && find_code_page(std::atoi(value.c_str())) != nullptr) {
    return std::atoi(value.c_str());
  }
  return fallback;
}

// The file an export replaces, as it read it: `read` fails as not found
// when there is none.
struct PreviousFile {
  Status read;
  std::string bytes;
};

// Fails when the PO or CSV file `path`, as read into `previous`, holds a
// translation that the pair file of `list` does not: work done in a
// translator's tool and not yet imported. The translations are compared as
// the bytes they stand for, in the code page the file was made in.
Status check_no_lost_translations(const Block& block, const std::string& path,
                                  const PreviousFile& previous, const SlotList& list,
                                  int code_page_number) {
  if (!previous.read.ok()) {
    return previous.read.is_not_found()
               ? previous.read
               : previous.read.with_message(previous.read.message() + "; " + path +
                                            " is kept, as it may hold translations "
                                            "('--force' replaces it)");
  }
  const SlotMatcher matcher(list, block);
  const CodePage* code_page = find_code_page(code_page_number);
  PoEntry header;
  bool lost = false;  // a translation not in the pair file was found
  Status status = visit_translation_entries(
      previous.bytes, path, *code_page, &header, [&](PoEntry& entry) {
        if (entry.is_header()) {
          code_page = find_code_page(recorded_code_page(entry, code_page_number));
          return Status();
        }
        if (entry.msgstr.empty()) return Status();
        const Slot* slot = matcher.find(entry);
        std::string bytes;
        RefusedCharacter refused;
        if (slot != nullptr &&
            po_to_pair_text(entry.msgstr, *code_page, &bytes, &refused) &&
            bytes == slot->replacement) {
          return Status();
        }
        lost = true;
        return Status::error(
            translation_file_place(path, entry.msgstr_line) + ": " +
            (slot != nullptr ? "slot " + slot->id() + ": " : std::string()) +
            "the translation " + excerpt(entry.msgstr) + " is not in " + block.pair_file +
            "; run 'bftext import " + path + "' first, or add '--force' to replace " +
            path + " (it is kept as " + path + ".bak)");
      });
  if (!status.ok() && !lost) {
    return status.with_message(status.message() + "; " + path +
                               " is kept, as it may hold translations ('--force' "
                               "replaces it)");
  }
  return status;
}

// The Language of the PO file `path`, as read into `previous`, when it was
// there and names a valid one.
std::string previous_language(const std::string& path, const PreviousFile& previous) {
  PoEntry header;
  std::string language;
  // Stops after the header, or finds no file and leaves `header` empty.
  if (previous.read.ok()) {
    static_cast<void>(visit_translation_entries(
        previous.bytes, path, *find_code_page(kDefaultCodePage), &header,
        [](PoEntry&) { return Status::error("only the header"); }));
  }
  if (!header_field(header.msgstr, "Language", &language) ||
      !is_language_code(language)) {
    return "";
  }
  return language;
}

// Fails when the file `path` holds translations that the pair file of
// `list` lacks, unless `options.force`, which keeps it as `*backup`, to be
// committed with the new file.
Status keep_translations(Env& env, const Block& block, const std::string& path,
                         const PreviousFile& previous, const SlotList& list,
                         const ExportOptions& options,
                         std::unique_ptr<ReplacingFile>* backup) {
  Status status =
      check_no_lost_translations(block, path, previous, list, options.code_page);
  if (status.is_not_found()) return Status();  // nothing there to lose
  if (status.ok() || !options.force) return status;
  // Kept byte for byte as it was read and looked at; a file too large for
  // import was not read, and is copied however large, never parsed.
  if (previous.read.ok()) return start_backup_of(env, path, previous.bytes, backup);
  return start_backup(env, path, backup);
}

// Fails, naming its line of the pair file, on the first text that holds the
// byte 0x04: gettext's tools take it for their context separator and refuse
// the whole PO file, escaped or not.
Status check_po_bytes(const SlotList& list, const Block& block) {
  // Usually no text holds it: one search of the file tells.
  if (list.pair_file_bytes.find('\x04') == std::string::npos) return Status();
  for (const Slot& slot : list.slots) {
    if (slot.length == 0 || slot.original.empty()) continue;
    const bool in_original = slot.original.find('\x04') != std::string::npos;
    if (!in_original && slot.replacement.find('\x04') == std::string::npos) continue;
    const long line = slot.original_line_number() + (in_original ? 0 : 1);
    return Status::error(std::string(block.pair_file) + ":" + std::to_string(line) +
                         ": the byte 0x04, which gettext's tools (msgcat, msgmerge, "
                         "Poedit) refuse in a PO file; nothing was written; 'bftext "
                         "export --csv' writes the texts for a spreadsheet");
  }
  return Status();
}

}  // namespace

std::string export_po(const SlotList& list, const Block& block,
                      const ExportOptions& options) {
  const bool is_template = options.format == ExportFormat::kTemplate;
  const CodePage& code_page = *find_code_page(options.code_page);
  PoHeader header;
  header.code_page = options.code_page;
  header.generator = options.generator;
  header.language = options.language;
  header.date = options.date.empty() ? po_date_now() : options.date;
  header.is_template = is_template;
  std::string po;
  // Some 250 bytes of comments and keywords an entry, and its texts: one
  // allocation for the usual file instead of growing it a dozen times.
  po.reserve(256 * list.slots.size() + list.pair_file_bytes.size());
  append_po_entry(po_header_entry(block, header), &po);
  SlotEntryWriter entries(block, code_page, is_template);
  for (const Slot& slot : list.slots) {
    if (slot.length == 0 || slot.original.empty()) continue;
    entries.append(slot, &po);
  }
  po.pop_back();  // no empty line after the last entry
  return po;
}

std::string export_file_name(const Block& block, const ExportOptions& options) {
  return translation_file_name(block, options.format);
}

Status export_block(Env& env, const Block& block, const ExportOptions& options) {
  if (find_code_page(options.code_page) == nullptr) {
    return Status::error("no code page " + std::to_string(options.code_page) +
                         "; bftext knows " + code_page_numbers());
  }
  SlotList list;
  Status status = read_slot_list(env, block, &list, options.code_page);
  if (!status.ok()) return status;
  const std::string path = export_file_name(block, options);
  // gettext's tools refuse the byte 0x04 in a PO file; a CSV file or a
  // workbook carries it.
  if (options.format == ExportFormat::kPo || options.format == ExportFormat::kTemplate) {
    status = check_po_bytes(list, block);
    if (!status.ok()) return status;
  }
  // Read once, for its language, its translations and its backup.
  PreviousFile previous;
  const bool replaces_translations = options.format != ExportFormat::kTemplate;
  const bool needs_language =
      options.language.empty() && options.format == ExportFormat::kPo;
  if (replaces_translations || needs_language) {
    previous.read = read_translation_file(env, block, path, &previous.bytes);
  }
  ExportOptions chosen = options;
  if (needs_language) chosen.language = previous_language(path, previous);
  std::string text;
  status = translation_format(options.format).write(list, block, chosen, &text);
  if (!status.ok()) return status;
  if (text.size() > max_translation_file_size(block)) {
    return Status::error(path + ": it would be " + std::to_string(text.size()) +
                         " bytes, more than import reads for block " +
                         std::to_string(block.number) + " (" +
                         std::to_string(max_translation_file_size(block)) +
                         "); nothing was written");
  }

  std::unique_ptr<ReplacingFile> backup;
  if (options.format != ExportFormat::kTemplate) {
    status = keep_translations(env, block, path, previous, list, options, &backup);
    if (!status.ok()) return status;
  }
  // Exact bytes: PO files end their lines in LF, as gettext's tools write
  // and expect them; the CSV file's rows end in CR LF, as spreadsheets do.
  auto file = std::make_unique<ReplacingFile>(env, path, text);
  std::vector<ReplacingFile*> files = {file.get()};
  if (backup) files.push_back(backup.get());
  return ReplacingFile::commit_all(files);
}

}  // namespace bftext
