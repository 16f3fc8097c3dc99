#include "io/replacing_file.h"

#include <gtest/gtest.h>

#include "io/mem_env.h"

namespace bftext {
namespace {

TEST(ReplacingFileTest, CommitReplacesTheFileWithTheText) {
  MemEnv env;
  env.files["a.txt"] = "old";
  ReplacingFile file(env, "a.txt");
  file.stream() << "new\n";
  EXPECT_EQ(env.files["a.txt"], "old") << "not replaced before commit";
  ASSERT_TRUE(file.commit().ok());
  EXPECT_EQ(env.files["a.txt"], "new\r\n");
  EXPECT_EQ(env.files.size(), 1u) << "no temporary file is left";
}

TEST(ReplacingFileTest, FaultsLeaveTheOldFileWholeAndNoTemporaryFile) {
  struct Case {
    const char* name;
    long long write_budget;
    bool refuse_renames;
    bool commit;
  } cases[] = {
      {"disk full", 3, false, true},
      {"rename refused", -1, true, true},
      {"never committed", -1, false, false},
  };
  for (const Case& c : cases) {
    MemEnv env;
    env.files["a.txt"] = "old";
    env.write_budget = c.write_budget;
    env.refuse_renames = c.refuse_renames;
    {
      ReplacingFile file(env, "a.txt");
      file.stream() << "a longer new text\n";
      if (c.commit) {
        EXPECT_FALSE(file.commit().ok()) << c.name;
      }
    }
    EXPECT_EQ(env.files["a.txt"], "old") << c.name;
    EXPECT_EQ(env.files.size(), 1u) << c.name;
  }
}

}  // namespace
}  // namespace bftext
