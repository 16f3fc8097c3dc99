#include "text/format.h"

#include <cstdint>
#include <string>

#include "io/replacing_file.h"
#include "io/text_stream.h"

namespace bftext {

void format_stream(std::istream& org_text, std::ostream& formated_text,
                   std::ostream& num_text) {
  const char one = 1;
  const char two = 2;
  char word;
  std::int64_t char_num =
      0;              // bytes of the current slot, the character just read included
  bool zero = false;  // a zero byte came since the last text character
  while (org_text.get(word)) {
    ++char_num;
    if (word == '\x85') word = ' ';
    if (word == 0) zero = true;
    if (word != 0 && zero) {
      // A text begins after zero bytes: the slot before it ends here.
      formated_text << '\n' << '\n';
      num_text << char_num - 1 << '\n';
      char_num = 1;
      zero = false;
    }
    if (word != 0) {
      if (word == '\n') {
        ++char_num;  // the CR that the text-mode read took away
        formated_text.put(one);
        formated_text.put(two);
      } else {
        formated_text.put(word);
      }
    }
  }
  num_text << char_num;
  formated_text << '\n';
}

namespace {

// Fails when `pair_file` exists and one of its replacement lines (the 2nd,
// 4th, ...) is not empty: a translator's work that formatting would wipe out.
Status check_no_replacements(Env& env, const std::string& pair_file) {
  if (!env.file_exists(pair_file)) return Status();
  TextStream formated_text(env, pair_file, OpenMode::kReadWriteExisting);
  std::string line;
  for (long number = 1; std::getline(formated_text, line); ++number) {
    if (number % 2 == 0 && !line.empty()) {
      formated_text.close();
      return Status::error(
          pair_file + ":" + std::to_string(number) +
          ": a replacement has been entered here; 'bftext format --force' "
          "replaces the file all the same");
    }
  }
  return formated_text.close();
}

}  // namespace

Status format_block(Env& env, const Block& block, bool force) {
  TextStream org_text(env, block.extracted_image, OpenMode::kReadWriteExisting);
  if (!org_text.is_open()) return org_text.status();
  if (!force) {
    Status status = check_no_replacements(env, block.pair_file);
    if (!status.ok()) return status;
  }
  ReplacingFile formated_text(env, block.pair_file);
  ReplacingFile num_text(env, block.count_file);
  format_stream(org_text, formated_text.stream(), num_text.stream());
  Status status = org_text.close();
  if (status.ok()) status = formated_text.finish();
  if (status.ok()) status = num_text.finish();
  if (status.ok()) status = formated_text.commit();
  if (status.ok()) status = num_text.commit();
  return status;
}

Status format_text() { return format_block(*Env::Default(), kBlock1, false); }

}  // namespace bftext
