#include "translation_files/translation_file.h"

#include "io/input_file.h"
#include "translation_files/csv_file.h"
#include "translation_files/export.h"
#include "translation_files/po_reader.h"
#include "translation_files/workbook.h"

namespace bftext {
namespace {

std::string with_extension(const Block& block, const char* extension) {
  std::string name = block.pair_file;
  return name.substr(0, name.rfind('.')) + extension;
}

bool ends_with(const std::string& path, const char* extension) {
  const std::string end(extension);
  if (path.size() < end.size()) return false;
  std::string tail = path.substr(path.size() - end.size());
  for (char& c : tail) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return tail == end;
}

Status read_po(const std::string& bytes, const std::string& file_name, const CodePage&,
               CsvCharset, const PoEntryVisitor& visit) {
  return read_po_entries(bytes, file_name, visit);
}

Status write_po(const SlotList& list, const Block& block, const ExportOptions& options,
                std::string* bytes) {
  *bytes = export_po(list, block, options);
  return Status();
}

Status write_csv(const SlotList& list, const Block&, const ExportOptions& options,
                 std::string* bytes) {
  *bytes = export_csv(list, *find_code_page(options.code_page));
  return Status();
}

Status read_csv(const std::string& bytes, const std::string& file_name,
                const CodePage& code_page, CsvCharset charset,
                const PoEntryVisitor& visit) {
  return read_csv_entries(bytes, file_name, code_page, visit, charset);
}

Status read_workbook(const std::string& bytes, const std::string& file_name,
                     const CodePage&, CsvCharset, const PoEntryVisitor& visit) {
  return read_workbook_entries(bytes, file_name, visit);
}

Status write_workbook(const SlotList& list, const Block& block,
                      const ExportOptions& options, std::string* bytes) {
  std::string sheet_name = block.pair_file;
  sheet_name = sheet_name.substr(0, sheet_name.rfind('.'));
  return export_workbook(list, *find_code_page(options.code_page), sheet_name, bytes);
}

const TranslationFormat kFormats[] = {
    {ExportFormat::kPo, ".po", "", true, read_po, write_po},
    {ExportFormat::kTemplate, ".pot", "--template", true, read_po, write_po},
    {ExportFormat::kCsv, ".csv", "--csv", false, read_csv, write_csv},
    {ExportFormat::kXlsx, ".xlsx", "--xlsx", false, read_workbook, write_workbook},
};

}  // namespace

const TranslationFormat& translation_format(ExportFormat format) {
  for (const TranslationFormat& row : kFormats) {
    if (row.format == format) return row;
  }
  return kFormats[0];
}

const TranslationFormat& translation_format_of(const std::string& path) {
  for (const TranslationFormat& row : kFormats) {
    if (ends_with(path, row.extension)) return row;
  }
  return kFormats[0];
}

std::string translation_file_name(const Block& block, ExportFormat format) {
  return with_extension(block, translation_format(format).extension);
}

std::string translation_file_place(const std::string& path, long line) {
  if (translation_format_of(path).format == ExportFormat::kXlsx) {
    return path + ":" + workbook_cell_name(line);
  }
  return path + ":" + std::to_string(line);
}

std::string po_file_name(const Block& block) { return with_extension(block, ".po"); }

std::uint64_t max_translation_file_size(const Block& block) {
  return 32 * static_cast<std::uint64_t>(block.read_count) + 64 * 1024;
}

Status read_translation_file(Env& env, const Block& block, const std::string& path,
                             std::string* bytes) {
  const TranslationFormat& format = translation_format_of(path);
  Status status = read_whole_file(
      env, path, max_translation_file_size(block), bytes, [&](std::uint64_t size) {
        return Status::refused(path + ": " + std::to_string(size) +
                               " bytes, more than a translation file of block " +
                               std::to_string(block.number) + " can be (" +
                               std::to_string(max_translation_file_size(block)) +
                               "); is it the right file?");
      });
  if (status.is_not_found()) {
    return Status::not_found(path + ": no such file; 'bftext export --block " +
                             std::to_string(block.number) +
                             (*format.export_flag != '\0' ? " " : "") +
                             format.export_flag + "' writes it for translating");
  }
  return status;
}

bool csv_file_may_be_in_code_page(const std::string& path, const std::string& bytes) {
  return translation_format_of(path).format == ExportFormat::kCsv &&
         csv_may_be_in_code_page(bytes);
}

Status visit_translation_entries(const std::string& bytes, const std::string& path,
                                 const CodePage& code_page, PoEntry* header,
                                 const PoEntryVisitor& visit, CsvCharset csv_charset) {
  const TranslationFormat& format = translation_format_of(path);
  *header = PoEntry();
  bool first = true;
  return format.read(bytes, path, code_page, csv_charset, [&](PoEntry& entry) {
    if (first && entry.is_header()) *header = entry;
    first = false;
    return visit(entry);
  });
}

}  // namespace bftext
