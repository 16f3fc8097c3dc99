#include "cycle/status_report.h"

#include <gtest/gtest.h>

#include "game/block_table.h"
#include "sample/sample_data.h"
#include "testing/byte_assertions.h"
#include "testing/mem_env.h"
#include "transfer/block_record.h"
#include "transfer/journal.h"

namespace bftext {
namespace {

TEST(StatusJsonTest, WritesOneObjectScriptsCanRead) {
  FolderStatus status;
  status.blocks[0].block = 1;
  status.blocks[0].source = TextSource::kPairFile;
  status.blocks[0].texts = 80;
  status.blocks[0].untranslated = 80;
  status.blocks[1].block = 2;
  status.blocks[1].source = TextSource::kNone;
  // A problem may quote the translator's bytes: a quote, a backslash, a
  // control byte and a byte of a code page that is not UTF-8.
  Finding problem;
  problem.file = "part2.txt";
  problem.line = 3;
  problem.message = "\"a\\b\"\x01 caf\xe9";
  status.blocks[1].problems = {problem};
  status.data_file = true;
  status.data_blocks = DataBlocks::kLastAppliedBuild;
  // A record's word that bftext does not write is said as it is.
  status.undo = RecordedChange::kOther;
  status.other_change = "apply of block 2";
  status.code_page.number = 1251;
  EXPECT_EQ(status_json(status),
            "{\"blocks\":[{\"block\":1,\"source\":\"pair file\",\"texts\":80,"
            "\"translated\":0,\"untranslated\":80,\"too_long\":0,\"errors\":0,"
            "\"warnings\":0,\"problems\":[]},{\"block\":2,\"source\":\"none\","
            "\"texts\":0,\"translated\":0,\"untranslated\":0,\"too_long\":0,"
            "\"errors\":0,\"warnings\":0,\"problems\":[\"part2.txt:3: "
            "\\\"a\\\\b\\\"\\u0001 caf\xef\xbf\xbd\"]}],\"data_file\":true,"
            "\"data_blocks\":\"last applied build\",\"undo\":\"apply of block 2\","
            "\"original_kept\":false,\"changes_pending\":false,"
            "\"undo_damaged\":false,\"original_damaged\":false,\"code_page\":1251}\n");

  FolderStatus without_data_file;
  const std::string json = status_json(without_data_file);
  EXPECT_HAS(json, "\"data_file\":false,\"data_blocks\":null,\"undo\":null");
  EXPECT_HAS(json, "\"changes_pending\":null");
  EXPECT_HAS(json, "\"code_page\":null}");
}

// A data file that is there but cannot be read: the status says so, and
// nothing of what its blocks may hold or what undo may do.
TEST(FolderStatusTest, ADataFileThatCannotBeReadIsSaidAndNothingElseOfIt) {
  MemEnv env;
  env.files[kDataFile] = make_sample_data(5, kSampleDataSize);
  ASSERT_TRUE(write_blocks_journaled(env, {{begain2, "Hi"}}, "reinsertion").ok());
  env.read_faults.insert(kDataFile);
  FolderStatus status;
  ASSERT_TRUE(folder_status(env, &status).ok());
  EXPECT_TRUE(status.data_file);
  EXPECT_NE(status.data_blocks_unknown, "");
  const std::string text = status_text(status);
  EXPECT_NE(text.find("loc_UK_cmn.bf: it cannot be read (cannot read: "),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("), so what its blocks hold is not known\n"), std::string::npos);
  EXPECT_NE(text.find("undo record: of the last reinsertion\n"), std::string::npos);
  for (const char* unknown : {"its blocks hold the", "hold something",
                              "'bftext undo' undoes", "not yet applied"})
    EXPECT_EQ(text.find(unknown), std::string::npos) << unknown << "\n" << text;
  const std::string json = status_json(status);
  EXPECT_NE(json.find("\"data_file\":true,\"data_blocks\":null"), std::string::npos)
      << json;
  EXPECT_NE(json.find("\"changes_pending\":null"), std::string::npos) << json;
}

}  // namespace
}  // namespace bftext
