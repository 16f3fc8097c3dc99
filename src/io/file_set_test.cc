#include "io/file_set.h"

#include <gtest/gtest.h>

#include "io/replacing_file.h"
#include "testing/mem_env.h"

namespace bftext {
namespace {

constexpr const char* kRecord = "a.txt.bftext-set";

// A set of two files whose record is durable and whose renames are not yet
// made, as a run killed right after writing the record leaves it.
MemEnv with_set_written() {
  MemEnv env;
  env.files["a.txt"] = "old a";
  env.files["b.txt"] = "old b";
  env.files["a.txt.bftext-new-9-1"] = "new a";
  env.files["b.txt.bftext-new-9-2"] = "new b";
  EXPECT_TRUE(write_file_set(
                  env, kRecord,
                  {{"a.txt.bftext-new-9-1", "a.txt"}, {"b.txt.bftext-new-9-2", "b.txt"}})
                  .ok());
  return env;
}

TEST(FileSetTest, TheNextRunPutsTheRestInPlace) {
  for (bool first_renamed : {false, true}) {
    MemEnv env = with_set_written();
    if (first_renamed) {
      ASSERT_TRUE(env.rename_file("a.txt.bftext-new-9-1", "a.txt").ok());
    }
    env.files["c.txt.bftext-new-9-3"] = "a file of no set";
    std::vector<std::string> notes;
    ASSERT_TRUE(clear_interrupted_writes(env, &notes).ok());
    EXPECT_EQ(env.files, (std::map<std::string, std::string>{{"a.txt", "new a"},
                                                             {"b.txt", "new b"}}));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], std::string(first_renamed ? "b.txt" : "a.txt and b.txt") +
                            ": put in place now, completing what an interrupted run "
                            "wrote together");
  }
}

// A record that write_file_set() did not write, or that a rename cannot
// follow, stops the run, naming it; nothing is renamed and the record stays.
TEST(FileSetTest, ARecordItCannotFollowIsRefusedNamingIt) {
  struct Case {
    const char* name;
    std::string record;  // empty: none, a folder is in the way
    std::string message;
  } cases[] = {
      {"cut short", "bftext file set 1\na.txt.bftext-new-9-1\ta.t",
       "a.txt.bftext-set: a damaged record of files written together, so they may not "
       "belong together; remove it, then run again the verb that writes a.txt"},
      {"no rename", "bftext file set 1\n", "a.txt.bftext-set: a damaged record"},
      {"another header", "bftext file set 2\na.txt.bftext-new-9-1\ta.txt\n",
       "a.txt.bftext-set: a damaged record"},
      {"outside the folder", "bftext file set 1\n../a.txt.bftext-new-9-1\t../a.txt\n",
       "a.txt.bftext-set: a damaged record"},
      {"not a temporary file", "bftext file set 1\nb.txt\ta.txt\n",
       "a.txt.bftext-set: a damaged record"},
      {"another file's temporary", "bftext file set 1\nb.txt.bftext-new-9-2\ta.txt\n",
       "a.txt.bftext-set: a damaged record"},
      {"a folder in the way", "",
       "a.txt.bftext-new-9-1: a folder where a.txt.bftext-set expects a file to put in "
       "place as a.txt; move the folder away and run again"},
  };
  for (const Case& c : cases) {
    MemEnv env = with_set_written();
    if (c.record.empty()) {
      env.files.erase("a.txt.bftext-new-9-1");
      env.not_regular["a.txt.bftext-new-9-1"] = "a directory";
    } else {
      env.files[kRecord] = c.record;
    }
    const auto before = env.files;
    std::vector<std::string> notes;
    Status status = clear_interrupted_writes(env, &notes);
    EXPECT_EQ(status.message().rfind(c.message, 0), 0u) << c.name << "\n"
                                                        << status.message();
    EXPECT_EQ(env.files, before) << c.name;
  }
}

// A folder at a name of the tool's own files in progress is no litter of
// bftext: it is named and left, and every run goes on.
TEST(FileSetTest, AFolderAtATemporaryNameIsNamedAndLeft) {
  MemEnv env;
  env.files["part2.txt"] = "kept";
  env.files["org.txt.bftext-new-9-1"] = "litter";
  env.not_regular["part2.txt.bftext-new"] = "a directory";
  env.not_regular["org.txt.bftext-set"] = "a directory";
  std::vector<std::string> notes;
  ASSERT_TRUE(clear_interrupted_writes(env, &notes).ok());
  EXPECT_EQ(env.files.size(), 1u);
  EXPECT_EQ(env.not_regular.size(), 2u);
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "org.txt.bftext-set: a folder under a name that bftext gives its "
                       "own files in progress; it is left as it is",
                       "part2.txt.bftext-new: a folder under a name that bftext gives "
                       "its own files in progress; it is left as it is"}));
}

// With nothing to clear, a run changes nothing in the folder, so it runs in a
// read-only one.
TEST(FileSetTest, NothingToClearNeedsNoWrite) {
  MemEnv env;
  env.files["part2.txt"] = "kept";
  env.read_only_folder = true;
  std::vector<std::string> notes;
  EXPECT_TRUE(clear_interrupted_writes(env, &notes).ok());
  EXPECT_TRUE(notes.empty());
  EXPECT_EQ(env.operations, 0);
}

}  // namespace
}  // namespace bftext
