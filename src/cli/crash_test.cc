// Every verb that writes the data file, stopped by a failure or a crash at
// each operation that changes the disk in turn: the next run always finds the
// data file wholly as before or wholly as after, and no journal.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/bftext.h"
#include "cli/bftext_test_util.h"
#include "game/block_table.h"
#include "io/replacing_file.h"
#include "sample/sample_data.h"
#include "testing/byte_assertions.h"
#include "testing/mem_env.h"
#include "transfer/journal.h"

namespace bftext {
namespace {

const std::string& sample() {
  static const std::string data = make_sample_data(17, kSampleDataSize);
  return data;
}

// `block`'s bytes with every `from` turned into `to`: same length, same line breaks.
std::string edited(const std::string& block, char from, char to) {
  std::string image = block;
  for (char& c : image) {
    if (c == from) c = to;
  }
  return image;
}

// Images to reinsert, and for undo and restore earlier reinsertions, so that
// each verb changes the data file.
MemEnv prepared(const std::string& verb) {
  MemEnv env;
  env.files[kDataFile] = sample();
  auto put_images = [&](char from, char to) {
    env.files["unformated01.txt"] = edited(sample().substr(begain1, key_num1), from, to);
    env.files["unformated02.txt"] = edited(sample().substr(begain2, key_num2), from, to);
  };
  put_images('e', 'i');
  if (verb == "apply") {
    // With no pair files, apply writes the extracted images as they stand.
    env.files["org.txt"] = env.files["unformated01.txt"];
    env.files["org2.txt"] = env.files["unformated02.txt"];
  } else if (verb != "reinsert") {
    EXPECT_EQ(run(env, {"reinsert"}), 0);
  }
  if (verb == "restore") {
    put_images('a', 'o');
    EXPECT_EQ(run(env, {"reinsert"}), 0);
  }
  env.operations = 0;
  env.log.clear();
  env.track_durability();
  return env;
}

std::string log_of(const MemEnv& env) {
  std::string text;
  for (const std::string& line : env.log) text += "  " + line + "\n";
  return text;
}

enum class Stop { kFail, kPowerLoss, kKill };

// Runs `verb` stopped at each operation in turn in each of the ways of
// `stops`, then the next verb: the data file is wholly old or wholly new.
void expect_whole_after_every_stop(const std::string& verb, std::vector<Stop> stops) {
  const MemEnv base = prepared(verb);
  const std::string old_data = base.files.at(kDataFile);
  MemEnv done = base;
  ASSERT_EQ(run(done, {verb}), 0) << verb;
  const std::string new_data = done.files.at(kDataFile);
  ASSERT_FALSE(new_data == old_data) << verb;

  for (Stop stop : stops) {
    for (long at = 1;; ++at) {
      MemEnv env = base;
      (stop == Stop::kFail ? env.fail_at : env.crash_at) = at;
      std::string err;
      int status = run(env, {verb}, &err);
      bool reached = env.operations >= at;
      std::string where = verb + ", stopped at operation " + std::to_string(at) +
                          (stop == Stop::kFail ? " (failed)" : " (crash)") + " of\n" +
                          log_of(env);
      if (stop != Stop::kFail) {
        env.restart(stop == Stop::kKill ? MemEnv::Restart::kAllWritten
                                        : MemEnv::Restart::kDurableOnly);
      } else if (reached) {
        EXPECT_NE(status, 0) << where;
        EXPECT_NE(err, "") << where;
      }
      env.fail_at = 0;

      std::string next_err;
      EXPECT_EQ(run(env, {"extract"}, &next_err), 0) << where << next_err;
      const std::string& data = env.files[kDataFile];
      bool is_old = data == old_data, is_new = data == new_data;
      EXPECT_TRUE(is_old || is_new) << where;
      if (stop == Stop::kFail && status == 0) {
        EXPECT_TRUE(is_new) << where;
      }
      EXPECT_FALSE(env.files.count(kJournalFile)) << where;
      EXPECT_SAME_BYTES(env.files["org2.txt"], data.substr(begain2, key_num2)) << where;
      for (const auto& file : env.files) {
        EXPECT_FALSE(is_temporary_name(file.first)) << file.first << " " << where;
      }
      if (!reached) break;
    }
  }
}

// Stopped once the blocks are written and synced, at the rename that makes
// the journal the undo record: the next run keeps the change, after a kill
// and after a power loss alike, and says so; undo then takes it back.
void expect_kept_when_stopped_at_the_commit(const std::string& verb) {
  const MemEnv base = prepared(verb);
  const std::string old_data = base.files.at(kDataFile);
  MemEnv done = base;
  ASSERT_EQ(run(done, {verb}), 0) << verb;
  const std::string commit = std::string("rename ") + kJournalFile + " " + kUndoFile;
  for (MemEnv::Restart restart :
       {MemEnv::Restart::kAllWritten, MemEnv::Restart::kDurableOnly}) {
    MemEnv env = base;
    env.faults.push_back({commit, 1, true});
    static_cast<void>(run(env, {verb}));
    ASSERT_TRUE(env.crashed()) << verb;
    env.restart(restart);
    std::string err;
    EXPECT_EQ(run(env, {"status"}, &err), 0) << verb << err;
    EXPECT_NE(err.find("was interrupted after it wrote the blocks; it is kept"),
              std::string::npos)
        << verb << ": " << err;
    EXPECT_SAME_BYTES(env.files[kDataFile], done.files.at(kDataFile)) << verb;
    EXPECT_SAME_BYTES(env.files[kUndoFile], done.files.at(kUndoFile)) << verb;
    EXPECT_FALSE(env.files.count(kJournalFile)) << verb;
    EXPECT_EQ(run(env, {"undo"}), 0) << verb;
    EXPECT_SAME_BYTES(env.files[kDataFile], old_data) << verb;
  }
}

using CrashTest = ::testing::Test;

TEST_F(CrashTest, AStopAtTheCommitKeepsTheChange) {
  for (const char* verb : {"reinsert", "apply", "undo", "restore"})
    expect_kept_when_stopped_at_the_commit(verb);
}

// A kill leaves what was written but not synced; only reinsert is swept for it
// here, since the kill script does the same on the real program.
TEST_F(CrashTest, Reinsert) {
  expect_whole_after_every_stop("reinsert", {Stop::kFail, Stop::kPowerLoss, Stop::kKill});
}

TEST_F(CrashTest, Apply) {
  expect_whole_after_every_stop("apply", {Stop::kFail, Stop::kPowerLoss});
}

TEST_F(CrashTest, Undo) {
  expect_whole_after_every_stop("undo", {Stop::kFail, Stop::kPowerLoss});
}

TEST_F(CrashTest, Restore) {
  expect_whole_after_every_stop("restore", {Stop::kFail, Stop::kPowerLoss});
}

}  // namespace
}  // namespace bftext
