#include "text/remembered_code_page.h"

#include "game/block_table.h"
#include "io/replacing_file.h"
#include "text/pair_reader.h"

namespace bftext {
namespace {

// The number on the record's first line; 0 when it is not one of ours.
int parse_record(const std::string& chars) {
  std::string line = chars.substr(0, chars.find('\n'));
  // Five digits at most, so the sum below cannot overflow an int.
  if (line.empty() || line.size() > 5) return 0;
  int number = 0;
  for (char c : line) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return find_code_page(number) != nullptr ? number : 0;
}

void remember(Env& env, int number, int previous, std::vector<std::string>* notes) {
  if (!env.file_exists(kDataFile)) return;  // nothing to remember it beside
  Status status = replace_file_bytes(env, kCodePageFile, std::to_string(number) + "\n");
  if (!status.ok()) {
    notes->push_back(status.message() + "; " + code_page_name(number) +
                     " is used for this run but not remembered");
    return;
  }
  std::string note =
      code_page_name(number) + " remembered for later runs in " + kCodePageFile;
  if (previous != 0) note += " (it was " + std::to_string(previous) + ")";
  notes->push_back(note);
}

}  // namespace

Status remembered_code_page(Env& env, int* number) {
  *number = 0;
  std::string chars;
  Status status = read_characters(env, kCodePageFile, &chars);
  // No record is a normal state: success with `*number` 0. An empty or unknown record is an error
  // instead.
  if (status.is_not_found()) return Status();
  if (!status.ok()) return status;
  *number = parse_record(chars);
  if (*number == 0) {
    return Status::error(std::string(kCodePageFile) + ": names no code page of " +
                         code_page_numbers() +
                         "; give one with --codepage, which replaces the record");
  }
  return Status();
}

Status choose_code_page(Env& env, int given, CodePageChoice* choice) {
  *choice = CodePageChoice();
  int remembered = 0;
  Status status = remembered_code_page(env, &remembered);
  // Tested before the status, so a given code page still works when the record is damaged.
  if (given != 0) {
    choice->number = given;
    return Status();
  }
  if (!status.ok()) return status;
  choice->number = remembered;
  choice->remembered = remembered != 0;
  return Status();
}

void remember_given_code_page(Env& env, int given, std::vector<std::string>* notes) {
  int remembered = 0;
  Status status = remembered_code_page(env, &remembered);
  // A damaged record is replaced too, with 0 as the previous number so that the note names none.
  // An equal number writes nothing and adds no note.
  if (!status.ok() || remembered != given) {
    remember(env, given, status.ok() ? remembered : 0, notes);
  }
}

}  // namespace bftext
