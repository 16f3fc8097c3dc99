#include "cli/bftext.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "cli/verb_table.h"
#include "game/block_table.h"
#include "platform/console_window.h"
#include "sample/sample_data.h"
#include "testing/mem_env.h"

namespace bftext {
namespace {

// Each verb runs its own handler on the block given, else its default block:
// in an empty folder, what it says first names the file it looked for. Nothing
// is written.
TEST(BftextTest, EachVerbRunsItsOwnHandlerOnItsBlock) {
  const std::string not_found = ": not found; run 'bftext ";
  struct Case {
    std::vector<std::string> args;
    int exit_status;
    std::string said;  // how standard output and error together begin
  } cases[] = {
      {{"extract"}, kExitProblem, "bftext: loc_UK_cmn.bf: not found; copy the game's"},
      {{"format"}, kExitProblem, "bftext: org.txt" + not_found + "extract' first\n"},
      {{"format", "--block", "2"}, kExitProblem, "bftext: org2.txt" + not_found},
      {{"export"}, kExitProblem, "bftext: part2.txt" + not_found + "format --block 2'"},
      {{"export", "--block", "1"}, kExitProblem, "bftext: part1.txt" + not_found},
      {{"import"}, kExitProblem, "bftext: part2.txt" + not_found},
      {{"import", "--block", "1"}, kExitProblem, "bftext: part1.txt" + not_found},
      {{"check"}, kExitProblem, "bftext: part2.txt" + not_found},
      {{"check", "--block", "1"}, kExitProblem, "bftext: part1.txt" + not_found},
      {{"unformat"}, kExitProblem, "bftext: part2.txt" + not_found},
      {{"unformat", "--block", "1"}, kExitProblem, "bftext: part1.txt" + not_found},
      {{"apply"}, kExitProblem, "bftext: loc_UK_cmn.bf: not found; copy the game's"},
      {{"status"}, kExitOk, "block 1: nothing to write back\n"},
      {{"reinsert"}, kExitProblem, "bftext: unformated01.txt" + not_found + "unformat"},
      {{"undo"},
       kExitProblem,
       "bftext: loc_UK_cmn.bf.bftext-undo: there is nothing to undo"},
      {{"restore"},
       kExitProblem,
       "bftext: loc_UK_cmn.bf.bftext-original: there is nothing to restore"},
      {{"package"},
       kExitProblem,
       "bftext: loc_UK_cmn.bf: not found; nothing was written"},
  };
  // edit serves its page until it is closed; the editor's tests run it.
  std::set<std::string> untried;
  for (const VerbInfo& verb : verbs()) untried.insert(verb.name);
  untried.erase("edit");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args.back() : ""));
    untried.erase(c.args[0]);
    MemEnv env;
    std::ostringstream out, err;
    EXPECT_EQ(run_bftext(env, c.args, out, err), c.exit_status);
    std::string said = out.str() + err.str();
    EXPECT_EQ(said.rfind(c.said, 0), 0u) << said;
    EXPECT_TRUE(env.files.empty());
  }
  EXPECT_TRUE(untried.empty()) << "a verb with no case here: " << *untried.begin();
}

// A given code page is remembered once the verb has done its work; a verb
// that refuses leaves the record as it was.
TEST(BftextTest, ARefusalLeavesTheRememberedCodePage) {
  MemEnv env;
  env.files[kDataFile] = make_sample_data(5, kSampleDataSize);
  std::ostringstream out, err;
  ASSERT_EQ(run_bftext(env, {"extract"}, out, err), kExitOk) << err.str();
  ASSERT_EQ(run_bftext(env, {"format", "--block", "2"}, out, err), kExitOk);
  ASSERT_EQ(run_bftext(env, {"export", "--codepage", "1251"}, out, err), kExitOk);
  EXPECT_EQ(env.files["loc_UK_cmn.bf.bftext-codepage"], "1251\n");
  // The PO file was made for 1251: an import in 1250 is refused.
  EXPECT_EQ(run_bftext(env, {"import", "--codepage", "1250"}, out, err), kExitProblem);
  EXPECT_EQ(env.files["loc_UK_cmn.bf.bftext-codepage"], "1251\n") << err.str();
  ASSERT_EQ(run_bftext(env, {"check", "--codepage", "1250"}, out, err), kExitOk);
  EXPECT_EQ(env.files["loc_UK_cmn.bf.bftext-codepage"], "1250\n");
}

// Double-clicked, bftext says its result in plain words and waits for a key;
// from a Command Prompt or a script it says and waits for nothing more.
TEST(BftextTest, InAWindowOfItsOwnItSaysTheResultAndWaits) {
  const struct {
    std::vector<std::string> args;
    int exit_status;
    const char* result;
  } cases[] = {
      {{},
       kExitUsage,
       "bftext is run from a Command Prompt: open one in the game folder"},
      {{"status"}, kExitOk, "Done."},
      {{"restore"}, kExitProblem, "Nothing was done: see why above."},
  };
  for (const auto& c : cases) {
    for (bool own : {false, true}) {
      SCOPED_TRACE((c.args.empty() ? "no verb" : c.args[0]) +
                   (own ? ", double-clicked" : ""));
      MemEnv env;
      env.own_console = own;
      std::ostringstream out, err;
      EXPECT_EQ(run_bftext(env, c.args, out, err), c.exit_status);
      EXPECT_EQ(env.key_waits, own ? 1 : 0);
      EXPECT_EQ(env.prompts, own ? kCloseWindowPrompt : "");
      EXPECT_EQ(out.str().find(c.result) != std::string::npos, own) << out.str();
    }
  }
}

// A code page given to a verb that then finds errors is remembered all the
// same (a first check nearly always finds some); a default never is.
TEST(BftextTest, AGivenCodePageIsRememberedErrorsFoundOrNot) {
  MemEnv env;
  env.files[kDataFile] = make_sample_data(5, kSampleDataSize);
  std::ostringstream out, err;
  ASSERT_EQ(run_bftext(env, {"extract"}, out, err), kExitOk) << err.str();
  ASSERT_EQ(run_bftext(env, {"format", "--block", "2"}, out, err), kExitOk);
  ASSERT_EQ(run_bftext(env, {"export"}, out, err), kExitOk) << err.str();
  EXPECT_EQ(env.files.count("loc_UK_cmn.bf.bftext-codepage"), 0u) << err.str();
  std::string& pair_file = env.files["part2.txt"];
  const std::size_t first_line_end = pair_file.find("\r\n", 2);
  pair_file.insert(pair_file.find("\r\n", first_line_end + 2),
                   std::string(300, '\xC6'));  // far too long for its slot
  for (const char* verb : {"check", "apply"}) {
    env.files.erase("loc_UK_cmn.bf.bftext-codepage");
    EXPECT_EQ(run_bftext(env, {verb, "--codepage", "1251"}, out, err), kExitProblem);
    EXPECT_EQ(env.files["loc_UK_cmn.bf.bftext-codepage"], "1251\n") << verb;
  }
  out.str("");
  ASSERT_EQ(run_bftext(env, {"status"}, out, err), kExitOk);
  EXPECT_NE(out.str().find("code page: 1251 (Windows-1251)"), std::string::npos)
      << out.str();
}

// Import names the translations it empties, and takes a template only with
// --allow-empty.
TEST(BftextTest, ImportNamesWhatItEmpties) {
  MemEnv env;
  env.files[kDataFile] = make_sample_data(5, kSampleDataSize);
  env.files["part2.txt"] = "One\r\nUn\r\nTwo\r\nDeux\r\n";
  env.files["char_num2.txt"] = "5\r\n" + std::to_string(key_num2 - 5);
  std::ostringstream out, err;
  ASSERT_EQ(run_bftext(env, {"export", "--template", "--codepage", "1252"}, out, err),
            kExitOk)
      << err.str();
  EXPECT_EQ(run_bftext(env, {"import", "part2.pot"}, out, err), kExitProblem);
  EXPECT_NE(err.str().find("bftext: part2.pot: every translation in it is empty (a "
                           "template?); it would empty 2 translations of part2.txt"),
            std::string::npos)
      << err.str();
  out.str("");
  ASSERT_EQ(run_bftext(env, {"import", "--allow-empty", "part2.pot"}, out, err), kExitOk)
      << err.str();
  EXPECT_NE(out.str().find("\npart2.txt: 2 translations emptied, as the file has them "
                           "empty: 1@0 2@5\n"),
            std::string::npos)
      << out.str();
  EXPECT_EQ(env.files["part2.txt"], "One\r\n\r\nTwo\r\n\r\n");
}

}  // namespace
}  // namespace bftext
