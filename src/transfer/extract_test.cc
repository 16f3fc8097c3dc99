#include "transfer/extract.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/block_table.h"
#include "sample/sample_data.h"
#include "testing/mem_env.h"
#include "transfer/journal.h"
#include "transfer/reinsert.h"
#include "transfer/undo.h"

namespace bftext {
namespace {

// Built once and shared, as it is over 25 million bytes long; tests change the copy in env_, never
// this one.
const std::string& sample() {
  static const std::string data = make_sample_data(9, kSampleDataSize);
  return data;
}

class ExtractTest : public ::testing::Test {
 protected:
  // Replaces the data file alone. Tests that call it again in a loop keep their images and records
  // from the round before.
  void SetUp() override { env_.files[kDataFile] = sample(); }

  // The size must match: a longer or shorter replacement would shift what follows in the data
  // file, and block 2 would no longer start at its offset.
  void set_block(const Block& block, const std::string& bytes) {
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(block.read_count));
    env_.files[kDataFile].replace(block.begin, block.read_count, bytes);
  }

  // Refuses, names `what` at the start of the message, and leaves the images.
  void expect_refused(const std::string& what, const std::string& reason) {
    // Known old contents show whether a refused extraction touched either image.
    env_.files["org.txt"] = "old 1";
    env_.files["org2.txt"] = "old 2";
    Status status = extract_blocks(env_);
    ASSERT_FALSE(status.ok());
    // rfind() from position 0 matches at the start only, so the message must begin with the name
    // of what was refused.
    EXPECT_EQ(status.message().rfind(what + ": ", 0), 0u) << status.message();
    EXPECT_NE(status.message().find(reason), std::string::npos) << status.message();
    EXPECT_EQ(env_.files["org.txt"], "old 1");
    EXPECT_EQ(env_.files["org2.txt"], "old 2");
  }

  MemEnv env_;
};

TEST_F(ExtractTest, BlocksWithAllTheirPairsGiveImagesEqualToThem) {
  env_.files["org.txt"] = "an older, longer image that must go away entirely";
  ASSERT_TRUE(extract_blocks(env_).ok());
  // Compared inside EXPECT_TRUE so that a failure does not print whole blocks.
  EXPECT_TRUE(env_.files["org.txt"] == sample().substr(begain1, key_num1));
  EXPECT_TRUE(env_.files["org2.txt"] == sample().substr(begain2, key_num2));
  // A second run gives the same images.
  ASSERT_TRUE(extract_blocks(env_).ok());
  EXPECT_TRUE(env_.files["org.txt"] == sample().substr(begain1, key_num1));
  EXPECT_TRUE(env_.files["org2.txt"] == sample().substr(begain2, key_num2));
  EXPECT_TRUE(env_.files[kDataFile] == sample()) << "the data file is only read";
}

TEST_F(ExtractTest, ImagesHoldWholeBlocksWhateverTheirPairs) {
  // Blocks with no, some and all their CR LF pairs give images equal to them,
  // and go back into the data file unchanged.
  for (int pairs1 : {0, 10, 14}) {
    for (int pairs2 : {0, 57, 195}) {
      // Each round starts from the plain sample again, and the two blocks are then put over it.
      SetUp();
      std::string block1 = make_sample_block(pairs1 + 1, key_num1, pairs1);
      std::string block2 = make_sample_block(pairs2 + 2, key_num2, pairs2);
      set_block(kBlock1, block1);
      set_block(kBlock2, block2);
      const std::string data = env_.files[kDataFile];
      ASSERT_TRUE(extract_blocks(env_).ok());
      EXPECT_TRUE(env_.files["org.txt"] == block1) << pairs1;
      EXPECT_TRUE(env_.files["org2.txt"] == block2) << pairs2;
      // Reinsertion takes its input from these two names, so the images are handed over unedited.
      env_.files["unformated01.txt"] = env_.files["org.txt"];
      env_.files["unformated02.txt"] = env_.files["org2.txt"];
      ASSERT_TRUE(reinsert_blocks(env_).ok());
      EXPECT_TRUE(env_.files[kDataFile] == data) << pairs1 << " " << pairs2;
    }
  }
}

TEST_F(ExtractTest, LoneLineFeedBecomesCrLf) {
  std::string block1 = sample().substr(begain1, key_num1);
  std::size_t space = block1.find(' ');
  // One byte for one byte keeps the block's size. The character before it is not a CR, so this
  // line feed is no pair.
  block1[space] = '\n';
  set_block(kBlock1, block1);
  ASSERT_TRUE(extract_blocks(env_).ok());
  // The image is one byte longer than the block, which reinsertion refuses.
  EXPECT_EQ(env_.files["org.txt"], block1.substr(0, space) + "\r" + block1.substr(space));
}

TEST_F(ExtractTest, ExtractedImagesGoBackUnchanged) {
  ASSERT_TRUE(extract_blocks(env_).ok());
  env_.files["unformated01.txt"] = env_.files["org.txt"];
  env_.files["unformated02.txt"] = env_.files["org2.txt"];
  ASSERT_TRUE(reinsert_blocks(env_).ok());
  EXPECT_TRUE(env_.files[kDataFile] == sample());
}

TEST_F(ExtractTest, BlocksThatGiveTooFewCharactersAreRefused) {
  std::string block1 = sample().substr(begain1, key_num1);
  // Reading stops at this byte, so at most 2000 characters come from the block's 2637 bytes.
  block1[2000] = '\x1a';
  set_block(kBlock1, block1);
  expect_refused("loc_UK_cmn.bf: block 1", "a 0x1A byte ends them");

  // Block 1 is read first and would be refused again, so it has to be whole before block 2 can be
  // tested.
  SetUp();
  std::string block2 = sample().substr(begain2, key_num2);
  // A pair counts as one character. With 195 pairs the 74060 bytes give 73865 characters, just
  // enough; the 196th leaves 73864, one too few.
  block2.replace(block2.size() - 2, 2, "\r\n");  // a 196th pair
  set_block(kBlock2, block2);
  expect_refused("loc_UK_cmn.bf: block 2",
                 "its first 74060 bytes give 73864 characters; 73865 are needed");
}

TEST_F(ExtractTest, UnusableDataFilesAreRefused) {
  // The cut falls before the end of block 2, and the size is checked before either block is read.
  env_.files[kDataFile].resize(end2 - 1);
  expect_refused(kDataFile, "the blocks need at least 25739435");
  env_.files.erase(kDataFile);
  expect_refused(kDataFile,
                 "not found; copy the game's loc_UK_cmn.bf into this folder first");
}

// Extract only reads the data file: one copied from a disc serves.
TEST_F(ExtractTest, AReadOnlyDataFileServes) {
  env_.read_only.insert(kDataFile);
  ASSERT_TRUE(extract_blocks(env_).ok());
  EXPECT_EQ(env_.files["org.txt"].size(), static_cast<std::size_t>(key_num1));
}

TEST_F(ExtractTest, AFullDiskLeavesBothImagesAsTheyWere) {
  // Full at once, and full only once the first image is written whole.
  for (long long budget : {0LL, 1000LL, static_cast<long long>(key_num1) + 100}) {
    SetUp();
    env_.files["org.txt"] = "old 1";
    env_.files["org2.txt"] = "old 2";
    env_.write_budget = budget;
    Status status = extract_blocks(env_);
    ASSERT_FALSE(status.ok()) << budget;
    EXPECT_NE(status.message().find("No space left on device"), std::string::npos);
    EXPECT_EQ(env_.files["org.txt"], "old 1") << budget;
    EXPECT_EQ(env_.files["org2.txt"], "old 2") << budget;
    // The three are the data file and the two old images.
    EXPECT_EQ(env_.files.size(), 3u) << "no temporary file is left";
  }
}

TEST_F(ExtractTest, AnAppliedBuildIsNamedAndOriginalGivesTheBlocksAsFirstFound) {
  const std::string note_start =
      "loc_UK_cmn.bf holds texts that bftext wrote, not those it first found: ";
  const std::string note_end =
      " the translated build; 'bftext extract --original' writes the texts as first "
      "found";
  struct Case {
    const char* name;
    std::vector<BlockBytes> writes;
    std::string note;
  } cases[] = {
      {"nothing written", {}, ""},
      {"block 2 written",
       {{begain2 + 5, "Hola"}},
       note_start + "org2.txt now holds" + note_end},
      {"both written",
       {{begain1, "Hola"}, {begain2, "Hola"}},
       note_start + "org.txt and org2.txt now hold" + note_end},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    env_.files.erase(kOriginalFile);
    if (!c.writes.empty()) {
      ASSERT_TRUE(write_blocks_journaled(env_, c.writes, "reinsertion").ok());
    }
    const std::string data = env_.files[kDataFile];
    std::vector<std::string> chars;
    ASSERT_TRUE(extract_blocks(env_, false, &chars).ok());
    EXPECT_TRUE(env_.files["org2.txt"] == data.substr(begain2, key_num2));
    EXPECT_EQ(chars.size(), 2u);
    EXPECT_EQ(applied_build_note(env_, chars), c.note);

    Status status = extract_blocks(env_, true);
    if (c.writes.empty()) {
      EXPECT_EQ(status.message(),
                "loc_UK_cmn.bf.bftext-original: not found: bftext has not written into "
                "loc_UK_cmn.bf in this folder, so its blocks are as first found ('bftext "
                "extract' copies them)");
      EXPECT_TRUE(env_.files["org2.txt"] == data.substr(begain2, key_num2));
      continue;
    }
    ASSERT_TRUE(status.ok()) << status.message();
    EXPECT_TRUE(env_.files["org.txt"] == sample().substr(begain1, key_num1));
    EXPECT_TRUE(env_.files["org2.txt"] == sample().substr(begain2, key_num2));
    EXPECT_TRUE(env_.files[kDataFile] == data) << "the data file is only read";

    std::string report;
    ASSERT_TRUE(restore_original_blocks(env_, &report).ok());
    ASSERT_TRUE(extract_blocks(env_, false, &chars).ok());
    EXPECT_EQ(applied_build_note(env_, chars), "") << "as first found again";
  }
}

TEST_F(ExtractTest, OriginalIsRefusedForARecordOfAnotherDataFile) {
  ASSERT_TRUE(write_blocks_journaled(env_, {{begain2, "Hola"}}, "reinsertion").ok());
  env_.files["org.txt"] = "old 1";
  env_.files["org2.txt"] = "old 2";
  // Four bytes more make 25743531 into 25743535. The blocks themselves are untouched, but the
  // record keeps the size of its data file and no longer fits.
  env_.files[kDataFile] += "more";
  Status status = extract_blocks(env_, true);
  EXPECT_EQ(status.message(),
            "loc_UK_cmn.bf: it is 25743535 bytes long, but loc_UK_cmn.bf.bftext-original "
            "was made when it was 25743531");
  env_.files[kDataFile].resize(sample().size());
  // The size fits again, so the record itself is now at fault: without its final newline, the last
  // line is not found at its fixed distance from the end.
  env_.files[kOriginalFile].pop_back();
  status = extract_blocks(env_, true);
  EXPECT_NE(status.message().find("loc_UK_cmn.bf.bftext-original: its last line is "
                                  "missing or its checksum does not match"),
            std::string::npos)
      << status.message();
  // Neither of the two refusals above may have written an image.
  EXPECT_EQ(env_.files["org.txt"], "old 1");
  EXPECT_EQ(env_.files["org2.txt"], "old 2");
}

}  // namespace
}  // namespace bftext
