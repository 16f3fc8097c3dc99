#include "io/file_set.h"

#include <gtest/gtest.h>

#include "game/block_table.h"
#include "io/own_files.h"
#include "io/replacing_file.h"
#include "testing/mem_env.h"

namespace bftext {
namespace {

constexpr const char* kRecord = "part2.txt.bftext-set";
constexpr const char* kPairTemporary = "part2.txt.bftext-new-9-1";
constexpr const char* kCountTemporary = "char_num2.txt.bftext-new-9-2";

// A set of two files whose record is durable and whose renames are not yet
// made, as a run killed right after writing the record leaves it.
MemEnv with_set_written() {
  MemEnv env;
  env.files["part2.txt"] = "old pair";
  env.files["char_num2.txt"] = "old count";
  env.files[kPairTemporary] = "new pair";
  env.files[kCountTemporary] = "new count";
  EXPECT_TRUE(
      write_file_set(env, kRecord,
                     {{kPairTemporary, "part2.txt"}, {kCountTemporary, "char_num2.txt"}})
          .ok());
  return env;
}

// The files of `env` but bftext's own temporary files.
std::map<std::string, std::string> lasting_files(const MemEnv& env) {
  std::map<std::string, std::string> files;
  for (const auto& file : env.files) {
    if (!is_own_temporary(file.first)) files.insert(file);
  }
  return files;
}

TEST(FileSetTest, TheNextRunPutsTheRestInPlace) {
  for (bool first_renamed : {false, true}) {
    MemEnv env = with_set_written();
    if (first_renamed) {
      ASSERT_TRUE(env.rename_file(kPairTemporary, "part2.txt").ok());
    }
    env.files["org.txt.bftext-new-9-3"] = "a file of no set";
    std::vector<std::string> notes;
    ASSERT_TRUE(clear_interrupted_writes(env, ClearMode::kMustClear, &notes).ok());
    EXPECT_EQ(env.files, (std::map<std::string, std::string>{
                             {"part2.txt", "new pair"}, {"char_num2.txt", "new count"}}));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(
        notes[0],
        std::string(first_renamed ? "char_num2.txt" : "part2.txt and char_num2.txt") +
            ": put in place now, completing what an interrupted run wrote "
            "together");
  }
}

// A record that write_file_set() would not write is not followed: it is named
// once, nothing is renamed, the record stays, and the run goes on.
TEST(FileSetTest, ARecordNotOfItsOwnFilesIsNamedAndNotFollowed) {
  const std::string header = "bftext file set 1\n";
  struct Case {
    const char* name;
    std::string record;            // what the record holds
    void (*prepare)(MemEnv* env);  // what else the folder holds
  } cases[] = {
      {"cut short", header + "part2.txt.bftext-new-9-1\tpart2.t", nullptr},
      {"no rename", header, nullptr},
      {"another header", "bftext file set 2\npart2.txt.bftext-new-9-1\tpart2.txt\n",
       nullptr},
      {"outside the folder", header + "../part2.txt.bftext-new-9-1\t../part2.txt\n",
       nullptr},
      {"not a temporary file", header + "char_num2.txt\tpart2.txt\n", nullptr},
      {"another file's temporary", header + "char_num2.txt.bftext-new-9-2\tpart2.txt\n",
       nullptr},
      {"another name pattern", header + "part2.txt.bftext-new\tpart2.txt\n",
       [](MemEnv* env) { env->files["part2.txt.bftext-new"] = "junk"; }},
      {"over the data file", header + "loc_UK_cmn.bf.bftext-new-1-1\tloc_UK_cmn.bf\n",
       [](MemEnv* env) { env->files["loc_UK_cmn.bf.bftext-new-1-1"] = "junk"; }},
      {"over a record",
       header + "loc_UK_cmn.bf.bftext-undo.bftext-new-1-1\tloc_UK_cmn.bf.bftext-undo\n",
       [](MemEnv* env) {
         env->files["loc_UK_cmn.bf.bftext-undo.bftext-new-1-1"] = "junk";
       }},
      {"a user's file", header + "notes.txt.bftext-new-1-1\tnotes.txt\n",
       [](MemEnv* env) { env->files["notes.txt.bftext-new-1-1"] = "junk"; }},
      {"naming a symbolic link", "",
       [](MemEnv* env) { env->symbolic_links.insert(kPairTemporary); }},
      {"naming a second name of a file", "",
       [](MemEnv* env) { env->hard_links[kCountTemporary] = 2; }},
  };
  for (ClearMode mode : {ClearMode::kMustClear, ClearMode::kMayLeave}) {
    for (const Case& c : cases) {
      MemEnv env = with_set_written();
      env.files[kDataFile] = "data";
      env.files["loc_UK_cmn.bf.bftext-undo"] = "undo record";
      env.files["notes.txt"] = "notes";
      if (!c.record.empty()) env.files[kRecord] = c.record;
      if (c.prepare) c.prepare(&env);
      const auto before = lasting_files(env);
      std::vector<std::string> notes;
      Status status = clear_interrupted_writes(env, mode, &notes);
      EXPECT_TRUE(status.ok()) << c.name << ": " << status.message();
      EXPECT_EQ(lasting_files(env), before) << c.name;
      EXPECT_EQ(notes,
                std::vector<std::string>{
                    "part2.txt.bftext-set: not followed: it is no record of files "
                    "that bftext wrote together (it must name only temporary files "
                    "of bftext's own output files, each a regular file); it is "
                    "left as it is"})
          << c.name;
    }
  }
}

constexpr const char* kNamedRecord = "part2.txt.bftext-set-9-1-2";

// The set as this version records it: in the name of an empty record, made
// durable by the folder's sync alone; after a power loss right after it, the
// next run puts the rest in place, and a temporary file of the same run that
// the record does not name is cleared away, not put in place.
TEST(FileSetTest, ARecordInItsNameSurvivesAPowerLossAndPutsTheRestInPlace) {
  for (bool first_renamed : {false, true}) {
    MemEnv env;
    env.files["part2.txt"] = "old pair";
    env.files["char_num2.txt"] = "old count";
    env.files[kPairTemporary] = "new pair";
    env.files[kCountTemporary] = "new count";
    env.files["org.txt.bftext-new-9-3"] = "a file of no set";
    env.track_durability();
    std::string record;
    ASSERT_TRUE(write_named_file_set(
                    env,
                    {{kPairTemporary, "part2.txt"}, {kCountTemporary, "char_num2.txt"}},
                    &record)
                    .ok());
    EXPECT_EQ(record, kNamedRecord);
    EXPECT_EQ(env.files[record], "");
    if (first_renamed) {
      ASSERT_TRUE(env.rename_file(kPairTemporary, "part2.txt").ok());
      ASSERT_TRUE(env.sync_dir(".").ok());
    }
    env.restart(MemEnv::Restart::kDurableOnly);
    std::vector<std::string> notes;
    ASSERT_TRUE(clear_interrupted_writes(env, ClearMode::kMustClear, &notes).ok());
    EXPECT_EQ(env.files, (std::map<std::string, std::string>{
                             {"part2.txt", "new pair"}, {"char_num2.txt", "new count"}}))
        << first_renamed;
    EXPECT_EQ(notes, std::vector<std::string>{
                         std::string(first_renamed ? "char_num2.txt"
                                                   : "part2.txt and char_num2.txt") +
                         ": put in place now, completing what an interrupted run wrote "
                         "together"});
  }
}

// Names that do not fit are written as a record file, as earlier versions did.
TEST(FileSetTest, OnlyTemporaryNamesOfOneRunGoInARecordsName) {
  const std::vector<std::vector<SetRename>> others = {
      {{"part2.txt.bftext-new-9-1", "part2.txt"}},
      {{"part2.txt.bftext-new-9-1", "part2.txt"},
       {"char_num2.txt.bftext-new-8-2", "char_num2.txt"}},
      {{"part2.txt.bftext-new", "part2.txt"},
       {"char_num2.txt.bftext-new-9-2", "char_num2.txt"}},
      {{"part2.txt.tmp", "part2.txt"}, {"char_num2.txt.bftext-new-9-2", "char_num2.txt"}},
      {{"d/part2.txt.bftext-new-9-1", "d/part2.txt"},
       {"char_num2.txt.bftext-new-9-2", "char_num2.txt"}},
  };
  for (const std::vector<SetRename>& renames : others) {
    MemEnv env;
    std::string record = "unset";
    EXPECT_TRUE(write_named_file_set(env, renames, &record).ok());
    EXPECT_EQ(record, "") << renames.front().first;
    EXPECT_TRUE(env.files.empty());
  }
}

// A record in its name that the folder shows no run wrote is not followed:
// nothing is renamed and the files it names are kept.
TEST(FileSetTest, ARecordInItsNameNotOfItsOwnFilesIsNotFollowed) {
  struct Case {
    const char* name;
    const char* record;
    void (*prepare)(MemEnv* env);
  } cases[] = {
      {"with contents", kNamedRecord,
       [](MemEnv* env) { env->files[kNamedRecord] = "x"; }},
      {"two files of one number", kNamedRecord,
       [](MemEnv* env) { env->files["org.txt.bftext-new-9-1"] = "junk"; }},
      {"another first file", "org.txt.bftext-set-9-1-2", nullptr},
      {"a user's file", "part2.txt.bftext-set-9-1-2-3",
       [](MemEnv* env) { env->files["notes.txt.bftext-new-9-3"] = "junk"; }},
      {"naming a symbolic link", kNamedRecord,
       [](MemEnv* env) { env->symbolic_links.insert(kPairTemporary); }},
  };
  for (const Case& c : cases) {
    MemEnv env;
    env.files["part2.txt"] = "old pair";
    env.files["char_num2.txt"] = "old count";
    env.files[kPairTemporary] = "new pair";
    env.files[kCountTemporary] = "new count";
    env.files["notes.txt"] = "notes";
    if (!env.files.count(c.record)) env.files[c.record] = "";
    if (c.prepare) c.prepare(&env);
    const auto before = env.files;
    std::vector<std::string> notes;
    EXPECT_TRUE(clear_interrupted_writes(env, ClearMode::kMustClear, &notes).ok())
        << c.name;
    EXPECT_EQ(env.files, before) << c.name;
    EXPECT_EQ(notes,
              std::vector<std::string>{
                  std::string(c.record) +
                  ": not followed: it is no record of files that bftext wrote "
                  "together (it must name only temporary files of bftext's own "
                  "output files, each a regular file); it is left as it is"})
        << c.name;
  }
}

// A folder at the record's name refuses the set before anything is written.
TEST(FileSetTest, AFolderAtARecordsNameRefusesTheSet) {
  MemEnv env;
  env.not_regular[kNamedRecord] = "a directory";
  std::string record;
  Status status = write_named_file_set(
      env, {{kPairTemporary, "part2.txt"}, {kCountTemporary, "char_num2.txt"}}, &record);
  EXPECT_EQ(status.message(),
            "part2.txt.bftext-set-9-1-2: a folder where bftext keeps the record of "
            "files it writes together (move the folder away and run again)");
  EXPECT_EQ(record, "");
}

TEST(FileSetTest, ARecordsNameIsSplitIntoItsRunAndNumbers) {
  std::string first, run;
  std::vector<std::string> numbers;
  EXPECT_TRUE(
      split_named_record("part2.txt.bftext-set-12-3-4-5", &first, &run, &numbers));
  EXPECT_EQ(first, "part2.txt");
  EXPECT_EQ(run, "12");
  EXPECT_EQ(numbers, (std::vector<std::string>{"3", "4", "5"}));
  for (const char* other : {"part2.txt.bftext-set", "part2.txt.bftext-set-12-3",
                            "part2.txt.bftext-set-12-3-3", "part2.txt.bftext-set-12-3-x",
                            "part2.txt.bftext-set-12--3", ".bftext-set-1-2-3",
                            "d/part2.txt.bftext-set-1-2-3"})
    EXPECT_FALSE(split_named_record(other, &first, &run, &numbers)) << other;
  EXPECT_TRUE(is_file_set_record("part2.txt.bftext-set-12-3-4"));
  EXPECT_FALSE(is_file_set_record("notes.txt.bftext-set-12-3-4"));
}

// The translator's files that merely look like bftext's are no records and
// no litter: every run leaves them as they are, and says nothing of them.
TEST(FileSetTest, TheTranslatorsFilesAreLeftAlone) {
  MemEnv env;
  const std::map<std::string, std::string> theirs = {
      {"notes.bftext-set", "bftext file set 1\norg.txt.bftext-new-1-1\torg.txt\n"},
      {"notes.bftext-new", "my notes"},
      {"draft.txt.bftext-new-2-3", "my draft"},
      {"notes.bftext-new-ideas.txt", "ideas"},
      {"org.txt", "the image"}};
  env.files.insert(theirs.begin(), theirs.end());
  env.files["org.txt.bftext-new-1-1"] = "left by a killed run";
  std::vector<std::string> notes;
  ASSERT_TRUE(clear_interrupted_writes(env, ClearMode::kMustClear, &notes).ok());
  EXPECT_EQ(env.files, theirs);
  EXPECT_TRUE(notes.empty());
}

// A folder in the way of a rename stops a run that writes, naming it; a run
// that only reads notes it, as anything else it cannot clear, and goes on.
TEST(FileSetTest, WhatCannotBeClearedStopsOnlyARunThatWrites) {
  for (ClearMode mode : {ClearMode::kMustClear, ClearMode::kMayLeave}) {
    MemEnv env = with_set_written();
    env.files.erase(kPairTemporary);
    env.not_regular[kPairTemporary] = "a directory";
    const auto before = env.files;
    std::vector<std::string> notes;
    Status status = clear_interrupted_writes(env, mode, &notes);
    const std::string message =
        "part2.txt.bftext-new-9-1: a folder where part2.txt.bftext-set expects a file "
        "to put in place as part2.txt; move the folder away and run again";
    if (mode == ClearMode::kMustClear) {
      EXPECT_EQ(status.message(), message);
    } else {
      EXPECT_TRUE(status.ok());
      EXPECT_EQ(notes.back(), message + "; it is left as it is");
    }
    EXPECT_EQ(env.files, before);
  }
  for (ClearMode mode : {ClearMode::kMustClear, ClearMode::kMayLeave}) {
    MemEnv env;
    env.files["part2.txt"] = "kept";
    env.files["part2.txt.bftext-new-999-1"] = "left by a killed run";
    env.read_only_folder = true;
    std::vector<std::string> notes;
    Status status = clear_interrupted_writes(env, mode, &notes);
    const std::string message =
        "part2.txt.bftext-new-999-1: cannot remove: Permission denied";
    if (mode == ClearMode::kMustClear) {
      EXPECT_EQ(status.message(), message);
    } else {
      EXPECT_TRUE(status.ok()) << status.message();
      EXPECT_EQ(notes, std::vector<std::string>{message + "; it is left as it is"});
    }
    EXPECT_EQ(env.files.size(), 2u);
  }
}

// A folder at a name of the tool's own files in progress is no litter of
// bftext: it is named and left, and every run goes on.
TEST(FileSetTest, AFolderAtATemporaryNameIsNamedAndLeft) {
  MemEnv env;
  env.files["part2.txt"] = "kept";
  env.files["org.txt.bftext-new-9-1"] = "litter";
  env.not_regular["part2.txt.bftext-new"] = "a directory";
  env.not_regular["org.txt.bftext-set"] = "a directory";
  std::vector<std::string> notes;
  ASSERT_TRUE(clear_interrupted_writes(env, ClearMode::kMustClear, &notes).ok());
  EXPECT_EQ(env.files.size(), 1u);
  EXPECT_EQ(env.not_regular.size(), 2u);
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "org.txt.bftext-set: a folder under a name that bftext gives its "
                       "own files in progress; it is left as it is",
                       "part2.txt.bftext-new: a folder under a name that bftext gives "
                       "its own files in progress; it is left as it is"}));
}

// With nothing to clear, a run changes nothing in the folder, so it runs in a
// read-only one.
TEST(FileSetTest, NothingToClearNeedsNoWrite) {
  MemEnv env;
  env.files["part2.txt"] = "kept";
  env.read_only_folder = true;
  std::vector<std::string> notes;
  EXPECT_TRUE(clear_interrupted_writes(env, ClearMode::kMustClear, &notes).ok());
  EXPECT_TRUE(notes.empty());
  EXPECT_EQ(env.operations, 0);
}

}  // namespace
}  // namespace bftext
