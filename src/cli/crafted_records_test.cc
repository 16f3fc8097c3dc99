// Files in the folder that bftext did not write, made to look like its own
// records (a folder received from someone else may hold them): none is
// obeyed, none makes a verb write anything, and the translator's own files
// that merely look alike are left alone while every verb works.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/bftext.h"
#include "game/block_table.h"
#include "io/crc32.h"
#include "io/own_files.h"
#include "sample/sample_data.h"
#include "testing/crlf_lines.h"
#include "testing/mem_env.h"
#include "transfer/block_record.h"
#include "transfer/journal.h"

namespace bftext {
namespace {

struct VerbRun {
  int exit_status;
  std::string said;  // standard output, then standard error
};

VerbRun run(MemEnv& env, const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int status = run_bftext(env, args, out, err);
  return {status, out.str() + err.str()};
}

// A folder after one round of the cycle: a translation of block 2 applied,
// so the undo record and the blocks as first found are there.
MemEnv applied_folder() {
  MemEnv env;
  env.files[kDataFile] = make_sample_data(41, kSampleDataSize);
  for (std::vector<std::string> args :
       {std::vector<std::string>{"extract"}, {"format", "--block", "2"}}) {
    EXPECT_EQ(run(env, args).exit_status, 0);
  }
  std::vector<std::string> lines = split_crlf_lines(env.files["part2.txt"]);
  lines[1] = "Hi";
  env.files["part2.txt"] = join_crlf_lines(lines);
  VerbRun applied = run(env, {"apply"});
  EXPECT_EQ(applied.exit_status, 0) << applied.said;
  EXPECT_TRUE(env.files.count(kUndoFile) && env.files.count(kOriginalFile));
  return env;
}

// The files of `env` but bftext's own temporary files, which any run that
// writes clears away.
std::map<std::string, std::string> lasting_files(const MemEnv& env) {
  std::map<std::string, std::string> files;
  for (const auto& file : env.files) {
    if (!is_own_temporary(file.first)) files.insert(file);
  }
  return files;
}

// A record with valid checksums whose one range lies at `offset`, its old
// bytes "EVILEVIL…" and its new bytes those the data file holds there now.
std::string record_over(const MemEnv& env, std::int64_t offset, const char* change) {
  BlockRecord record;
  record.change = change;
  record.data_file_size = env.files.at(kDataFile).size();
  const std::string now = env.files.at(kDataFile).substr(offset, 100);
  std::string evil;
  while (evil.size() < now.size()) evil += "EVIL";
  record.ranges.push_back({offset, evil.substr(0, now.size()), crc32(now), now});
  return encode_record(record);
}

// The same record, made for a data file whose bytes around the blocks are
// others: its identity is that of another file of the same size.
std::string record_for_another_file(const MemEnv& env, std::int64_t offset,
                                    const char* change) {
  MemEnv other;
  other.files[kDataFile] = env.files.at(kDataFile);
  other.files[kDataFile][begain1 - 100] ^= 0x55;
  std::unique_ptr<File> file;
  EXPECT_TRUE(other.open_file(kDataFile, OpenMode::kReadExisting, &file).ok());
  BlockRecord record;
  std::string bytes = record_over(env, offset, change);
  EXPECT_TRUE(decode_record(bytes, "r", &record).ok());
  record.has_data_file_id = true;
  EXPECT_TRUE(
      data_file_identity(*file, record.data_file_size, &record.data_file_id).ok());
  return encode_record(record);
}

TEST(CraftedRecordsTest, NoneIsObeyedAndNothingIsWritten) {
  const std::string set_header = "bftext file set 1\n";
  const std::string not_followed =
      "part2.txt.bftext-set: not followed: it is no record of files that bftext wrote "
      "together";
  struct Verb {
    std::vector<std::string> args;
    int exit_status;
    std::string says;  // a part of what it says
  };
  struct Case {
    const char* name;
    std::function<void(MemEnv*)> craft;
    std::vector<Verb> verbs;
  };
  const Verb status_notes = {{"status"}, 0, not_followed};
  const Verb check_notes = {{"check", "--block", "2"}, 0, not_followed};
  const Verb apply_notes = {{"apply"}, 0, not_followed};
  const Case cases[] = {
      {"a set record over the data file",
       [&](MemEnv* env) {
         env->files["loc_UK_cmn.bf.bftext-new-1-1"] = "junk";
         env->files["part2.txt.bftext-set"] =
             set_header + "loc_UK_cmn.bf.bftext-new-1-1\tloc_UK_cmn.bf\n";
       },
       {status_notes, check_notes, apply_notes}},
      {"a set record over a record",
       [&](MemEnv* env) {
         env->files["loc_UK_cmn.bf.bftext-undo.bftext-new-1-1"] = "junk";
         env->files["part2.txt.bftext-set"] =
             set_header + "loc_UK_cmn.bf.bftext-undo.bftext-new-1-1\t" + kUndoFile + "\n";
       },
       {status_notes, check_notes, apply_notes}},
      {"a set record naming a link",
       [&](MemEnv* env) {
         env->files["part2.txt.bftext-new-1-1"] = "the file a link leads to";
         env->symbolic_links.insert("part2.txt.bftext-new-1-1");
         env->files["part2.txt.bftext-set"] =
             set_header + "part2.txt.bftext-new-1-1\tpart2.txt\n";
       },
       {status_notes, check_notes, apply_notes}},
      {"a set record of another name pattern",
       [&](MemEnv* env) {
         env->files["part2.txt.tmp"] = "junk";
         env->files["part2.txt.bftext-set"] = set_header + "part2.txt.tmp\tpart2.txt\n";
       },
       {status_notes, check_notes, apply_notes}},
      {"a journal with a range outside the blocks",
       [&](MemEnv* env) { env->files[kJournalFile] = record_over(*env, 1000, "undo"); },
       {{{"status"}, 0, "a range lies outside the blocks of texts"},
        {{"apply"}, 1, "loc_UK_cmn.bf.bftext-journal: it is kept and not put back"},
        {{"undo"}, 1, "nothing was written"},
        {{"restore"}, 1, "nothing was written"}}},
      {"an undo record with a range outside the blocks",
       [&](MemEnv* env) { env->files[kUndoFile] = record_over(*env, end1 + 10, "undo"); },
       {{{"undo"}, 1, "a range lies outside the blocks of texts"}, {{"status"}, 0, ""}}},
      {"a journal made for another data file",
       [&](MemEnv* env) {
         env->files[kJournalFile] = record_for_another_file(*env, begain2 + 500, "undo");
       },
       {{{"status"}, 0, "it was made for another data file"},
        {{"apply"}, 1, "it was made for another data file"}}},
      {"an undo record made for another data file",
       [&](MemEnv* env) {
         env->files[kUndoFile] = record_for_another_file(*env, begain2 + 500, "undo");
       },
       {{{"undo"},
         1,
         "loc_UK_cmn.bf.bftext-undo: it was made for another data file: the bytes "
         "around the blocks of loc_UK_cmn.bf are not those it was made for; nothing was "
         "written"}}},
  };
  const MemEnv base = applied_folder();
  for (const Case& c : cases) {
    MemEnv env = base;
    c.craft(&env);
    const auto before = lasting_files(env);
    for (const Verb& verb : c.verbs) {
      VerbRun done = run(env, verb.args);
      SCOPED_TRACE(std::string(c.name) + ", " + verb.args[0] + ": " + done.said);
      EXPECT_EQ(done.exit_status, verb.exit_status);
      EXPECT_NE(done.said.find(verb.says), std::string::npos);
      EXPECT_TRUE(lasting_files(env) == before) << "something changed";
    }
  }
}

// The translator's notes.bftext-set and notes.bftext-new are no records and
// no litter of bftext: every verb works, says nothing of them, and leaves them.
TEST(CraftedRecordsTest, TheTranslatorsLookAlikeFilesAreLeftWhileEveryVerbWorks) {
  MemEnv env = applied_folder();
  const std::map<std::string, std::string> theirs = {
      {"notes.bftext-set", "bftext file set 1\nnotes.bftext-new\tnotes\n"},
      {"notes.bftext-new", "my notes"},
      {"draft.txt.bftext-new-2-3", "a draft"}};
  env.files.insert(theirs.begin(), theirs.end());
  const std::vector<std::string> verbs[] = {{"status"},
                                            {"check", "--block", "2"},
                                            {"extract"},
                                            {"format", "--block", "2", "--force"},
                                            {"export"},
                                            {"import"},
                                            {"unformat", "--block", "2"},
                                            {"apply"},
                                            {"undo"},
                                            {"restore"}};
  for (const std::vector<std::string>& args : verbs) {
    VerbRun done = run(env, args);
    EXPECT_EQ(done.exit_status, 0) << args[0] << ": " << done.said;
    EXPECT_EQ(done.said.find("notes"), std::string::npos) << args[0] << ": " << done.said;
    EXPECT_EQ(done.said.find("draft"), std::string::npos) << args[0] << ": " << done.said;
    for (const auto& file : theirs) EXPECT_EQ(env.files[file.first], file.second);
  }
}

}  // namespace
}  // namespace bftext
