// A journaled write under every fault the test file system can inject, one
// or two of them: at each operation of the write, a failure or a stop of the
// machine (a kill, or a power loss that keeps only what was made durable)
// and, after a failure, a second one at each operation of the roll-back.
// After each, the message says what the data file holds, the next run leaves
// it wholly as before or wholly as after, and the undo record describes it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/block_table.h"
#include "io/crc32.h"
#include "sample/sample_data.h"
#include "testing/mem_env.h"
#include "transfer/block_record.h"
#include "transfer/journal.h"
#include "transfer/undo.h"

namespace bftext {
namespace {

const std::vector<BlockBytes>& the_change() {
  static const std::vector<BlockBytes> writes = {{begain1, std::string(200, 'A')},
                                                 {begain2 + 50, std::string(300, 'B')}};
  return writes;
}

std::string changed(std::string data, const std::vector<BlockBytes>& writes) {
  for (const BlockBytes& write : writes) {
    data.replace(static_cast<std::size_t>(write.offset), write.bytes.size(), write.bytes);
  }
  return data;
}

// An operation of a run by what it is, and which of its kind it is.
struct Operation {
  std::string line;
  int nth;
};

// Temporary files have names of their run's own: they are told by the name
// they start with.
std::vector<Operation> operations_of(const std::vector<std::string>& log) {
  std::vector<Operation> operations;
  std::map<std::string, int> seen;
  for (std::string line : log) {
    std::size_t own = line.find(".bftext-new-");
    if (own != std::string::npos) line = line.substr(0, own) + ".bftext-new-*";
    operations.push_back({line, ++seen[line]});
  }
  return operations;
}

const std::string& sample() {
  static const std::string data = make_sample_data(11, kSampleDataSize);
  return data;
}

class JournalFaultsTest : public ::testing::TestWithParam<bool> {
 protected:
  // The folder as the change finds it: the sample and, for a later change,
  // the records of an earlier one.
  void SetUp() override {
    base_.files[kDataFile] = sample();
    if (GetParam()) {
      ASSERT_TRUE(write_blocks_journaled(base_, {{begain1 + 100, std::string(150, 'E')}},
                                         "reinsertion")
                      .ok());
    }
    base_.log.clear();
    base_.operations = 0;
    base_.track_durability();
    before_ = base_.files[kDataFile];
    after_ = changed(before_, the_change());
    had_undo_ = base_.files.count(kUndoFile) > 0;
    if (had_undo_) undo_before_ = base_.files[kUndoFile];
  }

  Status run_change(MemEnv& env) {
    return write_blocks_journaled(env, the_change(), "reinsertion");
  }

  // True when the undo record is the one of this change.
  bool undo_is_the_change(MemEnv& env) {
    BlockRecord undo;
    if (!env.files.count(kUndoFile) || !read_record(env, kUndoFile, &undo).ok())
      return false;
    if (undo.ranges.size() != the_change().size()) return false;
    for (std::size_t i = 0; i < undo.ranges.size(); ++i) {
      const BlockBytes& write = the_change()[i];
      if (undo.ranges[i].offset != write.offset ||
          undo.ranges[i].old_bytes != before_.substr(write.offset, write.bytes.size()) ||
          undo.ranges[i].new_crc != crc32(write.bytes))
        return false;
    }
    return true;
  }

  // What a failed run said is so.
  void expect_message_true(MemEnv& env, const Status& status, const std::string& where) {
    const std::string& message = status.message();
    const bool journal = env.files.count(kJournalFile) > 0;
    if (status.ok() || message.find("the reinsertion is made") != std::string::npos) {
      EXPECT_TRUE(env.files[kDataFile] == after_) << where << ": " << message;
      EXPECT_TRUE(undo_is_the_change(env)) << where << ": " << message;
      EXPECT_FALSE(journal) << where << ": " << message;
    } else if (message.find("nothing was written") != std::string::npos ||
               message.find("the blocks were put back as they were") !=
                   std::string::npos) {
      EXPECT_TRUE(env.files[kDataFile] == before_) << where << ": " << message;
      EXPECT_EQ(env.files.count(kUndoFile) > 0, had_undo_) << where;
      if (had_undo_) {
        EXPECT_TRUE(env.files[kUndoFile] == undo_before_) << where;
      }
    } else {
      EXPECT_NE(message.find("putting the blocks back failed too"), std::string::npos)
          << where << ": the message does not say what the data file holds: " << message;
      EXPECT_NE(message.find("the next run of bftext puts the blocks back from "
                             "loc_UK_cmn.bf.bftext-journal"),
                std::string::npos)
          << where << ": " << message;
      EXPECT_TRUE(journal) << where << ": " << message;
    }
  }

  // The next run: recovers, then the data file is wholly old or wholly new,
  // the undo record says which, and undo works.
  void expect_next_run_sound(MemEnv& env, const std::string& where) {
    std::string report;
    Status status = recover_interrupted_write(env, true, &report);
    ASSERT_TRUE(status.ok()) << where << ": " << status.message();
    EXPECT_FALSE(env.files.count(kJournalFile)) << where;
    // What undo then puts back: the blocks before this change, or before the earlier one.
    const std::string* undone = &before_;
    if (env.files[kDataFile] == after_) {
      EXPECT_TRUE(undo_is_the_change(env)) << where;
    } else {
      ASSERT_TRUE(env.files[kDataFile] == before_) << where << ": the data file is mixed";
      EXPECT_EQ(env.files.count(kUndoFile) > 0, had_undo_) << where;
      if (had_undo_) {
        EXPECT_TRUE(env.files[kUndoFile] == undo_before_) << where;
      }
      undone = &sample();
    }
    if (!env.files.count(kUndoFile)) return;
    status = undo_last_change(env, &report);
    ASSERT_TRUE(status.ok()) << where << ": " << status.message();
    EXPECT_TRUE(env.files[kDataFile] == *undone) << where;
  }

  // The machine stopped: the next run after a kill, and after a power loss.
  void expect_restarts_sound(const MemEnv& stopped, const std::string& where) {
    MemEnv killed = stopped;
    killed.restart(MemEnv::Restart::kAllWritten);
    expect_next_run_sound(killed, where + ", then killed");
    MemEnv lost = stopped;
    lost.restart(MemEnv::Restart::kDurableOnly);
    expect_next_run_sound(lost, where + ", then a power loss");
  }

  MemEnv base_;
  std::string before_, after_, undo_before_;
  bool had_undo_ = false;
};

TEST_P(JournalFaultsTest, NoFaultWritesTheChange) {
  MemEnv env = base_;
  ASSERT_TRUE(run_change(env).ok());
  EXPECT_TRUE(env.files[kDataFile] == after_);
  EXPECT_TRUE(undo_is_the_change(env));
  expect_restarts_sound(env, "no fault");
}

TEST_P(JournalFaultsTest, OneFaultAtEveryOperation) {
  MemEnv clean = base_;
  ASSERT_TRUE(run_change(clean).ok());
  for (const Operation& op : operations_of(clean.log)) {
    const std::string where = op.line + " #" + std::to_string(op.nth);
    MemEnv failed = base_;
    failed.faults.push_back({op.line, op.nth});
    Status status = run_change(failed);
    ASSERT_TRUE(failed.faults.empty()) << where;
    expect_message_true(failed, status, "failing at " + where);
    expect_restarts_sound(failed, "failing at " + where);
    expect_next_run_sound(failed, "failing at " + where);

    MemEnv stopped = base_;
    stopped.faults.push_back({op.line, op.nth, true});
    static_cast<void>(run_change(stopped));  // what a restart finds is what counts
    ASSERT_TRUE(stopped.crashed()) << where;
    expect_restarts_sound(stopped, "stopping at " + where);
  }
}

TEST_P(JournalFaultsTest, ASecondFaultWhileTheFirstIsDealtWith) {
  MemEnv clean = base_;
  ASSERT_TRUE(run_change(clean).ok());
  for (const Operation& first : operations_of(clean.log)) {
    MemEnv failed = base_;
    failed.faults.push_back({first.line, first.nth});
    static_cast<void>(run_change(failed));  // only its log is wanted here
    const std::vector<Operation> operations = operations_of(failed.log);
    // Every operation after the failure: the roll-back, or what follows the commit.
    std::size_t at = 0;
    for (int seen = 0; at < operations.size(); ++at) {
      if (operations[at].line == first.line && ++seen == first.nth) break;
    }
    for (std::size_t j = at + 1; j < operations.size(); ++j) {
      const Operation& second = operations[j];
      const std::string where = "failing at " + first.line + " #" +
                                std::to_string(first.nth) + ", then at " + second.line +
                                " #" + std::to_string(second.nth);
      MemEnv twice = base_;
      twice.faults = {{first.line, first.nth}, {second.line, second.nth}};
      Status status = run_change(twice);
      ASSERT_TRUE(twice.faults.empty()) << where;
      expect_message_true(twice, status, where);
      expect_next_run_sound(twice, where);

      MemEnv stopped = base_;
      stopped.faults = {{first.line, first.nth}, {second.line, second.nth, true}};
      static_cast<void>(run_change(stopped));
      ASSERT_TRUE(stopped.crashed()) << where;
      expect_restarts_sound(stopped, where + " stopping");
    }
  }
}

// The machine stops at each operation of the change, then again at each
// operation of the next run's recovery (finishing the change or putting the
// blocks back): the run after that still finds it sound.
TEST_P(JournalFaultsTest, AStopWhileTheNextRunRecovers) {
  MemEnv clean = base_;
  ASSERT_TRUE(run_change(clean).ok());
  int recoveries = 0;
  for (const Operation& op : operations_of(clean.log)) {
    for (MemEnv::Restart restart :
         {MemEnv::Restart::kAllWritten, MemEnv::Restart::kDurableOnly}) {
      const std::string where =
          "stopping at " + op.line + " #" + std::to_string(op.nth) +
          (restart == MemEnv::Restart::kAllWritten ? ", killed" : ", a power loss");
      MemEnv stopped = base_;
      stopped.faults.push_back({op.line, op.nth, true});
      static_cast<void>(run_change(stopped));
      ASSERT_TRUE(stopped.crashed()) << where;
      stopped.restart(restart);
      stopped.log.clear();
      MemEnv recovered = stopped;
      std::string report;
      ASSERT_TRUE(recover_interrupted_write(recovered, true, &report).ok()) << where;
      const std::vector<Operation> operations = operations_of(recovered.log);
      recoveries += !operations.empty();
      for (const Operation& second : operations) {
        const std::string then = where + ", then stopping at " + second.line + " #" +
                                 std::to_string(second.nth);
        MemEnv again = stopped;
        again.faults.push_back({second.line, second.nth, true});
        static_cast<void>(recover_interrupted_write(again, true, &report));
        ASSERT_TRUE(again.crashed()) << then;
        expect_restarts_sound(again, then);
      }
    }
  }
  EXPECT_GT(recoveries, 4) << "the stops leave journals to recover from";
}

INSTANTIATE_TEST_SUITE_P(FirstAndLaterChange, JournalFaultsTest, ::testing::Bool());

}  // namespace
}  // namespace bftext
