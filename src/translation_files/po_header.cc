#include "translation_files/po_header.h"

#include <chrono>
#include <cstdlib>

namespace bftext {

std::string po_date(std::time_t when) {
  std::tm utc{};
  // The conversion of the C library; gmtime's shared result is copied at once.
  const std::tm* converted = std::gmtime(&when);
  if (converted != nullptr) utc = *converted;
  char text[32];
  std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M+0000", &utc);
  return text;
}

std::string po_date_now() {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  if (epoch != nullptr && *epoch != '\0') {
    char* end = nullptr;
    long long seconds = std::strtoll(epoch, &end, 10);
    if (*end == '\0' && seconds >= 0) return po_date(static_cast<std::time_t>(seconds));
  }
  return po_date(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
}

bool is_language_code(const std::string& code) {
  auto is_letter = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  };
  auto is_alnum = [&](char c) { return is_letter(c) || (c >= '0' && c <= '9'); };
  if (code.size() > 32) return false;
  std::size_t letters = 0;
  while (letters < code.size() && is_letter(code[letters])) ++letters;
  if (letters < 2 || letters > 3) return false;
  std::size_t i = letters;
  while (i < code.size()) {
    if (code[i] != '_' && code[i] != '-' && code[i] != '@') return false;
    std::size_t begin = ++i;
    while (i < code.size() && is_alnum(code[i])) ++i;
    if (i == begin) return false;
  }
  return true;
}

PoEntry po_header_entry(const Block& block, const PoHeader& header) {
  const std::string number = std::to_string(block.number);
  PoEntry entry;
  entry.comments = {
      "# Texts of block " + number + " of " + kDataFile + ", from " + block.pair_file +
          ".",
      "# Each translation must fit the slot of its text: see the comment of each",
      "# entry. Then: bftext import --block " + number + ".",
  };
  // A template's header is fuzzy until msginit fills it in, as gettext's are.
  if (header.is_template) entry.flags.push_back("fuzzy");
  std::string& fields = entry.msgstr;
  fields = "Project-Id-Version: " + std::string(kDataFile) + " block " + number + "\n";
  fields += "POT-Creation-Date: " + header.date + "\n";
  if (header.is_template) {
    fields +=
        "PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE\n"
        "Last-Translator: FULL NAME <EMAIL@ADDRESS>\n"
        "Language-Team: LANGUAGE <LL@li.org>\n";
  } else {
    fields += "PO-Revision-Date: " + header.date + "\n";
    fields += "Last-Translator: \nLanguage-Team: \n";
    if (!header.language.empty()) fields += "Language: " + header.language + "\n";
  }
  fields +=
      "MIME-Version: 1.0\n"
      "Content-Type: text/plain; charset=UTF-8\n"
      "Content-Transfer-Encoding: 8bit\n";
  fields += "X-Generator: " + header.generator + "\n";
  // What import needs to read the file back as it was exported.
  fields += "X-Bftext-Block: " + number + "\n";
  fields += "X-Bftext-Codepage: " + std::to_string(header.code_page) + "\n";
  return entry;
}

}  // namespace bftext
