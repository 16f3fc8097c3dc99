// Another program at work on the data file's name while a run of bftext is
// under way: a data file that appears in a folder where a run holds the
// folder, and a name replaced or swapped for a symbolic link after the lock.
// Nothing ever writes a file but the one the run locked. POSIX systems only:
// the swap waits on strace, which holds the run at one of its opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/block_table.h"
#include "platform/env.h"
#include "sample/sample_data.h"
#include "testing/shell.h"
#include "testing/test_files.h"

namespace fs = std::filesystem;

namespace bftext {
namespace {

int shell(const std::string& command) { return bftext::shell(command, 60); }

// A run that began before the data file was there holds the folder: the
// data file appearing admits no second run, whatever the second one does.
TEST(DataFileRaceTest, ADataFileThatAppearsMidRunAdmitsNoSecondRun) {
  ScratchDir dir;
  std::unique_ptr<FileLock> folder;
  ASSERT_TRUE(Env::Default()->lock_existing(".", &folder).ok());
  const std::string data = make_sample_data(43, kSampleDataSize);
  write_bytes(kDataFile, data);
  for (const char* verb : {"extract", "status", "reinsert", "restore"}) {
    ProgramRun run = run_program("bftext", {verb});
    EXPECT_EQ(run.exit_status, 1) << verb;
    EXPECT_NE(run.err.find("another run of bftext is working in this folder (it holds "
                           "its lock); nothing was done"),
              std::string::npos)
        << verb << ": " << run.err;
  }
  EXPECT_TRUE(read_bytes(kDataFile) == data);
  EXPECT_FALSE(exists("org.txt"));
}

// The run is held at its open of an image, after its lock and its checks;
// meanwhile the name of the data file is made to lead to another file. The
// run refuses, and neither file changes.
TEST(DataFileRaceTest, ANameSwappedAfterTheLockIsNeverWrittenThrough) {
  if (shell("command -v strace >/dev/null") != 0) GTEST_SKIP() << "no strace";
  for (const char* swap : {"ln -s other.bf loc_UK_cmn.bf", "cp other.bf loc_UK_cmn.bf"}) {
    ScratchDir dir;
    const std::string data = make_sample_data(45, kSampleDataSize);
    const std::string other = make_sample_data(46, kSampleDataSize);
    write_bytes(kDataFile, data);
    write_bytes("other.bf", other);
    ASSERT_EQ(run_program("bftext", {"extract"}).exit_status, 0);
    for (const Block& block : kBlocks) {
      std::string image = read_bytes(block.extracted_image);
      for (char& c : image) c = c == 'e' ? 'i' : c;
      write_bytes(block.rebuilt_image, image);
    }
    const int status = shell(
        "(strace -f -qq -o /dev/null -P unformated02.txt -e trace=openat "
        "-e inject=openat:delay_exit=1500000 " +
        bin("bftext") +
        " reinsert 2>err.txt; echo $? >rc.txt) & "
        // Until the run holds the image open (a loaded machine starts it late).
        "for i in $(seq 200); do ls -l /proc/[0-9]*/fd 2>/dev/null | grep -q "
        "\"$PWD/unformated02.txt\" && break; sleep 0.05; done; mv loc_UK_cmn.bf "
        "locked.bf; " +
        swap + "; wait");
    ASSERT_EQ(status, 0) << swap;
    SCOPED_TRACE(std::string(swap) + ": " + read_bytes("err.txt"));
    EXPECT_EQ(read_bytes("rc.txt"), "1\n");
    EXPECT_NE(
        read_bytes("err.txt").find("bftext: loc_UK_cmn.bf: it is no longer the file "
                                   "this run of bftext locked"),
        std::string::npos);
    EXPECT_TRUE(read_bytes("locked.bf") == data);
    EXPECT_TRUE(read_bytes("other.bf") == other);
    EXPECT_TRUE(read_bytes(kDataFile) == other);
    EXPECT_FALSE(exists("loc_UK_cmn.bf.bftext-journal"));
    EXPECT_FALSE(exists("loc_UK_cmn.bf.bftext-undo"));
  }
}

}  // namespace
}  // namespace bftext
