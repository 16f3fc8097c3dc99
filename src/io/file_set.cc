#include "io/file_set.h"

#include <algorithm>

#include "io/input_file.h"
#include "io/input_limits.h"
#include "io/own_files.h"
#include "io/replacing_file.h"

namespace bftext {
namespace {

constexpr const char* kRecordMark = ".bftext-set";
constexpr const char* kRecordHeader = "bftext file set 1\n";
constexpr const char* kNamedRecordMark = ".bftext-set-";

// The longest name of a record in its name; a longer set is written out in a
// record file instead, well within every file system's 255 bytes.
constexpr std::size_t kLongestNamedRecord = 200;

bool all_digits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

bool in_working_folder(const std::string& name) {
  return name.find_first_of("/\\") == std::string::npos;
}

// Splits "NAME.bftext-new-RUN-N" into NAME, RUN and N; false for any other name.
bool split_temporary(const std::string& temporary, std::string* target, std::string* run,
                     std::string* number) {
  const std::string mark = std::string(kTemporaryMark) + "-";
  const std::size_t at = temporary.rfind(mark);
  if (at == std::string::npos || at == 0) return false;
  const std::string rest = temporary.substr(at + mark.size());
  const std::size_t dash = rest.find('-');
  if (dash == std::string::npos) return false;
  *target = temporary.substr(0, at);
  *run = rest.substr(0, dash);
  *number = rest.substr(dash + 1);
  return all_digits(*run) && all_digits(*number);
}

// True for a temporary name that write_file_set() records for `final_name`:
// "`final_name`.bftext-new-PID-N", of a file bftext writes for the translator.
bool is_recorded_temporary(const std::string& temporary, const std::string& final_name) {
  return is_own_output_file(final_name) && temporary_target(temporary) == final_name &&
         temporary != final_name + kTemporaryMark;
}

// Reads the renames of a record; false when it is not one that
// write_file_set() wrote: each rename puts a temporary name of one of
// bftext's own output files in place as that file, in the working folder.
bool decode_renames(const std::string& bytes, std::vector<SetRename>* renames) {
  const std::string header = kRecordHeader;
  if (bytes.compare(0, header.size(), header) != 0) return false;
  std::size_t at = header.size();
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) return false;
    std::string line = bytes.substr(at, end - at);
    at = end + 1;
    std::size_t tab = line.find('\t');
    if (tab == std::string::npos) return false;
    SetRename rename(line.substr(0, tab), line.substr(tab + 1));
    if (!is_recorded_temporary(rename.first, rename.second)) return false;
    renames->push_back(rename);
  }
  return !renames->empty();
}

// The temporary files in the working folder that the record in its name
// `record` names, as renames in the record's order; those already renamed
// are not there. False when the folder shows that no run wrote that record:
// two temporary files with one number, the first not the record's first
// file, or one that is not of bftext's own output files. Leaves `*renames`
// empty when the folder cannot be listed, with `*status` saying so.
// `loosely`: every temporary file of the record's numbers, nothing checked.
bool named_renames(Env& env, const std::string& record, std::vector<SetRename>* renames,
                   Status* status, bool loosely = false) {
  std::string first, run;
  std::vector<std::string> numbers;
  if (!split_named_record(record, &first, &run, &numbers)) return false;
  std::vector<std::string> names;
  *status = env.list_dir(".", &names);
  if (!status->ok()) return true;
  std::vector<std::string> found(numbers.size());
  for (const std::string& name : names) {
    std::string target, name_run, number;
    if (!split_temporary(name, &target, &name_run, &number) || name_run != run) continue;
    const auto at = std::find(numbers.begin(), numbers.end(), number);
    if (at == numbers.end()) continue;
    if (loosely) {
      renames->emplace_back(name, temporary_target(name));
      continue;
    }
    std::string& slot = found[static_cast<std::size_t>(at - numbers.begin())];
    if (!slot.empty()) return false;
    slot = name;
  }
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (found[i].empty()) continue;
    const std::string target = temporary_target(found[i]);
    if (!is_recorded_temporary(found[i], target) || (i == 0 && target != first))
      return false;
    renames->emplace_back(found[i], target);
  }
  return true;
}

// Sets `*plain` when every temporary file of `renames` that is there is a
// regular file of its own: no symbolic link, no second name of another file.
Status temporaries_are_plain(Env& env, const std::vector<SetRename>& renames,
                             bool* plain) {
  *plain = true;
  for (const SetRename& rename : renames) {
    NameInfo info;
    Status status = env.describe_name(rename.first, &info);
    if (!status.ok()) return status;
    if (!info.exists || env.is_folder(rename.first)) continue;
    if (!info.regular_file || info.symbolic_link || info.links != 1) *plain = false;
  }
  return Status();
}

// Every name that the record `record` holds, read loosely: a record not
// followed keeps the files it names as they are too.
std::vector<std::string> names_in_record(Env& env, const std::string& record) {
  std::vector<std::string> names;
  std::vector<SetRename> renames;
  Status listed;
  if (named_renames(env, record, &renames, &listed, true)) {
    for (const SetRename& rename : renames) names.push_back(rename.first);
    return names;
  }
  std::string bytes;
  if (!read_whole_file(env, record, kMaxTextFileSize, &bytes, [&](std::uint64_t) {
         return Status::damaged(record);
       }).ok())
    return names;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    const std::string line = bytes.substr(at, end - at);
    const std::size_t tab = line.find('\t');
    if (tab != std::string::npos) names.push_back(line.substr(0, tab));
    at = end + 1;
  }
  return names;
}

// "a, b and c".
std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // With three names, i = 1 gives ", " and i = 2, the last, gives " and ".
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

std::string not_followed_note(const std::string& record) {
  return record +
         ": not followed: it is no record of files that bftext wrote together (it "
         "must name only temporary files of bftext's own output files, each a "
         "regular file); it is left as it is";
}

std::string folder_note(const std::string& name) {
  return name +
         ": a folder under a name that bftext gives its own files in progress; it is "
         "left as it is";
}

}  // namespace

std::string file_set_record_name(const std::string& path) { return path + kRecordMark; }

bool is_file_set_record(const std::string& name) {
  const std::string mark = kRecordMark;
  std::string first, run;
  std::vector<std::string> numbers;
  return ((name.size() > mark.size() &&
           name.compare(name.size() - mark.size(), mark.size(), mark) == 0) ||
          split_named_record(name, &first, &run, &numbers)) &&
         is_own_file(name);
}

bool split_named_record(const std::string& name, std::string* first, std::string* run,
                        std::vector<std::string>* numbers) {
  const std::string mark = kNamedRecordMark;
  const std::size_t at = name.rfind(mark);
  if (at == std::string::npos || at == 0 || !in_working_folder(name)) return false;
  std::vector<std::string> parts;
  std::size_t from = at + mark.size();
  while (true) {
    const std::size_t dash = name.find('-', from);
    parts.push_back(
        name.substr(from, dash == std::string::npos ? std::string::npos : dash - from));
    if (!all_digits(parts.back())) return false;
    if (dash == std::string::npos) break;
    from = dash + 1;
  }
  if (parts.size() < 3) return false;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (std::find(parts.begin() + 1, parts.begin() + static_cast<long>(i), parts[i]) !=
        parts.begin() + static_cast<long>(i))
      return false;
  }
  *first = name.substr(0, at);
  *run = parts.front();
  numbers->assign(parts.begin() + 1, parts.end());
  return true;
}

Status write_named_file_set(Env& env, const std::vector<SetRename>& renames,
                            std::string* record) {
  record->clear();
  if (renames.size() < 2) return Status();
  std::string run, name;
  for (const SetRename& rename : renames) {
    std::string target, this_run, number;
    if (!in_working_folder(rename.first) ||
        !split_temporary(rename.first, &target, &this_run, &number) ||
        target != rename.second || (!run.empty() && this_run != run))
      return Status();
    if (run.empty()) {
      run = this_run;
      name = rename.second + kNamedRecordMark + run;
    }
    name += "-" + number;
  }
  std::string first, named_run;
  std::vector<std::string> numbers;
  if (name.size() > kLongestNamedRecord || !is_own_output_file(renames.front().second) ||
      !split_named_record(name, &first, &named_run, &numbers))
    return Status();
  // Empty, the record needs no sync of its own: the folder's makes its name
  // durable, and the temporary files' names with it.
  std::unique_ptr<File> file;
  Status status = env.open_file(name, OpenMode::kCreateExclusive, &file);
  if (!status.ok() && env.is_folder(name)) {
    return Status::error(name +
                         ": a folder where bftext keeps the record of files it writes "
                         "together (move the folder away and run again)");
  }
  if (!status.ok()) return status;
  status = file->close();
  if (status.ok()) status = env.sync_dir(".");
  if (!status.ok()) {
    static_cast<void>(env.remove_file(name));
    return status;
  }
  *record = name;
  return Status();
}

Status write_file_set(Env& env, const std::string& record,
                      const std::vector<SetRename>& renames) {
  if (env.is_folder(record)) {
    return Status::error(record +
                         ": a folder where bftext keeps the record of files it writes "
                         "together (move the folder away and run again)");
  }
  std::string bytes = kRecordHeader;
  for (const SetRename& rename : renames)
    bytes += rename.first + "\t" + rename.second + "\n";
  // Its folder sync makes the temporary files' names durable too.
  return replace_file_bytes(env, record, bytes);
}

Status complete_file_set(Env& env, const std::string& record,
                         std::vector<std::string>* names) {
  names->clear();
  auto not_followed = [&](std::uint64_t) {
    return Status::damaged(not_followed_note(record));
  };
  std::string bytes;
  Status status = read_whole_file(env, record, kMaxTextFileSize, &bytes, not_followed);
  if (!status.ok()) return status;
  std::vector<SetRename> renames;
  bool plain = false;
  std::string first, run;
  std::vector<std::string> numbers;
  if (split_named_record(record, &first, &run, &numbers)) {
    if (!bytes.empty() || !named_renames(env, record, &renames, &status))
      return not_followed(bytes.size());
    if (!status.ok()) return status;
  } else if (!decode_renames(bytes, &renames)) {
    return not_followed(bytes.size());
  }
  status = temporaries_are_plain(env, renames, &plain);
  if (!status.ok()) return status;
  if (!plain) return not_followed(bytes.size());
  for (const SetRename& rename : renames) {
    if (env.is_folder(rename.first)) {
      return Status::error(rename.first + ": a folder where " + record +
                           " expects a file to put in place as " + rename.second +
                           "; move the folder away and run again");
    }
    status = env.rename_file(rename.first, rename.second);
    if (status.is_not_found()) continue;  // put in place already
    if (!status.ok()) {
      return Status::error(status.message() + "; " + record +
                           " keeps the rest for the next run");
    }
    names->push_back(rename.second);
  }
  status = env.sync_dir(".");
  // The record goes only once every rename is durable; should the removal be
  // lost, the next run finds every rename made.
  if (status.ok()) status = env.remove_file(record);
  return status;
}

Status clear_interrupted_writes(Env& env, ClearMode mode,
                                std::vector<std::string>* notes) {
  // A run that only reads goes on whatever it cannot clear, and says so.
  auto failed = [&](const Status& status) {
    if (mode == ClearMode::kMustClear) return status;
    notes->push_back(status.message() + "; it is left as it is");
    return Status();
  };
  std::vector<std::string> names;
  Status status = env.list_dir(".", &names);
  if (!status.ok()) return failed(status);
  bool completed = false;
  bool incomplete = false;        // a set that may not lose its temporary files
  std::vector<std::string> kept;  // named by records not followed
  for (const std::string& name : names) {
    if (!is_file_set_record(name)) continue;
    if (env.is_folder(name)) {
      notes->push_back(folder_note(name));
      continue;
    }
    std::vector<std::string> put;
    status = complete_file_set(env, name, &put);
    if (!put.empty()) {
      notes->push_back(listed(put) +
                       ": put in place now, completing what an interrupted run wrote "
                       "together");
    }
    completed = completed || !put.empty();
    if (status.is_damaged()) {
      notes->push_back(status.message());
      for (const std::string& named : names_in_record(env, name)) kept.push_back(named);
    } else if (!status.ok()) {
      status = failed(status);
      if (!status.ok()) return status;
      incomplete = true;
    }
  }
  // The files of a set not yet all in place wait for a run that can.
  if (incomplete) return Status();
  // The renames took some temporary files away.
  if (completed) {
    status = env.list_dir(".", &names);
    if (!status.ok()) return failed(status);
  }
  bool removed = false;
  for (const std::string& name : names) {
    if (!is_own_temporary(name) ||
        std::find(kept.begin(), kept.end(), name) != kept.end())
      continue;
    if (env.is_folder(name)) {
      notes->push_back(folder_note(name));
      continue;
    }
    status = env.remove_file(name);
    if (status.ok()) {
      removed = true;
    } else if (!status.is_not_found()) {
      status = failed(status);
      if (!status.ok()) return status;
    }
  }
  if (!removed) return Status();
  status = env.sync_dir(".");
  return status.ok() ? status : failed(status);
}

}  // namespace bftext
