#include "transfer/undo.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/block_table.h"
#include "sample/sample_data.h"
#include "testing/mem_env.h"
#include "transfer/journal.h"

namespace bftext {
namespace {

const std::string& sample() {
  static const std::string data = make_sample_data(23, kSampleDataSize);
  return data;
}

class UndoTest : public ::testing::Test {
 protected:
  // Only the data file is laid down, with no undo or original record, so the first change() of a
  // test is the one whose old bytes restore returns to.
  void SetUp() override { env_.files[kDataFile] = sample(); }

  // Writes `text` at the start of both blocks; returns the data file after.
  std::string change(const std::string& text) {
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and this method
    // returns a string.
    EXPECT_TRUE(
        write_blocks_journaled(env_, {{begain1, text}, {begain2, text}}, "reinsertion")
            .ok());
    return env_.files[kDataFile];
  }

  MemEnv env_;
};

TEST_F(UndoTest, UndoRedoAndRestoreGiveBackExactlyTheEarlierBytes) {
  const std::string first = change("first");
  // Longer than "first", so undoing it must bring back the five bytes of "first" and also the nine
  // sample bytes after them.
  const std::string second = change("second, longer");
  std::string report;

  ASSERT_TRUE(undo_last_change(env_, &report).ok());
  EXPECT_EQ(report,
            "loc_UK_cmn.bf: the last reinsertion is undone; the blocks are back as they "
            "were before it ('bftext undo' again redoes it)");
  EXPECT_TRUE(env_.files[kDataFile] == first);
  ASSERT_TRUE(undo_last_change(env_, &report).ok());
  // The first undo was recorded as a change named "undo", so the second one takes that back and
  // the data file returns to `second`.
  EXPECT_NE(report.find("the last undo is undone"), std::string::npos) << report;
  EXPECT_TRUE(env_.files[kDataFile] == second);
  ASSERT_TRUE(undo_last_change(env_, &report).ok());
  EXPECT_TRUE(env_.files[kDataFile] == first);

  // Restore goes past both changes to the sample, not just one step back; the undo after it
  // returns to `first`, the state just before the restore.
  ASSERT_TRUE(restore_original_blocks(env_, &report).ok());
  EXPECT_EQ(report,
            "loc_UK_cmn.bf: both blocks are back as the first reinsertion in this folder "
            "found them ('bftext undo' takes this back)");
  EXPECT_TRUE(env_.files[kDataFile] == sample());
  ASSERT_TRUE(undo_last_change(env_, &report).ok());
  EXPECT_TRUE(env_.files[kDataFile] == first);
  ASSERT_TRUE(restore_original_blocks(env_, &report).ok());
  EXPECT_TRUE(env_.files[kDataFile] == sample());
  EXPECT_FALSE(env_.files.count(kJournalFile));
}

TEST_F(UndoTest, RefusesWithNothingToTakeBackOrBlocksChangedSince) {
  std::string report;
  Status status = undo_last_change(env_, &report);
  EXPECT_EQ(status.message(),
            "loc_UK_cmn.bf.bftext-undo: there is nothing to undo: no reinsertion was "
            "made here");
  status = restore_original_blocks(env_, &report);
  EXPECT_EQ(status.message(),
            "loc_UK_cmn.bf.bftext-original: there is nothing to restore: no reinsertion "
            "was made here");

  change("first");
  // This byte lies inside the five that change() wrote to block 2, so the checksum of that range
  // no longer matches. Undo compares only the file size and the recorded ranges.
  env_.files[kDataFile][begain2 + 1] = 'X';  // changed by other means
  const std::string changed = env_.files[kDataFile];
  status = undo_last_change(env_, &report);
  EXPECT_EQ(status.message(),
            "loc_UK_cmn.bf: the blocks are not as the last reinsertion left them; they "
            "were changed since, so loc_UK_cmn.bf.bftext-undo no longer fits them; "
            "nothing was written");
  EXPECT_TRUE(env_.files[kDataFile] == changed);

  // Restore does not ask whether the blocks are as the last change left them, so the 'X' does not
  // stop it; the size does, at 25743531 + 4 = 25743535 bytes.
  env_.files[kDataFile] += "more";  // another data file, of another size
  status = restore_original_blocks(env_, &report);
  EXPECT_NE(status.message().find("it is 25743535 bytes long, but "
                                  "loc_UK_cmn.bf.bftext-original was made when it was "
                                  "25743531; nothing was written"),
            std::string::npos)
      << status.message();

  // The data file still has the wrong size, but the record is read first, so its damage is what
  // gets reported.
  env_.files[kUndoFile].resize(env_.files[kUndoFile].size() - 1);
  status = undo_last_change(env_, &report);
  EXPECT_NE(status.message().find("it is incomplete or damaged"), std::string::npos)
      << status.message();
  EXPECT_EQ(report, "");
}

// Blocks already as first found: restore writes nothing, and the undo record
// still leads back to the translated blocks.
TEST_F(UndoTest, RestoreOnBlocksAsFirstFoundKeepsTheWayBack) {
  struct Case {
    const char* name;
    bool by_undo;  // back as first found by undo, else by a restore
    std::string last_change;
  } cases[] = {{"a restore", false, "restore"}, {"an undo", true, "undo"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Dropping the records of the pass before makes change() below the first change again, with
    // the sample as its old bytes.
    env_.files.clear();
    env_.files[kDataFile] = sample();
    const std::string translated = change("translated");
    std::string report;
    ASSERT_TRUE((c.by_undo ? undo_last_change(env_, &report)
                           : restore_original_blocks(env_, &report))
                    .ok());
    ASSERT_TRUE(env_.files[kDataFile] == sample());

    // A copy of all the files, records included, so the comparison below also catches a rewritten
    // undo record or a leftover journal.
    const std::map<std::string, std::string> before = env_.files;
    ASSERT_TRUE(restore_original_blocks(env_, &report).ok());
    EXPECT_EQ(report,
              "loc_UK_cmn.bf: both blocks hold the texts as first found already; nothing "
              "was written ('bftext undo' still takes back the last " +
                  c.last_change + ")");
    EXPECT_TRUE(env_.files == before) << "nothing written, the undo record kept";
    // Had the second restore written anything, its undo record would hold the sample's bytes and
    // this undo would not reach `translated`.
    ASSERT_TRUE(undo_last_change(env_, &report).ok());
    EXPECT_TRUE(env_.files[kDataFile] == translated);
  }
}

}  // namespace
}  // namespace bftext
