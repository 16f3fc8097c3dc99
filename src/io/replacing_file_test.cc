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

// Two files put in place together survive a power loss right after, with one
// sync of their folder after both renames; when the second rename fails, the
// first file is made durable all the same and the second stays as it was.
TEST(ReplacingFileTest, CommitAllSyncsTheFolderOnceAfterTheRenames) {
  for (bool refuse_second : {false, true}) {
    MemEnv env;
    env.files["a.txt"] = "old a";
    env.files["b.txt"] = "old b";
    env.track_durability();
    std::vector<std::string> commit_log;
    {
      ReplacingFile a(env, "a.txt");
      ReplacingFile b(env, "b.txt");
      a.stream() << "new a";
      b.stream() << "new b";
      ASSERT_TRUE(a.finish().ok());
      ASSERT_TRUE(b.finish().ok());
      std::size_t before = env.log.size();
      env.fail_at = refuse_second ? env.operations + 2 : 0;
      EXPECT_EQ(ReplacingFile::commit_all({&a, &b}).ok(), !refuse_second);
      commit_log.assign(env.log.begin() + static_cast<long>(before), env.log.end());
    }
    ASSERT_EQ(commit_log.size(), 3u) << refuse_second;
    EXPECT_EQ(commit_log[0].rfind("rename a.txt.", 0), 0u) << commit_log[0];
    EXPECT_EQ(commit_log[1].rfind("rename b.txt.", 0), 0u) << commit_log[1];
    EXPECT_EQ(commit_log[2], "sync .");
    env.restart(MemEnv::Restart::kDurableOnly);
    EXPECT_EQ(env.files["a.txt"], "new a");
    EXPECT_EQ(env.files["b.txt"], refuse_second ? "old b" : "new b");
  }
}

}  // namespace
}  // namespace bftext
