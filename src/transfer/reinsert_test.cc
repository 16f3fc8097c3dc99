/*
 * Runs reinsert_blocks() on files held in memory and checks both what it writes and what it
 * refuses. SetUp() lays down a data file and two images that pass; a test then swaps or removes a
 * file, and calls SetUp() again where the next case needs a fresh start. Successes are compared
 * over the whole data file, while most refusals go through expect_refused(), which also wants that
 * file still equal to sample().
 */
#include "transfer/reinsert.h"

#include <gtest/gtest.h>

#include <string>

#include "io/block_table.h"
#include "io/mem_env.h"
#include "sample/sample_data.h"

namespace bftext {
namespace {

const std::string& sample() {
  static const std::string data = make_sample_data(3, kSampleDataSize);
  return data;
}

// `length` bytes of text without line breaks, different from any sample block.
std::string plain_text(std::size_t length, char letter) {
  std::string text(length, letter);
  // The zero bytes fall at 7, 16, 25 and so on; each still counts as a character, so `length`
  // bytes give `length` characters.
  for (std::size_t i = 7; i < length; i += 9) text[i] = '\0';
  return text;
}

// `length` bytes holding `pairs` CR LF pairs spread over them.
std::string text_with_pairs(std::size_t length, int pairs) {
  std::string text = plain_text(length, 'q');
  // Each pair overwrites two bytes, so the length stays and the character count drops by one per
  // pair: 2637 bytes with 14 pairs give 2623. The last pair starts before length - 7, so it cannot
  // run off the end.
  for (int i = 0; i < pairs; ++i) text.replace(3 + i * (length - 10) / pairs, 2, "\r\n");
  return text;
}

class ReinsertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.files[kDataFile] = sample();
    // Without line breaks these give 2637 and 74060 characters, more than needed and exactly as
    // many bytes as the blocks hold.
    env_.files["unformated01.txt"] = plain_text(2637, 'a');
    env_.files["unformated02.txt"] = plain_text(74060, 'b');
  }

  // Refuses, names `file` in the message, and writes nothing.
  void expect_refused(const std::string& file, const std::string& reason) {
    Status status = reinsert_blocks(env_);
    ASSERT_FALSE(status.ok());
    // With position 0, rfind() can match only at the start, so the message must open with the file
    // name.
    EXPECT_EQ(status.message().rfind(file + ": ", 0), 0u) << status.message();
    EXPECT_NE(status.message().find(reason), std::string::npos) << status.message();
    EXPECT_TRUE(env_.files[kDataFile] == sample()) << "the data file was changed";
  }

  MemEnv env_;
};

TEST_F(ReinsertTest, EachImageIsWrittenOverTheStartOfItsBlockAndNothingElse) {
  struct Case {
    std::string name;
    std::string image1, image2;
  } cases[] = {
      {"without line breaks, filling the blocks to the end", plain_text(2637, 'a'),
       plain_text(74060, 'b')},
      {"with all their pairs, filling the blocks exactly", text_with_pairs(2637, 14),
       text_with_pairs(74060, 195)},
      // 2623 characters: 2633 bytes with 10 CR LF pairs; the file ends there.
      {"shorter, leaving the rest of the blocks", text_with_pairs(2633, 10),
       plain_text(73900, 'c')},
      {"unedited", sample().substr(begain1, key_num1),
       sample().substr(begain2, key_num2)},
  };
  for (const Case& c : cases) {
    SetUp();
    env_.files["unformated01.txt"] = c.image1;
    env_.files["unformated02.txt"] = c.image2;
    ASSERT_TRUE(reinsert_blocks(env_).ok()) << c.name;
    // The images go back byte for byte, and what lies after a short one keeps the sample's bytes.
    // Image 2 of 73900 characters is expected whole, though 73865 would do: the needed count is a
    // minimum, not the length written.
    std::string expected = sample();
    expected.replace(begain1, c.image1.size(), c.image1);
    expected.replace(begain2, c.image2.size(), c.image2);
    EXPECT_TRUE(env_.files[kDataFile] == expected) << c.name;
    EXPECT_TRUE(env_.files["unformated01.txt"] == c.image1)
        << c.name << ": images are only read";
    EXPECT_TRUE(env_.files["unformated02.txt"] == c.image2)
        << c.name << ": images are only read";
  }
}

TEST_F(ReinsertTest, MissingImagesAreRefused) {
  env_.files.erase("unformated02.txt");
  expect_refused("unformated02.txt", "not found; run 'bftext unformat --block 2' first");
  // Both images are missing by now, and the message must name image 1, so block 1 is looked at
  // first.
  env_.files.erase("unformated01.txt");
  expect_refused("unformated01.txt", "not found; run 'bftext unformat --block 1' first");
}

// These images all fit their blocks, so it is the character count that fails: 2637 bytes with 15
// pairs give 2622, one too few.
TEST_F(ReinsertTest, ImagesThatGiveTooFewCharactersAreRefused) {
  struct Case {
    const char* file;
    std::string image;
    std::string reason;
  } cases[] = {
      {"unformated01.txt", plain_text(2622, 'a'),
       "give 2622 characters; 2623 are needed"},
      {"unformated01.txt", text_with_pairs(2637, 15),
       "give 2622 characters; 2623 are needed"},
      {"unformated01.txt", plain_text(100, 'a') + "\x1a" + plain_text(2000, 'a'),
       "a 0x1A byte ends them"},
      {"unformated02.txt", text_with_pairs(74060, 200),
       "its first 74060 bytes give 73860 characters; 73865 are needed"},
      {"unformated02.txt", "", "give 0 characters"},
  };
  for (const Case& c : cases) {
    SetUp();
    env_.files[c.file] = c.image;
    expect_refused(c.file, c.reason);
  }
}

TEST_F(ReinsertTest, WritesThatWouldRunPastTheBlockAreRefused) {
  // Lone LFs do not shorten the read, but each takes two bytes when written.
  std::string image1 = plain_text(2637, 'a');
  // The 2637 characters pass the count, but this LF is written as CR LF, which makes 2638 bytes.
  image1[20] = '\n';
  env_.files["unformated01.txt"] = image1;
  expect_refused("unformated01.txt",
                 "its 2637 characters hold 1 line breaks and take 2638 bytes when "
                 "written; block 1 holds 2637");

  SetUp();
  std::string image2 = text_with_pairs(74060, 100);
  // With 100 pairs, 74060 bytes give 73960 characters; the lone LF makes 101 line breaks, hence
  // 74061 bytes.
  image2[1] = '\n';
  env_.files["unformated02.txt"] = image2;
  expect_refused("unformated02.txt",
                 "take 74061 bytes when written; block 2 holds 74060");
}

TEST_F(ReinsertTest, ImagesLongerThanTheirBlocksAreRefused) {
  // A text written whole past its slot, or block 2's image given for block 1.
  env_.files["unformated01.txt"] = text_with_pairs(2637, 14) + "tail";
  // The first 2637 bytes alone give the 2623 characters needed, so the length check has to catch
  // this image.
  expect_refused("unformated01.txt", "it is 2641 bytes long; block 1 holds 2637");
  SetUp();
  env_.files["unformated01.txt"] = plain_text(74060, 'b');
  expect_refused("unformated01.txt", "or this is not the image of block 1");
  SetUp();
  env_.files["unformated02.txt"] = plain_text(74061, 'b');
  expect_refused("unformated02.txt", "it is 74061 bytes long; block 2 holds 74060");
}

TEST_F(ReinsertTest, UnusableDataFilesAreRefused) {
  env_.read_only.insert(kDataFile);
  expect_refused(kDataFile, "Permission denied");

  SetUp();
  // SetUp() resets the three files but leaves read_only as it is.
  env_.read_only.clear();
  // One byte short of the end of block 2. expect_refused() cannot serve here, since it compares
  // with the full sample().
  env_.files[kDataFile] = sample().substr(0, end2 - 1);
  Status status = reinsert_blocks(env_);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(
      status.message(),
      "loc_UK_cmn.bf: it is 25739434 bytes long; the blocks need at least 25739435");
  EXPECT_TRUE(env_.files[kDataFile] == sample().substr(0, end2 - 1));

  env_.files.erase(kDataFile);
  status = reinsert_blocks(env_);
  ASSERT_FALSE(status.ok());
  EXPECT_FALSE(env_.files.count(kDataFile)) << "the data file is never created";
}

TEST_F(ReinsertTest, AFailedWriteIsReported) {
  env_.write_budget = 1000;
  Status status = reinsert_blocks(env_);
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.message().find("No space"), std::string::npos) << status.message();
}

}  // namespace
}  // namespace bftext
