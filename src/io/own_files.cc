#include "io/own_files.h"

#include "game/block_table.h"
#include "io/file_set.h"
#include "io/replacing_file.h"

namespace bftext {
namespace {

constexpr const char* kBackupMark = ".bak";
constexpr const char* kSetMark = ".bftext-set";
// The marks of the records that the data file's name carries.
constexpr const char* kRecordMarks[] = {".bftext-journal", ".bftext-undo",
                                        ".bftext-original", ".bftext-codepage"};

// The endings of the translation files, put after the pair file's stem.
constexpr const char* kTranslationEndings[] = {".po", ".pot", ".csv", ".xlsx"};

bool ends_with(const std::string& name, const std::string& end) {
  return name.size() > end.size() &&
         name.compare(name.size() - end.size(), end.size(), end) == 0;
}

bool is_output_without_backup(const std::string& name) {
  for (const Block& block : kBlocks) {
    if (name == block.extracted_image || name == block.pair_file ||
        name == block.count_file || name == block.rebuilt_image)
      return true;
    const std::string pair = block.pair_file;
    const std::string stem = pair.substr(0, pair.rfind('.'));
    for (const char* ending : kTranslationEndings) {
      if (name == stem + ending) return true;
    }
  }
  return false;
}

}  // namespace

bool is_own_output_file(const std::string& name) {
  if (ends_with(name, kBackupMark))
    return is_output_without_backup(name.substr(0, name.size() - 4));
  return is_output_without_backup(name);
}

bool is_own_file(const std::string& name) {
  if (is_own_output_file(name)) return true;
  const std::string set_mark = kSetMark;
  if (ends_with(name, set_mark))
    return is_own_output_file(name.substr(0, name.size() - set_mark.size()));
  std::string first, run;
  std::vector<std::string> numbers;
  if (split_named_record(name, &first, &run, &numbers)) return is_own_output_file(first);
  for (const char* mark : kRecordMarks) {
    if (name == std::string(kDataFile) + mark) return true;
  }
  return false;
}

std::string temporary_target(const std::string& name) {
  if (!is_temporary_name(name)) return "";
  return name.substr(0, name.rfind(kTemporaryMark));
}

bool is_own_temporary(const std::string& name) {
  const std::string target = temporary_target(name);
  return !target.empty() && is_own_file(target);
}

}  // namespace bftext
