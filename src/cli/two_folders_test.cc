// Two folders whose data file is one file, through a symbolic link or a hard
// link. A run in the first is killed at each of its writes, syncs and
// renames. Through a symbolic link the second folder shares the records that
// lie beside the file: its first run puts an interrupted write back, and its
// verbs work. Through a hard link it cannot see the first one's journal:
// every verb that writes refuses and says why, its status claims nothing
// about the blocks, and the next run in the first finds its journal. Either
// way the blocks end wholly as before or as after, and no journal is left.
// POSIX systems only: the kills come from strace.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "game/block_table.h"
#include "sample/sample_data.h"
#include "testing/crlf_lines.h"
#include "testing/shell.h"
#include "testing/test_files.h"

namespace fs = std::filesystem;

namespace bftext {
namespace {

int shell(const std::string& command) { return bftext::shell(command, 60); }

class TwoFoldersTest : public ::testing::TestWithParam<bool> {};

TEST_P(TwoFoldersTest, AKilledRunInOneFolderIsNeverHiddenByTheOther) {
  if (shell("command -v strace >/dev/null") != 0) GTEST_SKIP() << "no strace";
  const bool symbolic = GetParam();
  ScratchDir dir;
  // "base": a folder with a translation entered in each block, not yet applied.
  fs::create_directory("base");
  write_bytes("base/loc_UK_cmn.bf", make_sample_data(47, kSampleDataSize));
  ASSERT_EQ(shell("cd base && " + bin("bftext") + " extract >/dev/null 2>&1 && " +
                  bin("bftext") + " format --block 1 >/dev/null 2>&1 && " +
                  bin("bftext") + " format --block 2 >/dev/null 2>&1"),
            0);
  for (const Block& block : kBlocks) {
    const std::string pair_file = std::string("base/") + block.pair_file;
    std::vector<std::string> lines = split_crlf_lines(read_bytes(pair_file));
    lines[1] = "Xy";
    write_bytes(pair_file, join_crlf_lines(lines));
  }
  const std::string before = read_bytes("base/loc_UK_cmn.bf");
  ASSERT_EQ(shell("cp -a base done && cd done && " + bin("bftext") + " apply >/dev/null"),
            0);
  const std::string after = read_bytes("done/loc_UK_cmn.bf");
  ASSERT_FALSE(after == before);
  const std::string link = symbolic ? "ln -s ../a/loc_UK_cmn.bf b/loc_UK_cmn.bf"
                                    : "ln a/loc_UK_cmn.bf b/loc_UK_cmn.bf";
  int kills = 0, journals_left = 0, mixed = 0;
  for (const char* call : {"write", "fsync", "rename"}) {
    for (int n = 1; n < 80; ++n) {
      const std::string where = std::string(call) + " #" + std::to_string(n);
      SCOPED_TRACE(where);
      ASSERT_EQ(shell("rm -rf a b && cp -a base a && mkdir b && cp base/*.txt b/"), 0);
      const int killed =
          shell("cd a && strace -f -qq -o /dev/null -e inject=" + std::string(call) +
                ":signal=SIGKILL:when=" + std::to_string(n) + " " + bin("bftext") +
                " apply >/dev/null 2>&1");
      if (killed == 0) break;  // the run ended before the kill
      ++kills;
      ASSERT_EQ(shell(link), 0);
      const std::string left = read_bytes("a/loc_UK_cmn.bf");
      journals_left += exists("a/loc_UK_cmn.bf.bftext-journal");
      mixed += !(left == before || left == after);
      auto whole = [&] {
        const std::string now = read_bytes("a/loc_UK_cmn.bf");
        return now == before || now == after;
      };
      ProgramRun status = run_program("bftext", {"-C", "b", "status"});
      EXPECT_EQ(status.exit_status, 0) << status.err;
      if (symbolic) {
        // The journal lies beside the one file: b finds it and puts it back.
        EXPECT_TRUE(whole()) << "mixed blocks after status in b";
        EXPECT_FALSE(exists("a/loc_UK_cmn.bf.bftext-journal")) << "a stranded journal";
        if (status.out.find("as first found") != std::string::npos) {
          EXPECT_TRUE(read_bytes("a/loc_UK_cmn.bf") == before) << status.out;
        }
        ProgramRun apply = run_program("bftext", {"-C", "b", "apply"});
        EXPECT_EQ(apply.exit_status, 0) << apply.err;
        EXPECT_TRUE(read_bytes("a/loc_UK_cmn.bf") == after);
        ProgramRun undo = run_program("bftext", {"-C", "b", "undo"});
        EXPECT_EQ(undo.exit_status, 0) << undo.err;
        EXPECT_TRUE(whole());
        ProgramRun restore = run_program("bftext", {"-C", "b", "restore"});
        EXPECT_EQ(restore.exit_status, 0) << restore.err;
        EXPECT_TRUE(read_bytes("a/loc_UK_cmn.bf") == before) << restore.out;
      } else {
        for (const char* claim : {"its blocks hold the", "hold something else", "undoes"})
          EXPECT_EQ(status.out.find(claim), std::string::npos) << status.out;
        EXPECT_NE(status.out.find("so what its blocks hold is not known"),
                  std::string::npos)
            << status.out;
        for (const char* verb : {"apply", "undo", "restore"}) {
          ProgramRun run = run_program("bftext", {"-C", "b", verb});
          EXPECT_EQ(run.exit_status, 1) << verb;
          EXPECT_EQ(run.err.rfind("bftext: loc_UK_cmn.bf: it has 2 hard links", 0), 0u)
              << verb << ": " << run.err;
          EXPECT_EQ(run.out, "") << verb;
        }
        EXPECT_TRUE(read_bytes("a/loc_UK_cmn.bf") == left) << "a run in b wrote";
      }
      // The next run in a finds its own journal, whatever b did.
      ProgramRun next = run_program("bftext", {"-C", "a", "status"});
      EXPECT_EQ(next.exit_status, 0) << next.err;
      const std::string now = read_bytes("a/loc_UK_cmn.bf");
      EXPECT_TRUE(now == before || now == after) << "mixed blocks";
      EXPECT_FALSE(exists("a/loc_UK_cmn.bf.bftext-journal")) << "a stranded journal";
      EXPECT_FALSE(exists("b/loc_UK_cmn.bf.bftext-journal"));
    }
  }
  EXPECT_GT(kills, 10);
  EXPECT_GT(journals_left, 0);
  EXPECT_GT(mixed, 0) << "no kill fell between the blocks";
  std::cout << kills << " runs killed, " << journals_left << " journals left, " << mixed
            << " with mixed blocks\n";
}

INSTANTIATE_TEST_SUITE_P(HardAndSymbolicLinks, TwoFoldersTest, ::testing::Bool());

}  // namespace
}  // namespace bftext
