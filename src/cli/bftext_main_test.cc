// bftext run as a user runs it, on files in a scratch directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/block_table.h"
#include "platform/env.h"
#include "sample/sample_data.h"
#include "testing/byte_assertions.h"
#include "testing/test_files.h"
#include "transfer/folder_run.h"

namespace bftext {
namespace {

// Each test starts with its own sample data file in a scratch directory, and data_ keeps the bytes
// it started with, so that a test can tell whether a run changed the file.
class BftextProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = make_sample_data(21, kSampleDataSize);
    write_bytes(kDataFile, data_);
  }

  ScratchDir dir_;
  std::string data_;
};

TEST_F(BftextProgramTest, ExtractThenReinsertLeavesTheDataFileUnchanged) {
  ProgramRun run = run_program("bftext", {"extract"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out + run.err,
            "org.txt, org2.txt: the blocks of loc_UK_cmn.bf; next: 'bftext format "
            "--block 2'\n");
  EXPECT_SAME_BYTES(read_bytes("org.txt"), data_.substr(begain1, key_num1));
  EXPECT_SAME_BYTES(read_bytes("org2.txt"), data_.substr(begain2, key_num2));

  std::string image1 = data_.substr(begain1, key_num1);
  image1.replace(0, 3, "Abc");
  write_bytes("unformated01.txt", image1);
  write_bytes("unformated02.txt", read_bytes("org2.txt"));
  run = run_program("bftext", {"reinsert"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out + run.err, "");
  std::string expected = data_;
  expected.replace(begain1, 3, "Abc");
  EXPECT_SAME_BYTES(read_bytes(kDataFile), expected);
}

TEST_F(BftextProgramTest, RunsInTheDirectoryGivenWithC) {
  std::filesystem::create_directory("game");
  std::filesystem::rename(kDataFile, "game/loc_UK_cmn.bf");
  ProgramRun run = run_program("bftext", {"-C", "game", "extract"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_SAME_BYTES(read_bytes("game/org.txt"), data_.substr(begain1, key_num1));
  EXPECT_FALSE(exists("org.txt"));

  run = run_program("bftext", {"-C", "no such dir", "extract"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err.rfind("bftext: no such dir: cannot change into it", 0), 0u)
      << run.err;
}

// The cases of wrong command lines are in command_line_test.cc; this one shows
// that the program itself says so and exits 2, having written nothing.
TEST_F(BftextProgramTest, AWrongCommandLineGivesTheUsageAndExitsTwo) {
  ProgramRun run = run_program("bftext", {"format", "--block", "3"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "bftext: --block takes 1 or 2, not '3'\n"
            "usage: bftext [-C DIR] format [--block N] [--force]; 'bftext format --help' "
            "says more\n");
  EXPECT_FALSE(exists("org.txt"));
  EXPECT_FALSE(exists("part1.txt"));
  EXPECT_SAME_BYTES(read_bytes(kDataFile), data_);
}

TEST_F(BftextProgramTest, ASecondRunInTheFolderIsRefusedAtOnce) {
  // This test holds the data file's lock as a running verb would.
  std::unique_ptr<FileLock> lock;
  ASSERT_TRUE(Env::Default()->lock_existing(kDataFile, &lock).ok());
  const std::string refused =
      "another run of bftext is working on loc_UK_cmn.bf (it holds its lock); nothing "
      "was done: try again once it has finished\n";
  ProgramRun run = run_program("bftext", {"extract"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "bftext: " + refused);
  EXPECT_FALSE(exists("org.txt"));

  write_bytes("unformated01.txt", data_.substr(begain1, key_num1));
  write_bytes("unformated02.txt", std::string(key_num2, 'x'));
  run = run_program("bftext-reinsert", {});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "bftext-reinsert: " + refused);
  EXPECT_SAME_BYTES(read_bytes(kDataFile), data_);

  lock.reset();
  run = run_program("bftext", {"extract"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
}

TEST_F(BftextProgramTest, UndoAndRestoreSayWhatTheyDid) {
  ASSERT_EQ(run_program("bftext", {"extract"}).exit_status, 0);
  write_bytes("unformated01.txt", read_bytes("org.txt"));
  std::string image2 = read_bytes("org2.txt");
  image2.replace(0, 4, "Zorro");
  image2.resize(key_num2);
  write_bytes("unformated02.txt", image2);
  ASSERT_EQ(run_program("bftext", {"reinsert"}).exit_status, 0);
  std::string changed = read_bytes(kDataFile);
  EXPECT_FALSE(changed == data_);

  ProgramRun run = run_program("bftext", {"undo"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out,
            "loc_UK_cmn.bf: the last reinsertion is undone; the blocks are back as they "
            "were before it ('bftext undo' again redoes it)\n");
  EXPECT_SAME_BYTES(read_bytes(kDataFile), data_);
  EXPECT_EQ(run_program("bftext", {"undo"}).exit_status, 0);
  EXPECT_SAME_BYTES(read_bytes(kDataFile), changed);
  run = run_program("bftext", {"restore"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_HAS(run.out, "both blocks are back as the first reinsertion");
  EXPECT_SAME_BYTES(read_bytes(kDataFile), data_);
}

// The sample maker never replaces a file by mistake: the real data file may
// have that name. With --force it replaces it whole.
TEST_F(BftextProgramTest, MakeSampleReplacesAFileOnlyWithForce) {
  ProgramRun run = run_program("bftext-make-sample", {"--seed", "3"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err,
            "bftext-make-sample: loc_UK_cmn.bf: it exists and is left as it is; add "
            "--force to replace it by a sample\n");
  EXPECT_SAME_BYTES(read_bytes(kDataFile), data_);

  run = run_program("bftext-make-sample", {"--seed", "3", "--force"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_SAME_BYTES(read_bytes(kDataFile), make_sample_data(3, kSampleDataSize));

  run = run_program("bftext-make-sample", {"other.bf"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_SAME_BYTES(read_bytes("other.bf"), make_sample_data(1, kSampleDataSize));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                          std::filesystem::directory_iterator()),
            2)
      << "no temporary file is left";
}

}  // namespace
}  // namespace bftext
