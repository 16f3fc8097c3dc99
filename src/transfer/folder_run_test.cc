#include "transfer/folder_run.h"

#include <gtest/gtest.h>

#include "game/block_table.h"
#include "sample/sample_data.h"
#include "testing/mem_env.h"
#include "transfer/block_record.h"
#include "transfer/journal.h"

namespace bftext {
namespace {

TEST(FolderRunTest, OneRunAtATimeOnTheDataFileOrElseInTheFolder) {
  for (bool with_data_file : {true, false}) {
    MemEnv env;
    if (with_data_file) env.files[kDataFile] = "data";
    std::unique_ptr<FileLock> first, second;
    std::vector<std::string> notes;
    ASSERT_TRUE(start_folder_run(env, DataFileUse::kNone, &first, &notes).ok());
    Status status = start_folder_run(env, DataFileUse::kNone, &second, &notes);
    EXPECT_EQ(status.message(),
              std::string("another run of bftext is working ") +
                  (with_data_file ? "on loc_UK_cmn.bf" : "in this folder") +
                  " (it holds its lock); nothing was done: try again once it has "
                  "finished");
    EXPECT_EQ(second, nullptr);
    first.reset();
    EXPECT_TRUE(start_folder_run(env, DataFileUse::kNone, &second, &notes).ok());
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(env.files.size(), with_data_file ? 1u : 0u) << "a lock leaves no file";
  }
}

// A run that began in a folder without a data file holds the folder: a run
// that starts once the data file is there takes the data file's lock and is
// kept out all the same, and the other way round.
TEST(FolderRunTest, ADataFileThatAppearsMidRunAdmitsNoSecondRun) {
  for (bool appears : {true, false}) {
    MemEnv env;
    if (!appears) env.files[kDataFile] = "data";
    std::unique_ptr<FileLock> first, second;
    std::vector<std::string> notes;
    ASSERT_TRUE(start_folder_run(env, DataFileUse::kNone, &first, &notes).ok());
    if (appears) {
      env.files[kDataFile] = "data";
    } else {
      env.files.erase(kDataFile);
    }
    Status status = start_folder_run(env, DataFileUse::kDepends, &second, &notes);
    EXPECT_TRUE(status.is_busy()) << status.message();
    EXPECT_EQ(second, nullptr);
  }
}

// The journal and undo record lie beside one name of the data file: a data
// file that other hard links reach is refused by the runs that depend on it,
// and noted by those that only report on it. A symbolic link is followed to
// the file, beside which the records lie.
TEST(FolderRunTest, ADataFileOfSeveralNamesIsRefusedForWriting) {
  const std::string what =
      "loc_UK_cmn.bf: it has 2 hard links (names of the same file, perhaps in other "
      "folders); bftext keeps its journal and undo records beside one name only";
  MemEnv env;
  env.files[kDataFile] = "data";
  env.hard_links[kDataFile] = 2;
  std::unique_ptr<FileLock> lock;
  std::vector<std::string> notes;
  Status status = start_folder_run(env, DataFileUse::kDepends, &lock, &notes);
  EXPECT_EQ(status.message().rfind(what, 0), 0u) << status.message();
  EXPECT_NE(
      status.message().find("nothing was done: put a copy of the file in its place"),
      std::string::npos);
  EXPECT_EQ(lock, nullptr);
  ASSERT_TRUE(start_folder_run(env, DataFileUse::kReports, &lock, &notes).ok());
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].rfind(what, 0), 0u) << notes[0];
  lock.reset();
  notes.clear();
  EXPECT_TRUE(start_folder_run(env, DataFileUse::kNone, &lock, &notes).ok());
  EXPECT_TRUE(notes.empty());
  lock.reset();
  env.hard_links.clear();
  env.symbolic_links.insert(kDataFile);
  EXPECT_TRUE(start_folder_run(env, DataFileUse::kDepends, &lock, &notes).ok());
  EXPECT_TRUE(notes.empty());
  EXPECT_EQ(env.files.size(), 1u);
}

TEST(FolderRunTest, ClearsAwayWhatAKilledRunLeft) {
  MemEnv env;
  const std::string data = make_sample_data(3, kSampleDataSize);
  BlockRecord original;  // the blocks as first found, still there
  original.change = "reinsertion";
  original.data_file_size = data.size();
  original.ranges.push_back({begain1, data.substr(begain1, 2), 0, ""});
  env.files[kOriginalFile] = encode_record(original);
  env.files[kDataFile] = data;
  env.files["org.txt.bftext-new-77-1"] = "half an image";
  env.files["unformated02.txt.bftext-new"] = "left by an older version";
  env.files["org.txt"] = "kept";
  env.files["my.bftext-notes.txt"] = "kept";
  env.files[kJournalFile] = "bftext block record 1\nchange reinsert";  // cut short
  std::unique_ptr<FileLock> lock;
  std::vector<std::string> notes;

  ASSERT_TRUE(start_folder_run(env, DataFileUse::kNone, &lock, &notes).ok());
  EXPECT_EQ(env.files.size(), 5u)
      << "the journal is left to verbs that use the data file";
  EXPECT_TRUE(notes.empty());
  lock.reset();

  ASSERT_TRUE(start_folder_run(env, DataFileUse::kDepends, &lock, &notes).ok());
  EXPECT_EQ(env.files.size(), 4u);
  EXPECT_EQ(env.files["org.txt"], "kept");
  EXPECT_EQ(env.files["my.bftext-notes.txt"], "kept");
  EXPECT_TRUE(env.files[kDataFile] == data);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0],
            "loc_UK_cmn.bf.bftext-journal: an interrupted run had not yet written into "
            "loc_UK_cmn.bf; its incomplete journal was removed");
}

TEST(FolderRunTest, ARecoveryThatCannotBeDoneStopsTheRun) {
  MemEnv env;
  BlockRecord journal;
  journal.change = "reinsertion";
  journal.data_file_size = kSampleDataSize;
  journal.ranges.push_back({begain1, "ab", 0, ""});
  env.files[kJournalFile] = encode_record(journal);
  std::unique_ptr<FileLock> lock;
  std::vector<std::string> notes;
  Status status = start_folder_run(env, DataFileUse::kDepends, &lock, &notes);
  EXPECT_NE(status.message().find("loc_UK_cmn.bf: cannot open for reading and writing"),
            std::string::npos)
      << status.message();
  EXPECT_NE(status.message().find("the last reinsertion was interrupted"),
            std::string::npos);
  EXPECT_EQ(lock, nullptr);
  EXPECT_TRUE(env.files.count(kJournalFile));
}

}  // namespace
}  // namespace bftext
