#include "transfer/journal.h"

#include <gtest/gtest.h>

#include <string>

#include "io/block_table.h"
#include "io/mem_env.h"
#include "sample/sample_data.h"
#include "transfer/block_record.h"

namespace bftext {
namespace {

const std::string& sample() {
  static const std::string data = make_sample_data(11, kSampleDataSize);
  return data;
}

BlockRecord two_ranges() {
  BlockRecord record;
  record.change = "reinsertion";
  record.data_file_size = 1000;
  record.ranges.push_back({10, std::string("old\r\nbytes\0\x1a", 12), 0x12345678u});
  record.ranges.push_back({500, "second range", 0xfedcba98u});
  return record;
}

TEST(BlockRecordTest, DecodesWhatItEncodes) {
  BlockRecord record;
  ASSERT_TRUE(decode_record(encode_record(two_ranges()), "r", &record).ok());
  EXPECT_EQ(record.change, "reinsertion");
  EXPECT_EQ(record.data_file_size, 1000u);
  ASSERT_EQ(record.ranges.size(), 2u);
  EXPECT_EQ(record.ranges[0].offset, 10);
  EXPECT_EQ(record.ranges[0].old_bytes, std::string("old\r\nbytes\0\x1a", 12));
  EXPECT_EQ(record.ranges[0].new_crc, 0x12345678u);
  EXPECT_EQ(record.ranges[1].offset, 500);
  EXPECT_EQ(record.ranges[1].old_bytes, "second range");
  EXPECT_EQ(record.ranges[1].new_crc, 0xfedcba98u);
}

TEST(BlockRecordTest, EveryCutAndEveryChangedByteIsRefused) {
  const std::string bytes = encode_record(two_ranges());
  BlockRecord record;
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    Status status = decode_record(bytes.substr(0, size), "journal", &record);
    EXPECT_FALSE(status.ok()) << size;
    EXPECT_NE(status.message().find("journal: "), std::string::npos);
  }
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::string changed = bytes;
    changed[at] = static_cast<char>(changed[at] ^ 0x20);
    EXPECT_FALSE(decode_record(changed, "journal", &record).ok()) << at;
  }
  EXPECT_FALSE(decode_record(bytes + "x", "journal", &record).ok());
}

class JournalTest : public ::testing::Test {
 protected:
  void SetUp() override { env_.files[kDataFile] = sample(); }

  BlockRecord record_of(const std::string& path) {
    BlockRecord record;
    bool damaged = false;
    EXPECT_TRUE(read_record(env_, path, &record, &damaged).ok()) << path;
    return record;
  }

  MemEnv env_;
};

TEST_F(JournalTest, AWriteLeavesAnUndoRecordAndTheFirstOneKeepsTheBlocks) {
  ASSERT_TRUE(write_blocks_journaled(env_, {{begain1 + 3, "abc"}, {begain2, "\r\nxyz"}},
                                     "reinsertion")
                  .ok());
  std::string first = sample();
  first.replace(begain1 + 3, 3, "abc");
  first.replace(begain2, 5, "\r\nxyz");
  EXPECT_TRUE(env_.files[kDataFile] == first);
  EXPECT_FALSE(env_.files.count(kJournalFile));

  BlockRecord undo = record_of(kUndoFile);
  EXPECT_EQ(undo.data_file_size, sample().size());
  ASSERT_EQ(undo.ranges.size(), 2u);
  EXPECT_EQ(undo.ranges[0].old_bytes, sample().substr(begain1 + 3, 3));
  EXPECT_EQ(undo.ranges[1].old_bytes, sample().substr(begain2, 5));

  const std::string original = env_.files[kOriginalFile];
  BlockRecord found = record_of(kOriginalFile);
  ASSERT_EQ(found.ranges.size(), 2u);
  EXPECT_TRUE(found.ranges[0].old_bytes == sample().substr(begain1, key_num1));
  EXPECT_TRUE(found.ranges[1].old_bytes == sample().substr(begain2, key_num2));

  // A second write replaces the undo record, never the first-found blocks.
  ASSERT_TRUE(write_blocks_journaled(env_, {{begain1, "Q"}}, "reinsertion").ok());
  EXPECT_EQ(record_of(kUndoFile).ranges[0].old_bytes, first.substr(begain1, 1));
  EXPECT_TRUE(env_.files[kOriginalFile] == original);
}

TEST_F(JournalTest, WritesPastTheEndOfTheDataFileAreRefused) {
  Status status = write_blocks_journaled(
      env_, {{static_cast<std::int64_t>(sample().size()) - 2, "abc"}}, "reinsertion");
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.message().find("would run past its end"), std::string::npos);
  EXPECT_TRUE(env_.files[kDataFile] == sample());
  EXPECT_EQ(env_.files.size(), 1u);
}

TEST_F(JournalTest, ACompleteJournalIsUndoneFromAndAnIncompleteOneRemoved) {
  BlockRecord journal;
  journal.change = "undo";
  journal.data_file_size = sample().size();
  journal.ranges.push_back({begain1, sample().substr(begain1, 100), 0});
  journal.ranges.push_back({begain2, sample().substr(begain2, 100), 0});
  const std::string bytes = encode_record(journal);

  // Interrupted after block 1 was written and block 2 half.
  env_.files[kDataFile].replace(begain1, 100, std::string(100, 'N'));
  env_.files[kDataFile].replace(begain2, 50, std::string(50, 'N'));
  env_.files[kJournalFile] = bytes;
  std::string report;
  ASSERT_TRUE(recover_interrupted_write(env_, &report).ok());
  EXPECT_EQ(report,
            "loc_UK_cmn.bf: the last undo was interrupted; the blocks were put back as "
            "they were before it");
  EXPECT_TRUE(env_.files[kDataFile] == sample());
  EXPECT_FALSE(env_.files.count(kJournalFile));

  ASSERT_TRUE(recover_interrupted_write(env_, &report).ok());
  EXPECT_EQ(report, "") << "no journal, nothing to do";

  for (std::size_t size :
       {std::size_t{0}, std::size_t{30}, bytes.size() / 2, bytes.size() - 1}) {
    env_.files[kJournalFile] = bytes.substr(0, size);
    ASSERT_TRUE(recover_interrupted_write(env_, &report).ok());
    EXPECT_NE(report.find("its incomplete journal was removed"), std::string::npos);
    EXPECT_FALSE(env_.files.count(kJournalFile));
    EXPECT_TRUE(env_.files[kDataFile] == sample());
  }
}

TEST_F(JournalTest, AJournalForADataFileOfAnotherSizeIsKept) {
  BlockRecord journal;
  journal.change = "reinsertion";
  journal.data_file_size = sample().size() + 1;
  journal.ranges.push_back({begain1, "xyz", 0});
  env_.files[kJournalFile] = encode_record(journal);
  std::string report;
  Status status = recover_interrupted_write(env_, &report);
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.message().find("loc_UK_cmn.bf: it is 25743531 bytes long, but "
                                  "loc_UK_cmn.bf.bftext-journal was made when it was "
                                  "25743532"),
            std::string::npos)
      << status.message();
  EXPECT_TRUE(env_.files.count(kJournalFile));
  EXPECT_TRUE(env_.files[kDataFile] == sample());
}

TEST_F(JournalTest, AFailureAfterTheFirstByteIsRolledBackAndSaysSo) {
  // Operations: keeping the first-found blocks (create, write, close, rename,
  // folder sync), the journal (create, write, close, folder sync), then the
  // data file: seek-free writes of both blocks.
  for (long failing : {10L, 11L, 12L, 13L, 14L, 15L}) {
    MemEnv env = env_;
    env.fail_at = failing;
    Status status =
        write_blocks_journaled(env, {{begain1, "abc"}, {begain2, "def"}}, "reinsertion");
    ASSERT_FALSE(status.ok()) << failing;
    EXPECT_NE(status.message().find("; the blocks were put back as they were"),
              std::string::npos)
        << failing << ": " << status.message();
    EXPECT_TRUE(env.files[kDataFile] == sample()) << failing;
    EXPECT_FALSE(env.files.count(kJournalFile)) << failing;
  }
}

}  // namespace
}  // namespace bftext
