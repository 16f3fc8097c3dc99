// Each run reads each of its inputs once, and works on what it read: the
// check, the backup and the write see the same bytes, even when another
// program changes a file while the run goes on.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/bftext.h"
#include "cli/bftext_test_util.h"
#include "game/block_table.h"
#include "io/own_files.h"
#include "sample/sample_data.h"
#include "testing/byte_assertions.h"
#include "testing/mem_env.h"
#include "transfer/block_record.h"

namespace bftext {
namespace {

// A folder in mid-cycle: both blocks formatted, block 2 exported, its first
// text translated, imported and applied; the programs a package hands on.
MemEnv cycle_files() {
  MemEnv env;
  env.files[kDataFile] = make_sample_data(23, kSampleDataSize);
  env.program_dir = "programs";
  env.files["programs/bftext"] = "a program";
  env.files["programs/bftext-reinsert"] = "another program";
  EXPECT_EQ(run(env, {"extract"}), 0);
  EXPECT_EQ(run(env, {"format", "--block", "1"}), 0);
  EXPECT_EQ(run(env, {"format", "--block", "2"}), 0);
  EXPECT_EQ(run(env, {"export"}), 0);
  env.files["part2.po"] = translated(env.files["part2.po"], "Hi");
  std::string err;
  EXPECT_EQ(run(env, {"import", "--codepage", "1252"}, &err), 0) << err;
  EXPECT_EQ(run(env, {"apply"}, &err), 0) << err;
  return env;
}

// The most of the data file a run needs: its blocks and the bytes around
// them that tell which data file it is.
constexpr std::size_t kDataFileRead =
    static_cast<std::size_t>(end2 + kIdentityMargin - (begain1 - kIdentityMargin));

std::string joined(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) text += arg + " ";
  return text;
}

struct Verb {
  std::vector<std::string> args;
  std::function<void(MemEnv&)> prepare;  // before the run, not counted
};

const Verb kVerbs[] = {
    {{"extract"}, nullptr},
    {{"extract", "--original"}, nullptr},
    {{"format", "--block", "2", "--force"}, nullptr},
    {{"export", "--force"},
     [](MemEnv& env) {
       env.files["part2.po"] = translated(env.files["part2.po"], "Yo");
     }},
    {{"export", "--xlsx", "--force"}, nullptr},
    {{"import"},
     [](MemEnv& env) {
       env.files["part2.po"] = translated(env.files["part2.po"], "Yo");
     }},
    {{"import", "part2.csv"},
     [](MemEnv& env) {
       EXPECT_EQ(run(env, {"export", "--csv"}), 0);
     }},
    {{"import", "part2.xlsx"},
     [](MemEnv& env) {
       EXPECT_EQ(run(env, {"export", "--xlsx"}), 0);
     }},
    {{"check"}, nullptr},
    {{"apply"},
     [](MemEnv& env) {
       EXPECT_EQ(run(env, {"format", "--block", "1", "--force"}), 0);
     }},
    {{"status"}, nullptr},
    {{"status", "--json"}, nullptr},
    {{"unformat", "--block", "2"}, nullptr},
    {{"reinsert"},
     [](MemEnv& env) {
       EXPECT_EQ(run(env, {"unformat", "--block", "1"}), 0);
       EXPECT_EQ(run(env, {"unformat", "--block", "2"}), 0);
     }},
    // As a player installs a package: its files beside the data file.
    {{"reinsert"},
     [](MemEnv& env) {
       EXPECT_EQ(run(env, {"package"}), 0);
       EXPECT_EQ(run(env, {"restore"}), 0);
       for (const char* file :
            {"unformated01.txt", "unformated02.txt", "bftext-package.txt"}) {
         EXPECT_EQ(env.files.count(std::string("translation/") + file), 1u) << file;
         env.files[file] = env.files[std::string("translation/") + file];
       }
     }},
    {{"undo"}, nullptr},
    {{"restore"}, nullptr},
    {{"package"}, nullptr},
};

TEST(ReadsOnceTest, EachVerbReadsEachInputOnce) {
  const MemEnv cycle = cycle_files();
  for (const Verb& verb : kVerbs) {
    const std::string name = joined(verb.args);
    MemEnv env = cycle;
    if (verb.prepare) verb.prepare(env);
    const MemEnv before = env;
    env.reads.clear();
    env.bytes_read.clear();
    std::string err;
    EXPECT_EQ(run(env, verb.args, &err), 0) << name << err;
    EXPECT_FALSE(env.reads.empty()) << name;
    // Before a file is replaced, its new bytes are compared with it once more,
    // so that a file that already holds them stays in place: each file the run
    // makes a temporary for may be read once more, and the temporaries are the
    // run's own.
    std::set<std::string> replaced;
    for (const std::string& operation : env.log) {
      const std::size_t mark = operation.find(kTemporaryMark);
      if (operation.rfind("create ", 0) == 0 && mark != std::string::npos) {
        replaced.insert(operation.substr(7, mark - 7));
      }
    }
    for (const auto& read : env.reads) {
      const std::string& file = read.first;
      if (file.find(kTemporaryMark) != std::string::npos) continue;
      const int opens = replaced.count(file) ? 2 : 1;
      EXPECT_LE(read.second, opens)
          << name << "opened " << file << " to read more than once";
      // Nor, through one open, the same bytes twice.
      const std::size_t most =
          file == kDataFile ? kDataFileRead : before.files.at(file).size() * opens;
      EXPECT_LE(env.bytes_read[file], most)
          << name << "read bytes of " << file << " twice";
    }
  }
}

// Another program changes a file right after a run's first read of it: what
// the run keeps and writes is still made of the bytes it read and checked.
TEST(ReadsOnceTest, AFileChangedAfterItsReadLeavesWhatWasChecked) {
  struct Case {
    std::vector<std::string> args;
    std::function<void(MemEnv&)> prepare;
    std::string changed;               // the input changed after its read
    std::vector<std::string> results;  // what the run writes from it
  };
  const Case cases[] = {
      {{"import"},
       [](MemEnv& env) {
         env.files["part2.po"] = translated(env.files["part2.po"], "Yo");
       },
       "part2.txt",
       {"part2.txt.bak"}},
      {{"format", "--block", "2", "--force"}, nullptr, "part2.txt", {"part2.txt.bak"}},
      {{"export", "--force"},
       [](MemEnv& env) {
         env.files["part2.po"] = translated(env.files["part2.po"], "Yo");
       },
       "part2.po",
       {"part2.po.bak"}},
      // The record that takes the change back keeps the blocks it checked.
      {{"apply"},
       [](MemEnv& env) { EXPECT_EQ(run(env, {"undo"}), 0); },
       kDataFile,
       {"loc_UK_cmn.bf.bftext-undo"}},
      {{"undo"}, nullptr, kDataFile, {"loc_UK_cmn.bf.bftext-undo"}},
  };
  const MemEnv cycle = cycle_files();
  for (const Case& c : cases) {
    const std::string name = joined(c.args);
    MemEnv unchanged = cycle;
    if (c.prepare) c.prepare(unchanged);
    MemEnv env = unchanged;
    std::string err;
    ASSERT_EQ(run(unchanged, c.args, &err), 0) << name << err;
    bool done = false;
    env.after_read = [&](const std::string& path) {
      if (path != c.changed || done) return;
      done = true;
      if (path == kDataFile) {
        env.files[path][begain2] ^= 1;
      } else {
        env.files[path] += "an edit of another program\r\n";
      }
    };
    EXPECT_EQ(run(env, c.args, &err), 0) << name << err;
    EXPECT_TRUE(done) << name;
    for (const std::string& result : c.results) {
      ASSERT_EQ(env.files.count(result), 1u) << name << result;
      EXPECT_SAME_BYTES(env.files[result], unchanged.files[result]) << name << result;
    }
  }
}

}  // namespace
}  // namespace bftext
