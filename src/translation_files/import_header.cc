#include "translation_files/import_header.h"

#include "text/code_page.h"
#include "text/excerpt.h"
#include "text/pair_reader.h"

namespace bftext {
namespace {

std::string at_line(const std::string& file, long line) {
  return file + ":" + std::to_string(line) + ": ";
}

}  // namespace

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
                         "or remembered; add --codepage " +
                         code_page_numbers() + ", the code page of the game's texts");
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

}  // namespace bftext
