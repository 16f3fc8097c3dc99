/*
 * Puts several finished temporary files in place as one set, so that a run cut short between two
 * renames can be completed by a later one. write_file_set() first stores the planned renames in a
 * record; complete_file_set() then carries them out and removes the record last.
 * clear_interrupted_writes() completes the records it finds in the working folder and only
 * afterwards deletes leftover temporary files, because a record may still need them. The record on
 * disk is the only state that these steps share.
 */
#include "io/file_set.h"

#include "io/input_file.h"
#include "io/input_limits.h"
#include "io/replacing_file.h"

namespace bftext {
namespace {

constexpr const char* kRecordMark = ".bftext-set";
// Compared byte for byte on reading, so changing it makes records left by earlier runs count as
// damaged.
constexpr const char* kRecordHeader = "bftext file set 1\n";

bool is_bare_name(const std::string& name) {
  return !name.empty() && name.find_first_of("/\\") == std::string::npos;
}

// Reads the renames of a record; false when it is not one that
// write_file_set() wrote: each temporary name must be one that
// temporary_name() gives for its file, in the working folder.
bool decode_renames(const std::string& bytes, std::vector<SetRename>* renames) {
  const std::string header = kRecordHeader;
  if (bytes.compare(0, header.size(), header) != 0) return false;
  std::size_t at = header.size();
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    // A last line without its newline means the record was cut short, so none of it is used.
    if (end == std::string::npos) return false;
    std::string line = bytes.substr(at, end - at);
    at = end + 1;
    std::size_t tab = line.find('\t');
    if (tab == std::string::npos) return false;
    SetRename rename(line.substr(0, tab), line.substr(tab + 1));
    // For a.txt, "a.txt.bftext-new-1" passes and "b.txt.bftext-new-1" does not.
    if (!is_bare_name(rename.first) || !is_bare_name(rename.second) ||
        rename.first.rfind(rename.second + ".bftext-new-", 0) != 0) {
      return false;
    }
    // Lines before a bad one have been added by then, so the caller must ignore the list when the
    // result is false.
    renames->push_back(rename);
  }
  return !renames->empty();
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

std::string folder_note(const std::string& name) {
  return name +
         ": a folder under a name that bftext gives its own files in progress; it is "
         "left as it is";
}

}  // namespace

std::string file_set_record_name(const std::string& path) { return path + kRecordMark; }

bool is_file_set_record(const std::string& name) {
  const std::string mark = kRecordMark;
  // A name that is the mark alone belongs to no file and is not a record.
  return name.size() > mark.size() &&
         name.compare(name.size() - mark.size(), mark.size(), mark) == 0 &&
         !is_temporary_name(name);
}

// The temporary files must be complete before this call, for once the record exists a later run
// will put them in place. The list must not be empty, since decode_renames() refuses a record with
// no renames.
Status write_file_set(Env& env, const std::string& record,
                      const std::vector<SetRename>& renames) {
  if (env.is_folder(record)) {
    return Status::error(record +
                         ": a folder where bftext keeps the record of files it writes "
                         "together; nothing was written: move the folder away and run "
                         "again");
  }
  std::string bytes = kRecordHeader;
  // Names are stored unescaped, so they must hold no tab or newline.
  for (const SetRename& rename : renames)
    bytes += rename.first + "\t" + rename.second + "\n";
  // Its folder sync makes the temporary files' names durable too.
  return replace_file_bytes(env, record, bytes);
}

Status complete_file_set(Env& env, const std::string& record,
                         std::vector<std::string>* names) {
  names->clear();
  auto damaged = [&](std::uint64_t) {
    // The record of "a.txt" is "a.txt.bftext-set", and cutting the mark off gives the name back.
    // The path passed in must end in the mark, or the unsigned subtraction could wrap.
    const std::string first =
        record.substr(0, record.size() - std::string(kRecordMark).size());
    return Status::damaged(record +
                           ": a damaged record of files written together, so they may "
                           "not belong together; remove it, then run again the verb "
                           "that writes " +
                           first);
  };
  std::string bytes;
  Status status = read_whole_file(env, record, kMaxTextFileSize, &bytes, damaged);
  if (!status.ok()) return status;
  std::vector<SetRename> renames;
  if (!decode_renames(bytes, &renames)) return damaged(bytes.size());
  for (const SetRename& rename : renames) {
    if (env.is_folder(rename.first)) {
      return Status::error(rename.first + ": a folder where " + record +
                           " expects a file to put in place as " + rename.second +
                           "; move the folder away and run again");
    }
    status = env.rename_file(rename.first, rename.second);
    // If a run stopped after the first of two renames, the first temporary name is now missing and
    // is skipped, and only the second file is added to `names`.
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

// Temporary files are judged by name alone, so no other run may be writing in this folder
// meanwhile.
Status clear_interrupted_writes(Env& env, std::vector<std::string>* notes) {
  std::vector<std::string> names;
  Status status = env.list_dir(".", &names);
  bool completed = false;
  // The first record that cannot be completed ends the loop, and the function then returns before
  // deleting any temporary file that the record lists.
  for (std::size_t i = 0; status.ok() && i < names.size(); ++i) {
    const std::string& name = names[i];
    if (!is_file_set_record(name)) continue;
    if (env.is_folder(name)) {
      notes->push_back(folder_note(name));
      continue;
    }
    std::vector<std::string> put;
    status = complete_file_set(env, name, &put);
    if (status.ok() && !put.empty()) {
      notes->push_back(listed(put) +
                       ": put in place now, completing what an interrupted run wrote "
                       "together");
    }
    completed = true;
  }
  // The renames took some temporary files away.
  if (status.ok() && completed) status = env.list_dir(".", &names);
  if (!status.ok()) return status;
  bool removed = false;
  for (const std::string& name : names) {
    if (!is_temporary_name(name)) continue;
    if (env.is_folder(name)) {
      notes->push_back(folder_note(name));
      continue;
    }
    status = env.remove_file(name);
    if (!status.ok()) return status;
    removed = true;
  }
  // The folder is synced only if a name was removed from it here.
  return removed ? env.sync_dir(".") : Status();
}

}  // namespace bftext
