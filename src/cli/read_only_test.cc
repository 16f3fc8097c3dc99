// The verbs that only read, in a folder where nothing may be created, renamed
// or removed and on inputs that may only be read (copied from a disc): they
// run, and change nothing. A writing verb reads all the same and is refused
// only where it writes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/bftext.h"
#include "game/block_table.h"
#include "sample/sample_data.h"
#include "testing/byte_assertions.h"
#include "testing/mem_env.h"

namespace bftext {
namespace {

int run(MemEnv& env, const std::vector<std::string>& args, std::string* out,
        std::string* err) {
  std::ostringstream o, e;
  int status = run_bftext(env, args, o, e);
  *out = o.str();
  *err = e.str();
  return status;
}

MemEnv read_only_cycle() {
  MemEnv env;
  env.files[kDataFile] = make_sample_data(37, kSampleDataSize);
  std::string out, err;
  for (std::vector<std::string> args : {std::vector<std::string>{"extract"},
                                        {"format"},
                                        {"format", "--block", "2"},
                                        {"export"}}) {
    EXPECT_EQ(run(env, args, &out, &err), 0) << err;
  }
  for (const auto& file : env.files) env.read_only.insert(file.first);
  env.read_only_folder = true;
  return env;
}

TEST(ReadOnlyTest, ReadingVerbsRunAndChangeNothing) {
  const MemEnv base = read_only_cycle();
  const std::vector<std::string> verbs[] = {
      {"check"}, {"check", "--block", "1"}, {"status"}, {"status", "--json"}};
  for (const std::vector<std::string>& args : verbs) {
    MemEnv env = base;
    std::string out, err;
    EXPECT_EQ(run(env, args, &out, &err), 0) << args[0] << ": " << err;
    EXPECT_EQ(err, "") << args[0];
    EXPECT_NE(out, "") << args[0];
    for (std::size_t i = base.log.size(); i < env.log.size(); ++i) {
      EXPECT_EQ(env.log[i].rfind("close ", 0), 0u) << args[0] << ": " << env.log[i];
    }
    EXPECT_EQ(env.files, base.files) << args[0];
  }
}

TEST(ReadOnlyTest, WritingVerbsAreRefusedWhereTheyWriteOnly) {
  const MemEnv base = read_only_cycle();
  const std::vector<std::string> verbs[] = {
      {"extract"}, {"format", "--block", "2"}, {"export", "--force"}, {"unformat"}};
  for (const std::vector<std::string>& args : verbs) {
    MemEnv env = base;
    std::string out, err;
    EXPECT_EQ(run(env, args, &out, &err), 1) << args[0];
    EXPECT_LACKS(err, "cannot open for reading");
    EXPECT_HAS(err, ".bftext-new-4242-");
    EXPECT_HAS(err, ": cannot create: Permission denied");
    EXPECT_EQ(env.files, base.files) << args[0];
  }
}

// A folder at a name of the tool's files in progress is named, and stops no verb.
TEST(ReadOnlyTest, AFolderAtATemporaryNameStopsNoVerb) {
  MemEnv env = read_only_cycle();
  env.not_regular["part2.txt.bftext-new"] = "a directory";
  for (const char* verb : {"status", "check"}) {
    std::string out, err;
    EXPECT_EQ(run(env, {verb}, &out, &err), 0) << err;
    EXPECT_EQ(err,
              "bftext: part2.txt.bftext-new: a folder under a name that bftext gives its "
              "own files in progress; it is left as it is\n");
  }
  env.read_only_folder = false;
  env.read_only.clear();
  std::string out, err;
  EXPECT_EQ(run(env, {"format", "--block", "2"}, &out, &err), 0) << err;
  EXPECT_TRUE(env.is_folder("part2.txt.bftext-new"));
}

}  // namespace
}  // namespace bftext
