#include "cycle/status_report.h"

#include <gtest/gtest.h>

#include "testing/byte_assertions.h"

namespace bftext {
namespace {

TEST(StatusJsonTest, WritesOneObjectScriptsCanRead) {
  FolderStatus status;
  status.blocks[0].block = 1;
  status.blocks[0].source = "pair file";
  status.blocks[0].texts = 80;
  status.blocks[0].untranslated = 80;
  status.blocks[1].block = 2;
  status.blocks[1].source = "none";
  // A problem may quote the translator's bytes: a quote, a backslash, a
  // control byte and a byte of a code page that is not UTF-8.
  status.blocks[1].problems = {"part2.txt:3: \"a\\b\"\x01 caf\xe9"};
  status.data_file = true;
  status.data_blocks = "last applied build";
  status.undo = "apply of block 2";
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

}  // namespace
}  // namespace bftext
