// apply and status through the bftext command on files in memory.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/bftext.h"
#include "io/block_table.h"
#include "io/mem_env.h"
#include "sample/sample_data.h"
#include "testing/round_trip.h"

namespace bftext {
namespace {

class ApplyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = make_sample_data(21, kSampleDataSize);
    env_.files[kDataFile] = data_;
  }

  int run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return run_bftext(env_, args, out_, err_);
  }

  // Enters `text` as the replacement of the first text of `block`'s pair file.
  void translate_first(const Block& block, const std::string& text) {
    std::string& pairs = env_.files[block.pair_file];
    pairs.insert(pairs.find("\r\n") + 2, text);
  }

  MemEnv env_;
  std::string data_;
  std::ostringstream out_, err_;
};

TEST_F(ApplyTest, EditsReachTheDataFileAndABlockWithoutPairFileGoesBackAsExtracted) {
  ASSERT_EQ(run({"extract"}), 0) << err_.str();
  ASSERT_EQ(run({"format", "--block", "2"}), 0) << err_.str();
  translate_first(kBlock2, "Hola");
  ASSERT_EQ(run({"apply"}), 0) << out_.str() << err_.str();
  EXPECT_NE(out_.str().find("block 1: org.txt as extracted; written\n"),
            std::string::npos);
  EXPECT_NE(out_.str().find("block 2: 1 of "), std::string::npos) << out_.str();
  EXPECT_EQ(env_.key_waits, 0);

  std::string block2 = with_markers(data_.substr(begain2, key_num2));
  std::size_t slot = std::stoul(env_.files["char_num2.txt"]);  // the first line
  block2.replace(0, slot, "Hola" + std::string(slot - 4, '\0'));
  std::string expected = data_;
  expected.replace(begain2, key_num2, block2);
  EXPECT_TRUE(env_.files[kDataFile] == expected);

  // Nothing changed: nothing written, and the undo record still undoes the edit.
  const std::string undo_record = env_.files["loc_UK_cmn.bf.bftext-undo"];
  ASSERT_EQ(run({"apply"}), 0);
  EXPECT_NE(out_.str().find("holds it already"), std::string::npos) << out_.str();
  EXPECT_TRUE(env_.files[kDataFile] == expected);
  EXPECT_TRUE(env_.files["loc_UK_cmn.bf.bftext-undo"] == undo_record);
}

TEST_F(ApplyTest, AProblemInOneBlockWritesNothing) {
  ASSERT_EQ(run({"extract"}), 0);
  ASSERT_EQ(run({"format", "--block", "1"}), 0);
  ASSERT_EQ(run({"format", "--block", "2"}), 0);
  translate_first(kBlock1, "Fine");
  translate_first(kBlock2, std::string(200, 'L'));
  EXPECT_EQ(run({"apply"}), 1);
  EXPECT_NE(err_.str().find("part2.txt:2: error: 200 bytes in a slot of"),
            std::string::npos)
      << err_.str();
  EXPECT_NE(err_.str().find("bftext: nothing was written to loc_UK_cmn.bf"),
            std::string::npos);
  EXPECT_EQ(out_.str(), "");
  EXPECT_TRUE(env_.files[kDataFile] == data_);
  EXPECT_EQ(env_.key_waits, 0);
}

TEST_F(ApplyTest, StatusFollowsTheCycle) {
  struct Step {
    std::vector<std::string> command;
    std::string text;  // a line the text status holds
    std::string json;  // a part of the JSON status
  } steps[] = {
      {{}, "block 2: nothing to write back\n", "\"source\":\"none\""},
      {{"extract"},
       "block 2: no pair file; org2.txt goes back as extracted\n",
       "\"data_blocks\":\"as first found\",\"undo\":null"},
      {{"format", "--block", "2"}, " 1 translated, ", "\"translated\":1,"},
      {{"apply"},
       "loc_UK_cmn.bf: its blocks hold the last applied build\n",
       "\"data_blocks\":\"last applied build\",\"undo\":\"reinsertion\""},
      {{"undo"},
       "loc_UK_cmn.bf: its blocks hold the texts as first found\n",
       "\"data_blocks\":\"as first "
       "found\",\"undo\":\"undo\",\"original_kept\":true,\"code_page\":null}"},
  };
  for (const Step& step : steps) {
    if (!step.command.empty()) {
      ASSERT_EQ(run(step.command), 0) << err_.str();
      if (step.command[0] == "format") translate_first(kBlock2, "Hola");
    }
    ASSERT_EQ(run({"status"}), 0);
    EXPECT_NE(out_.str().find(step.text), std::string::npos) << out_.str();
    ASSERT_EQ(run({"status", "--json"}), 0);
    EXPECT_NE(out_.str().find(step.json), std::string::npos) << out_.str();
    EXPECT_EQ(out_.str().rfind("{\"blocks\":[{\"block\":1,", 0), 0u);
  }
}

}  // namespace
}  // namespace bftext
