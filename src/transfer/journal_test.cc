#include "transfer/journal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/block_table.h"
#include "io/crc32.h"
#include "sample/sample_data.h"
#include "testing/mem_env.h"
#include "transfer/block_record.h"
#include "transfer/data_file_read.h"
#include "transfer/undo.h"

namespace bftext {
namespace {

// Built on the first call and then shared, because the data file is about 25 MB (25743531 bytes in
// the messages below). Tests change the copy in their folder and compare it with this one.
const std::string& sample() {
  static const std::string data = make_sample_data(11, kSampleDataSize);
  return data;
}

BlockRecord two_ranges() {
  BlockRecord record;
  record.change = "reinsertion";
  record.data_file_size = 25743531;
  record.has_data_file_id = true;
  record.data_file_id = 0x0badcafeu;
  record.ranges.push_back(
      {begain1 + 10, std::string("old\r\nbytes\0\x1a", 12), 0x12345678u, ""});
  record.ranges.push_back({begain2 + 500, "second range", 0xfedcba98u, ""});
  return record;
}

// Records made from one read of the data file name it as records made from
// reads of the bytes around its blocks did, also for a file that ends within
// those bytes.
TEST(BlockRecordTest, OneReadTellsTheDataFileAsItsSpansDo) {
  for (std::size_t size : {sample().size(), static_cast<std::size_t>(end2) + 100}) {
    MemEnv env;
    env.files[kDataFile] = sample().substr(0, size);
    DataFileRead read;
    ASSERT_TRUE(read_data_file(env, OpenMode::kReadExisting, &read).ok());
    std::unique_ptr<File> file;
    ASSERT_TRUE(env.open_file(kDataFile, OpenMode::kReadExisting, &file).ok());
    std::uint32_t id = 0;
    ASSERT_TRUE(data_file_identity(*file, size, &id).ok());
    EXPECT_EQ(read.size, size);
    EXPECT_EQ(read.id, id) << size;
  }
}

TEST(BlockRecordTest, DecodesWhatItEncodes) {
  BlockRecord record;
  ASSERT_TRUE(decode_record(encode_record(two_ranges()), "r", &record).ok());
  EXPECT_EQ(record.change, "reinsertion");
  EXPECT_EQ(record.data_file_size, 25743531u);
  EXPECT_TRUE(record.has_data_file_id);
  EXPECT_EQ(record.data_file_id, 0x0badcafeu);
  ASSERT_EQ(record.ranges.size(), 2u);
  EXPECT_EQ(record.ranges[0].offset, begain1 + 10);
  EXPECT_EQ(record.ranges[0].old_bytes, std::string("old\r\nbytes\0\x1a", 12));
  EXPECT_EQ(record.ranges[0].new_crc, 0x12345678u);
  EXPECT_EQ(record.ranges[1].offset, begain2 + 500);
  EXPECT_EQ(record.ranges[1].old_bytes, "second range");
  EXPECT_EQ(record.ranges[1].new_crc, 0xfedcba98u);
}

// A record may name only bytes of the blocks of texts: a range that reaches
// out of them by one byte, or lies between them, is damaged.
TEST(BlockRecordTest, ARangeOutsideTheBlocksIsDamaged) {
  const std::pair<std::int64_t, std::size_t> outside[] = {
      {1000, 100},      {begain1 - 1, 10}, {end1 - 9, 10},  {end1, 10},
      {begain2 - 1, 2}, {end2 - 1, 2},     {begain1, 70000}};
  for (const auto& range : outside) {
    BlockRecord record = two_ranges();
    record.ranges[1] = {range.first, std::string(range.second, 'E'), 0, ""};
    BlockRecord decoded;
    Status status =
        decode_record(encode_record(record), "loc_UK_cmn.bf.bftext-undo", &decoded);
    EXPECT_TRUE(status.is_damaged()) << range.first;
    EXPECT_EQ(
        status.message(),
        "loc_UK_cmn.bf.bftext-undo: a range lies outside the blocks of texts; it is "
        "incomplete or damaged");
  }
  BlockRecord record = two_ranges();
  record.ranges[1] = {end2 - 10, std::string(10, 'E'), 0, ""};
  BlockRecord decoded;
  EXPECT_TRUE(decode_record(encode_record(record), "r", &decoded).ok());
}

TEST(BlockRecordTest, EveryCutAndEveryChangedByteIsRefused) {
  const std::string bytes = encode_record(two_ranges());
  BlockRecord record;
  // Sizes run from 0, an empty record, to one byte short of the whole. Each refusal has to carry
  // the name passed in, so that a message tells which file is bad.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    Status status = decode_record(bytes.substr(0, size), "journal", &record);
    EXPECT_FALSE(status.ok()) << size;
    EXPECT_NE(status.message().find("journal: "), std::string::npos);
  }
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::string changed = bytes;
    // Flipping 0x20 turns 'a' into 'A' and a line feed into '*', so even a mere change of case in
    // the record's text must be noticed.
    changed[at] = static_cast<char>(changed[at] ^ 0x20);
    EXPECT_FALSE(decode_record(changed, "journal", &record).ok()) << at;
  }
  EXPECT_FALSE(decode_record(bytes + "x", "journal", &record).ok());
}

// In `log`, the first operation `line` after the `nth` operation `after`, as
// which of its kind it is: the fault to inject there. 0 when there is none.
int first_after(const std::vector<std::string>& log, const std::string& after, int nth,
                const std::string& line) {
  int seen_after = 0, seen_line = 0;
  for (const std::string& operation : log) {
    // `line` is tested before `after` is counted, so the nth `after` cannot be its own answer when
    // both are the same text. In the log {"sync .", kCommit, "sync ."}, the first folder sync
    // after commit 1 is number 2: the one before the commit is counted but not returned.
    if (operation == line) ++seen_line;
    if (operation == line && seen_after >= nth) return seen_line;
    if (operation == after) ++seen_after;
  }
  return 0;
}

// Has to be spelt as MemEnv logs it, since it serves both as text to find in a log and as a fault
// to inject.
const std::string kCommit =
    "rename loc_UK_cmn.bf.bftext-journal loc_UK_cmn.bf.bftext-undo";

// Each test starts in a folder that holds just the data file, so any record found there later
// comes from the test itself or from the code it calls.
class JournalTest : public ::testing::Test {
 protected:
  void SetUp() override { env_.files[kDataFile] = sample(); }

  // Uses EXPECT because ASSERT needs a function that returns void. After a failed read the test
  // goes on with whatever the record then holds.
  BlockRecord record_of(const std::string& path) {
    BlockRecord record;
    EXPECT_TRUE(read_record(env_, path, &record).ok()) << path;
    return record;
  }

  MemEnv env_;
};

TEST_F(JournalTest, AWriteLeavesAnUndoRecordAndTheFirstOneKeepsTheBlocks) {
  // Both ranges bring as many bytes as they replace, 3 and 5, so the file keeps its size. The
  // first starts 3 bytes into block 1, which separates the undo record, with just the overwritten
  // bytes, from the first-found record, with whole blocks.
  ASSERT_TRUE(write_blocks_journaled(env_, {{begain1 + 3, "abc"}, {begain2, "\r\nxyz"}},
                                     "reinsertion")
                  .ok());
  std::string first = sample();
  first.replace(begain1 + 3, 3, "abc");
  first.replace(begain2, 5, "\r\nxyz");
  // Large contents are compared with == inside EXPECT_TRUE, since EXPECT_EQ would print both
  // strings on a failure.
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
  // Three bytes starting 2 before the end run 1 byte past it. A folder that still has one file
  // shows that the refusal left no journal or other record behind.
  Status status = write_blocks_journaled(
      env_, {{static_cast<std::int64_t>(sample().size()) - 2, "abc"}}, "reinsertion");
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.message().find("would run past its end"), std::string::npos);
  EXPECT_TRUE(env_.files[kDataFile] == sample());
  EXPECT_EQ(env_.files.size(), 1u);
}

// Only the blocks of texts are ever written: a write that reaches out of
// them is refused, writing nothing at all.
TEST_F(JournalTest, WritesOutsideTheBlocksAreRefused) {
  for (std::int64_t at :
       {std::int64_t{1000}, std::int64_t{end1 - 1}, std::int64_t{end2 - 2}}) {
    Status status = write_blocks_journaled(env_, {{at, "EVIL"}}, "reinsertion");
    EXPECT_EQ(status.message(),
              "loc_UK_cmn.bf: a write of 4 bytes at " + std::to_string(at) +
                  " lies outside the blocks of texts; nothing was written");
    EXPECT_TRUE(env_.files[kDataFile] == sample());
    EXPECT_EQ(env_.files.size(), 1u);
  }
}

// The first-found record that the first change in a folder leaves: both whole
// blocks of the sample.
std::string original_record() {
  BlockRecord original;
  original.change = "reinsertion";
  original.data_file_size = sample().size();
  for (const Block& block : kBlocks) {
    std::string bytes = sample().substr(block.begin, block.read_count);
    // Old and new bytes are the same, as this record tells how the blocks were found and not how
    // they were changed.
    original.ranges.push_back({block.begin, bytes, crc32(bytes), bytes});
  }
  return encode_record(original);
}

// A journal of a write of `fill` over 100 bytes at the start of each block
// of the sample.
BlockRecord journal_of(char fill) {
  BlockRecord journal;
  journal.change = "undo";
  journal.data_file_size = sample().size();
  // The journal describes both sides of the write, the sample's bytes and the `fill` bytes, so
  // that a block caught between the two can be recognised.
  const std::string written(100, fill);
  for (std::int64_t at : {std::int64_t{begain1}, std::int64_t{begain2}})
    journal.ranges.push_back({at, sample().substr(at, 100), crc32(written), written});
  return journal;
}

// The sample as the change of journal_of(`fill`) leaves it, every range written.
std::string written_by_journal_of(char fill) {
  std::string data = sample();
  for (const RangeRecord& range : journal_of(fill).ranges)
    data.replace(static_cast<std::size_t>(range.offset), range.new_bytes.size(),
                 range.new_bytes);
  return data;
}

TEST_F(JournalTest, AJournalOfThisDataFileIsPutBackWhereverTheWriteStopped) {
  const std::string bytes = encode_record(journal_of('N'));
  env_.files[kOriginalFile] = original_record();
  // Not yet written, block 1 half written (a write torn in its middle), block
  // 1 written and block 2 not, one byte of block 2 written.
  for (auto written : std::vector<std::pair<std::size_t, std::size_t>>{
           {0, 0}, {50, 0}, {100, 0}, {100, 99}, {0, 1}}) {
    env_.files[kDataFile] = sample();
    env_.files[kDataFile].replace(begain1, written.first, written.first, 'N');
    env_.files[kDataFile].replace(begain2, written.second, written.second, 'N');
    env_.files[kJournalFile] = bytes;
    std::string report;
    ASSERT_TRUE(recover_interrupted_write(env_, true, &report).ok());
    EXPECT_EQ(report,
              "loc_UK_cmn.bf: the last undo was interrupted; the blocks were put back as "
              "they were before it");
    EXPECT_TRUE(env_.files[kDataFile] == sample());
    EXPECT_FALSE(env_.files.count(kJournalFile));
  }

  std::string report;
  ASSERT_TRUE(recover_interrupted_write(env_, true, &report).ok());
  EXPECT_EQ(report, "") << "no journal, nothing to do";

  // Cut short: the data file is written only once the journal is whole, and
  // it is as the first change found it.
  for (std::size_t size :
       {std::size_t{0}, std::size_t{30}, bytes.size() / 2, bytes.size() - 1}) {
    env_.files[kJournalFile] = bytes.substr(0, size);
    ASSERT_TRUE(recover_interrupted_write(env_, true, &report).ok());
    EXPECT_NE(report.find("its incomplete journal was removed"), std::string::npos);
    EXPECT_FALSE(env_.files.count(kJournalFile));
    EXPECT_TRUE(env_.files[kDataFile] == sample());
  }
}

// A journal whose new bytes the data file holds in every range: the run was
// stopped after it wrote the blocks, and the change is kept as that run would
// have kept it, the journal its undo record.
TEST_F(JournalTest, AJournalWhoseChangeIsWrittenWholeBecomesTheUndoRecord) {
  const std::string bytes = encode_record(journal_of('N'));
  const std::string written = written_by_journal_of('N');
  env_.files[kDataFile] = written;
  env_.files[kJournalFile] = bytes;
  env_.track_durability();
  std::string report;
  ASSERT_TRUE(recover_interrupted_write(env_, true, &report).ok());
  EXPECT_EQ(report,
            "loc_UK_cmn.bf: the last undo was interrupted after it wrote the blocks; it "
            "is kept, and 'bftext undo' takes it back");
  EXPECT_TRUE(env_.files[kDataFile] == written);
  EXPECT_FALSE(env_.files.count(kJournalFile));
  EXPECT_TRUE(env_.files[kUndoFile] == bytes);
  // The data file, then the new name, made durable.
  const std::vector<std::string> tail(env_.log.end() - 4, env_.log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"sync loc_UK_cmn.bf", "close loc_UK_cmn.bf",
                                            kCommit, "sync ."}));
  MemEnv lost = env_;
  lost.restart(MemEnv::Restart::kDurableOnly);
  EXPECT_TRUE(lost.files == env_.files);

  ASSERT_TRUE(undo_last_change(env_, &report).ok()) << report;
  EXPECT_TRUE(env_.files[kDataFile] == sample());
}

// Finishing the change fails where the data file cannot be synced or the
// journal renamed: the journal stays for the next run, which finishes it. A
// folder that cannot be synced after the rename leaves the change kept.
TEST_F(JournalTest, AWrittenChangeThatCannotBeFinishedKeepsItsJournal) {
  const std::string bytes = encode_record(journal_of('N'));
  const std::string written = written_by_journal_of('N');
  for (const char* failing : {"sync loc_UK_cmn.bf", kCommit.c_str(), "sync ."}) {
    MemEnv env = env_;
    env.files[kDataFile] = written;
    env.files[kJournalFile] = bytes;
    env.faults.push_back({failing});
    std::string report;
    Status status = recover_interrupted_write(env, true, &report);
    ASSERT_FALSE(status.ok()) << failing;
    EXPECT_EQ(report, "") << failing;
    EXPECT_TRUE(env.files[kDataFile] == written) << failing;
    if (std::string(failing) == "sync .") {
      // Renamed, the folder not synced: the change is kept, and so said.
      EXPECT_EQ(status.message(),
                "loc_UK_cmn.bf: the last undo was interrupted after it wrote the blocks; "
                "it is kept, and 'bftext undo' takes it back; but .: cannot sync: "
                "Input/output error, so the next run of bftext may find the journal "
                "again and finish it once more");
      EXPECT_TRUE(env.files[kUndoFile] == bytes);
      EXPECT_FALSE(env.files.count(kJournalFile));
      continue;
    }
    EXPECT_NE(status.message().find("; the last undo was interrupted after it wrote the "
                                    "blocks, and loc_UK_cmn.bf.bftext-journal keeps its "
                                    "record until it is finished"),
              std::string::npos)
        << failing << ": " << status.message();
    EXPECT_TRUE(env.files[kJournalFile] == bytes) << failing;
    ASSERT_TRUE(recover_interrupted_write(env, true, &report).ok()) << failing;
    EXPECT_TRUE(env.files[kUndoFile] == bytes) << failing;
  }
}

TEST_F(JournalTest, AJournalThatIsNotOfThisDataFileIsKeptAndNamed) {
  // A change made and recorded: block 1 starts with 100 'M'.
  ASSERT_TRUE(
      write_blocks_journaled(env_, {{begain1, std::string(100, 'M')}}, "reinsertion")
          .ok());
  const std::string made = env_.files[kDataFile];
  const std::string undo = env_.files[kUndoFile];
  BlockRecord other_size = journal_of('N');
  other_size.data_file_size += 1;
  BlockRecord other_file = journal_of('N');  // of a data file whose blocks differ
  // Byte 7 now differs from the sample in the old bytes and from 'N' in the new ones. The checksum
  // is computed again so that the record agrees with itself and the refusal comes from the data
  // file's contents. The message names the start of block 1, where `made` holds 'M', neither the
  // sample's bytes nor 'N'.
  other_file.ranges[1].old_bytes[7] ^= 0x40;
  other_file.ranges[1].new_bytes[7] = 'O';
  other_file.ranges[1].new_crc = crc32(other_file.ranges[1].new_bytes);
  std::string half_written = made;
  // These 20 bytes lie outside the undo record's one range, the start of block 1, so comparing
  // that range alone would not reveal them.
  half_written.replace(begain2, 20, 20, 'N');
  struct Case {
    std::string name;
    std::string journal;
    std::string data;
    std::string reason;
  } cases[] = {
      {"another size", encode_record(other_size), made,
       "it was made for a data file of 25743532 bytes, and loc_UK_cmn.bf is 25743531 "
       "bytes long"},
      {"another data file", encode_record(other_file), made,
       "the blocks hold bytes that are neither those before nor those after the undo "
       "it records (at byte 25659488 and on)"},
      {"a copy of the undo record", undo, made,
       "it records the same reinsertion as loc_UK_cmn.bf.bftext-undo, which is made"},
      {"damaged, the blocks half written", undo.substr(0, undo.size() - 1), half_written,
       "its last line is missing or its checksum does not match; it is incomplete or "
       "damaged, and the blocks are not as the last change left them"},
  };
  for (const Case& c : cases) {
    env_.files[kDataFile] = c.data;
    env_.files[kJournalFile] = c.journal;
    std::string report;
    Status status = recover_interrupted_write(env_, true, &report);
    ASSERT_FALSE(status.ok()) << c.name;
    // Searching backwards from position 0 can match just at the very start, so this checks a
    // prefix.
    EXPECT_EQ(status.message().rfind("loc_UK_cmn.bf.bftext-journal: it is kept and not "
                                     "put back into loc_UK_cmn.bf, since " +
                                         c.reason,
                                     0),
              0u)
        << c.name << ": " << status.message();
    EXPECT_NE(status.message().find("; nothing was written. If loc_UK_cmn.bf may be half "
                                    "written, put it back from a copy"),
              std::string::npos)
        << c.name;
    // A refusal must leave all three files alone: they are what is left to mend the folder from.
    EXPECT_TRUE(env_.files[kDataFile] == c.data) << c.name;
    EXPECT_TRUE(env_.files[kJournalFile] == c.journal) << c.name;
    EXPECT_TRUE(env_.files[kUndoFile] == undo) << c.name;

    // A verb that only reports goes on, and is told.
    ASSERT_TRUE(recover_interrupted_write(env_, false, &report).ok()) << c.name;
    // With false, the same reason arrives in the report under an ok status, and the journal stays
    // for a later run.
    EXPECT_NE(report.find("since " + c.reason), std::string::npos);
    EXPECT_NE(report.find("; the verbs that write refuse until it is dealt with"),
              std::string::npos)
        << c.name << ": " << report;
    EXPECT_TRUE(env_.files[kDataFile] == c.data) << c.name;
    EXPECT_TRUE(env_.files[kJournalFile] == c.journal) << c.name;
  }

  // The same damaged journal and half-written blocks, the journal a file
  // that may only be read: a verb that reports still keeps it.
  const std::string damaged = undo.substr(0, undo.size() - 1);
  env_.files[kDataFile] = half_written;
  env_.files[kJournalFile] = damaged;
  env_.read_only = {kJournalFile};
  std::string kept;
  ASSERT_TRUE(recover_interrupted_write(env_, false, &kept).ok());
  EXPECT_NE(kept.find("the blocks are not as the last change left them"),
            std::string::npos)
      << kept;
  EXPECT_TRUE(env_.files[kJournalFile] == damaged);
  // Lifted because the journal has to be removable in the last part.
  env_.read_only.clear();

  // Damaged while the blocks are as the undo record's change left them: the
  // write never began, and the journal goes.
  env_.files[kDataFile] = made;
  env_.files[kJournalFile] = undo.substr(0, 200);
  std::string report;
  ASSERT_TRUE(recover_interrupted_write(env_, true, &report).ok());
  EXPECT_NE(report.find("its incomplete journal was removed"), std::string::npos);
  EXPECT_TRUE(env_.files[kDataFile] == made);
}

TEST_F(JournalTest, AJournalThatChangesNothingIsFinishedThoughItCopiesTheUndoRecord) {
  // The same blocks written twice: the second record's old and new bytes are
  // the same, and a kill before it became the undo record leaves it twice.
  // The blocks hold its new bytes, so it is finished, as its run would have.
  ASSERT_TRUE(write_blocks_journaled(env_, {{begain1, "same"}}, "reinsertion").ok());
  ASSERT_TRUE(write_blocks_journaled(env_, {{begain1, "same"}}, "reinsertion").ok());
  const std::string data = env_.files[kDataFile];
  const std::string undo = env_.files[kUndoFile];
  env_.files[kJournalFile] = undo;
  std::string report;
  ASSERT_TRUE(recover_interrupted_write(env_, true, &report).ok());
  EXPECT_NE(report.find("it is kept"), std::string::npos) << report;
  EXPECT_FALSE(env_.files.count(kJournalFile));
  EXPECT_TRUE(env_.files[kDataFile] == data);
  EXPECT_TRUE(env_.files[kUndoFile] == undo);
}

TEST_F(JournalTest, AJournalOfAnEarlierVersionIsPutBack) {
  BlockRecord journal = journal_of('N');
  // Without new bytes a range can be recognised as written by its checksum alone, so the test
  // writes all 100 bytes of block 1 and leaves block 2 old. The heading checked below confirms
  // that this form of record is the one tested.
  for (RangeRecord& range : journal.ranges) range.new_bytes.clear();
  env_.files[kJournalFile] = encode_record(journal);
  ASSERT_EQ(env_.files[kJournalFile].rfind("bftext block record 1\n", 0), 0u);
  env_.files[kDataFile].replace(begain1, 100, 100, 'N');
  std::string report;
  ASSERT_TRUE(recover_interrupted_write(env_, true, &report).ok());
  EXPECT_TRUE(env_.files[kDataFile] == sample());
  EXPECT_FALSE(env_.files.count(kJournalFile));
}

TEST_F(JournalTest, ACompleteJournalThatCannotBePutBackIsKept) {
  BlockRecord journal = journal_of('N');
  env_.files[kJournalFile] = encode_record(journal);
  // The blocks already equal the old bytes, yet the journal has to stay until putting them back
  // succeeds.
  env_.read_only.insert(kDataFile);
  std::string report;
  Status status = recover_interrupted_write(env_, true, &report);
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.message().find("the last undo was interrupted, and "
                                  "loc_UK_cmn.bf.bftext-journal keeps the blocks"),
            std::string::npos)
      << status.message();
  EXPECT_TRUE(env_.files.count(kJournalFile));
  EXPECT_TRUE(env_.files[kDataFile] == sample());
}

TEST_F(JournalTest, AFailureBeforeTheCommitIsRolledBackThroughTheJournal) {
  // Every operation on the data file, and the rename that commits.
  for (const char* failing :
       {"write loc_UK_cmn.bf", "sync loc_UK_cmn.bf", "close loc_UK_cmn.bf",
        "rename loc_UK_cmn.bf.bftext-journal loc_UK_cmn.bf.bftext-undo"}) {
    // Each failure gets its own copy of the folder. A fault leaves the list once it fires, which
    // shows that it was reached and lets the roll-back use the same operation on the data file.
    MemEnv env = env_;
    env.faults.push_back({failing});
    Status status =
        write_blocks_journaled(env, {{begain1, "abc"}, {begain2, "def"}}, "reinsertion");
    ASSERT_FALSE(status.ok()) << failing;
    EXPECT_TRUE(env.faults.empty()) << failing << " was never reached";
    EXPECT_NE(status.message().find("; the blocks were put back as they were"),
              std::string::npos)
        << failing << ": " << status.message();
    EXPECT_TRUE(env.files[kDataFile] == sample()) << failing;
    EXPECT_FALSE(env.files.count(kJournalFile)) << failing;
    EXPECT_FALSE(env.files.count(kUndoFile)) << failing;
  }
}

// The rename that makes the journal the undo record is not synced: a power
// cut after it may bring the journal back, and the next run keeps the change
// from it, the undo record as the run left it.
TEST_F(JournalTest, APowerCutAfterTheCommitKeepsTheChange) {
  env_.track_durability();
  ASSERT_TRUE(write_blocks_journaled(env_, {{begain1, "abc"}}, "reinsertion").ok());
  ASSERT_EQ(env_.log.back(), kCommit) << "nothing follows the commit";
  const auto made = env_.files;
  std::string changed = sample();
  changed.replace(begain1, 3, "abc");
  EXPECT_TRUE(made.at(kDataFile) == changed);

  env_.restart(MemEnv::Restart::kDurableOnly);
  EXPECT_TRUE(env_.files.count(kJournalFile));
  EXPECT_FALSE(env_.files.count(kUndoFile));
  std::string report;
  ASSERT_TRUE(recover_interrupted_write(env_, true, &report).ok());
  EXPECT_NE(report.find("it is kept"), std::string::npos) << report;
  EXPECT_TRUE(env_.files == made);
  ASSERT_TRUE(undo_last_change(env_, &report).ok()) << report;
  EXPECT_TRUE(env_.files[kDataFile] == sample());
}

// The next change syncs the folder before it writes the data file, which
// makes the rename of the change before durable too.
TEST_F(JournalTest, TheNextChangeMakesTheCommitBeforeItDurable) {
  env_.track_durability();
  ASSERT_TRUE(write_blocks_journaled(env_, {{begain1, "abc"}}, "reinsertion").ok());
  const std::string first_undo = env_.files[kUndoFile];
  // Stopped at the first write of the data file: the folder is synced by then.
  MemEnv stopped = env_;
  stopped.faults.push_back({"write loc_UK_cmn.bf", 1, true});
  static_cast<void>(write_blocks_journaled(stopped, {{begain2, "xyz"}}, "reinsertion"));
  ASSERT_TRUE(stopped.crashed());
  stopped.restart(MemEnv::Restart::kDurableOnly);
  EXPECT_TRUE(stopped.files[kUndoFile] == first_undo);
  std::string report;
  ASSERT_TRUE(recover_interrupted_write(stopped, true, &report).ok());
  EXPECT_TRUE(stopped.files[kUndoFile] == first_undo);
  std::string changed = sample();
  changed.replace(begain1, 3, "abc");
  EXPECT_TRUE(stopped.files[kDataFile] == changed);
}

TEST_F(JournalTest, ARollBackThatFailsTooIsFinishedByTheNextRun) {
  env_.track_durability();
  const std::vector<BlockBytes> change = {{begain1, std::string(200, 'A')},
                                          {begain2 + 50, std::string(300, 'B')}};
  std::string changed = sample();
  for (const BlockBytes& write : change)
    changed.replace(static_cast<std::size_t>(write.offset), write.bytes.size(),
                    write.bytes);
  struct Case {
    MemEnv::Fault first;  // fails while the change is written
    std::string then;     // fails next, while the blocks are put back
    std::string said;
    bool left_whole;  // the failed run left the change written whole
  } cases[] = {
      // Both blocks written, their sync failing (the close after it makes
      // them durable); the first block written back fails. The next run
      // finds the change whole and keeps it.
      {{"sync loc_UK_cmn.bf", 1},
       "write loc_UK_cmn.bf",
       "putting the blocks back failed too",
       true},
      // Block 1 written, block 2 not; making the blocks put back durable fails.
      {{"write loc_UK_cmn.bf", 2},
       "sync loc_UK_cmn.bf",
       "putting the blocks back failed too",
       false},
      // Written and closed, the commit refused; the journal's removal fails.
      {{kCommit, 1},
       "remove loc_UK_cmn.bf.bftext-journal",
       "the blocks were put back as they were, but loc_UK_cmn.bf.bftext-journal could "
       "not be removed",
       false},
  };
  for (const Case& c : cases) {
    const std::string where = c.first.operation + " #" + std::to_string(c.first.nth) +
                              " failing, then " + c.then;
    MemEnv once = env_;
    once.faults.push_back(c.first);
    ASSERT_FALSE(write_blocks_journaled(once, change, "reinsertion").ok()) << where;
    int nth = first_after(once.log, c.first.operation, c.first.nth, c.then);
    ASSERT_GT(nth, 0) << where << ": the roll-back never does it";

    MemEnv twice = env_;
    twice.faults = {c.first, {c.then, nth}};
    Status status = write_blocks_journaled(twice, change, "reinsertion");
    ASSERT_TRUE(twice.faults.empty()) << where;
    ASSERT_FALSE(status.ok()) << where;
    EXPECT_NE(status.message().find(c.said), std::string::npos)
        << where << ": " << status.message();
    EXPECT_TRUE(twice.files.count(kJournalFile)) << where;

    // Run again as it was left, after a kill, and after a power loss.
    MemEnv killed = twice, lost = twice;
    killed.restart(MemEnv::Restart::kAllWritten);
    lost.restart(MemEnv::Restart::kDurableOnly);
    for (MemEnv* next : {&twice, &killed, &lost}) {
      const bool kept = c.left_whole;
      std::string report;
      ASSERT_TRUE(recover_interrupted_write(*next, true, &report).ok()) << where;
      EXPECT_TRUE(next->files[kDataFile] == (kept ? changed : sample()))
          << where << ": " << report;
      EXPECT_FALSE(next->files.count(kJournalFile)) << where;
      EXPECT_EQ(next->files.count(kUndoFile), kept ? 1u : 0u) << where;
    }
  }
}

}  // namespace
}  // namespace bftext
