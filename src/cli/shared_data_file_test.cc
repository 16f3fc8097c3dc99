// One data file reached from two folders, through a hard link or a symbolic
// link: runs in either folder take the one lock of the data file, so they
// never write it at once. And a run leaves no file of its own in a folder
// where it writes nothing. POSIX systems only: the runs go through the shell.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/block_table.h"
#include "platform/env.h"
#include "sample/sample_data.h"
#include "testing/byte_assertions.h"
#include "testing/shell.h"
#include "testing/test_files.h"

namespace fs = std::filesystem;

namespace bftext {
namespace {

int shell(const std::string& command) { return bftext::shell(command, 60); }

std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  return names;
}

std::string with_every(std::string bytes, char from, char to) {
  for (char& c : bytes) {
    if (c == from) c = to;
  }
  return bytes;
}

class SharedDataFileTest : public ::testing::TestWithParam<bool> {
 protected:
  // Folder "a" holds the data file; folder "b" reaches it through a hard
  // link, or a symbolic link when the parameter is set. Each folder has
  // images of its own to reinsert.
  void SetUp() override {
    data_ = make_sample_data(31, kSampleDataSize);
    fs::create_directories("a");
    fs::create_directories("b");
    write_bytes("a/loc_UK_cmn.bf", data_);
    if (GetParam()) {
      fs::create_symlink("../a/loc_UK_cmn.bf", "b/loc_UK_cmn.bf");
    } else {
      fs::create_hard_link("a/loc_UK_cmn.bf", "b/loc_UK_cmn.bf");
    }
    const char edits[2][2] = {{'e', 'i'}, {'a', 'o'}};
    for (int folder = 0; folder < 2; ++folder) {
      const std::string dir = folder == 0 ? "a/" : "b/";
      std::string built = data_;
      for (const Block& block : kBlocks) {
        std::string image = with_every(data_.substr(block.begin, block.read_count),
                                       edits[folder][0], edits[folder][1]);
        write_bytes(dir + block.rebuilt_image, image);
        built.replace(block.begin, image.size(), image);
      }
      builds_.push_back(built);
    }
  }

  ScratchDir dir_;
  std::string data_;
  std::vector<std::string> builds_;  // what a reinsertion in a, in b, writes
};

TEST_P(SharedDataFileTest, ARunInOneFolderKeepsRunsInTheOtherOut) {
  std::unique_ptr<FileLock> lock;
  ASSERT_TRUE(Env::Default()->lock_existing("a/loc_UK_cmn.bf", &lock).ok());
  for (const char* program :
       {"bftext reinsert", "bftext extract", "bftext status", "bftext-reinsert"}) {
    std::string name = program;
    std::string verb;
    if (name.find(' ') != std::string::npos) {
      verb = name.substr(name.find(' '));
      name = name.substr(0, name.find(' '));
    }
    EXPECT_EQ(shell("cd b && " + bin(name) + verb + " >/dev/null 2>err.txt"), 1)
        << program;
    EXPECT_HAS(read_bytes("b/err.txt"),
               "another run of bftext is working on "
               "loc_UK_cmn.bf (it holds its lock); nothing "
               "was done")
        << program << ": " << read_bytes("b/err.txt");
  }
  EXPECT_SAME_BYTES(read_bytes("a/loc_UK_cmn.bf"), data_);
}

// Runs at once in both folders never mix the blocks. Through a symbolic
// link both folders share the data file's records and take turns; a second
// hard link is a name whose runs would not see the other's records, so runs
// there refuse.
TEST_P(SharedDataFileTest, RunsAtOnceInBothFoldersNeverMixTheBlocks) {
  const bool symbolic = GetParam();
  for (int round = 0; round < 10; ++round) {
    int both = shell("(cd a && " + bin("bftext") + " reinsert 2>err.txt) & (cd b && " +
                     bin("bftext") + " reinsert 2>err.txt) & wait");
    static_cast<void>(both);
    const std::string now = read_bytes("a/loc_UK_cmn.bf");
    if (symbolic) {
      EXPECT_TRUE(now == builds_[0] || now == builds_[1]) << "round " << round;
    } else {
      EXPECT_TRUE(now == data_) << "round " << round;
    }
    for (const char* err : {"a/err.txt", "b/err.txt"}) {
      const std::string text = read_bytes(err);
      const bool busy = text.find(
                            "another run of bftext is working on "
                            "loc_UK_cmn.bf") != std::string::npos;
      const bool refused =
          text.find("loc_UK_cmn.bf: it has 2 hard links") != std::string::npos;
      EXPECT_TRUE(symbolic ? text.empty() || busy : refused || busy)
          << err << ": " << text;
    }
  }
  // The records lie beside the one file, wherever a run came from.
  EXPECT_EQ(exists("a/loc_UK_cmn.bf.bftext-undo"), symbolic);
  EXPECT_FALSE(exists("b/loc_UK_cmn.bf.bftext-undo"));
}

// Records that an earlier version kept beside a symbolic link are not where
// they are looked for now: a run that writes refuses, naming them, rather
// than start the records anew beside the file.
TEST_P(SharedDataFileTest, RecordsKeptBesideALinkStopTheRunsThatWrite) {
  if (!GetParam()) GTEST_SKIP() << "for a symbolic link";
  write_bytes("b/loc_UK_cmn.bf.bftext-original", "the blocks as first found");
  EXPECT_EQ(shell("cd b && " + bin("bftext") + " reinsert >/dev/null 2>err.txt"), 1);
  const std::string err = read_bytes("b/err.txt");
  EXPECT_EQ(
      err.rfind("bftext: loc_UK_cmn.bf: it is a symbolic link, and bftext keeps its "
                "records beside the file it leads to, in ",
                0),
      0u)
      << err;
  EXPECT_NE(err.find("; but this folder holds loc_UK_cmn.bf.bftext-original of its own; "
                     "nothing was done: move them into "),
            std::string::npos)
      << err;
  EXPECT_TRUE(read_bytes("a/loc_UK_cmn.bf") == data_);
  EXPECT_FALSE(exists("a/loc_UK_cmn.bf.bftext-original"));
  EXPECT_EQ(shell("cd b && " + bin("bftext") + " status >/dev/null 2>err.txt"), 0);
}

// A symbolic link to a file of the folder itself keeps the records in the
// folder, as they always were: runs go on using them.
TEST(DataFileLinkTest, ALinkToAFileOfTheFolderKeepsItsRecordsThere) {
  ScratchDir dir;
  write_bytes("game.bf", make_sample_data(49, kSampleDataSize));
  fs::create_symlink("game.bf", kDataFile);
  ASSERT_EQ(
      shell(bin("bftext") + " extract >/dev/null 2>&1 && cp org.txt unformated01.txt "
                            "&& cp org2.txt unformated02.txt"),
      0);
  for (const char* verb : {"reinsert", "undo", "undo", "restore"}) {
    EXPECT_EQ(shell(bin("bftext") + " " + verb + " >/dev/null 2>err.txt"), 0)
        << verb << ": " << read_bytes("err.txt");
  }
  EXPECT_TRUE(exists("loc_UK_cmn.bf.bftext-undo"));
  EXPECT_TRUE(exists("loc_UK_cmn.bf.bftext-original"));
}

INSTANTIATE_TEST_SUITE_P(HardAndSymbolicLinks, SharedDataFileTest, ::testing::Bool());

TEST(NoLitterTest, EveryVerbInAnEmptyFolderLeavesItEmpty) {
  ScratchDir dir;
  for (const char* verb : {"extract", "format", "check", "unformat", "export", "import",
                           "apply", "status", "undo", "restore", "reinsert"}) {
    shell(bin("bftext") + " " + verb + " </dev/null >/dev/null 2>&1");
    EXPECT_TRUE(names_in(".").empty()) << verb << " left " << names_in(".")[0];
  }
  shell(bin("bftext-reinsert") + " </dev/null >/dev/null 2>&1");
  EXPECT_TRUE(names_in(".").empty()) << "bftext-reinsert";
}

TEST(NoLitterTest, CheckAndStatusWriteNothingInAReadOnlyFolder) {
  ScratchDir dir;
  write_bytes(kDataFile, make_sample_data(37, kSampleDataSize));
  ASSERT_EQ(shell(bin("bftext") + " extract && " + bin("bftext") + " format --block 2"),
            0);
  const std::vector<std::string> before = names_in(".");
  fs::permissions(
      ".", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
      fs::perm_options::remove);
  for (const char* verb : {"check", "status"}) {
    EXPECT_EQ(shell(bin("bftext") + " " + verb + " >/dev/null 2>err.txt"), 0)
        << verb << ": " << (getuid() == 0 ? "" : read_bytes("err.txt"));
  }
  fs::permissions(".", fs::perms::owner_write, fs::perm_options::add);
  fs::remove("err.txt");
  EXPECT_EQ(names_in("."), before);
}

// A killed run's temporary file in a folder the user may not write (as an
// unprivileged user): check and status cannot clear it, say so and go on.
TEST(NoLitterTest, CheckAndStatusGoOnPastALeftoverTheyCannotClear) {
  ScratchDir dir;
  write_bytes(kDataFile, make_sample_data(39, kSampleDataSize));
  ASSERT_EQ(shell(bin("bftext") + " extract && " + bin("bftext") + " format --block 2"),
            0);
  write_bytes("part2.txt.bftext-new-999-1", "half a pair file");
  const std::vector<std::string> before = names_in(".");
  const std::string err =
      (fs::temp_directory_path() / ("bftext-err-" + std::to_string(getpid()))).string();
  // Root may write anywhere: the verbs run as the user nobody then.
  const std::string as_user =
      getuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  fs::permissions(".",
                  fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all,
                  fs::perm_options::remove);
  fs::permissions(".",
                  fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                      fs::perms::group_exec | fs::perms::others_read |
                      fs::perms::others_exec,
                  fs::perm_options::add);
  for (const char* verb : {"check --block 2", "status", "status --json"}) {
    EXPECT_EQ(shell(as_user + bin("bftext") + " " + verb + " >/dev/null 2>" + err), 0)
        << verb << ": " << read_bytes(err);
    EXPECT_EQ(
        read_bytes(err),
        "bftext: part2.txt.bftext-new-999-1: cannot remove: Permission denied; it is "
        "left as it is\n")
        << verb;
  }
  fs::permissions(".", fs::perms::owner_write, fs::perm_options::add);
  fs::remove(err);
  EXPECT_EQ(names_in("."), before);
}

}  // namespace
}  // namespace bftext
