#include "cli/bftext.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "cli/verb_table.h"
#include "io/mem_env.h"

namespace bftext {
namespace {

// Each verb runs its own handler on the block given, else its default block:
// in an empty folder, what it says names the file it looked for first. Nothing
// is written.
TEST(BftextTest, EachVerbRunsItsOwnHandlerOnItsBlock) {
  struct Case {
    std::vector<std::string> args;
    int exit_status;
    std::string said;  // the first line of standard output and error together
  } cases[] = {
      {{"extract"},
       kExitProblem,
       "bftext: loc_UK_cmn.bf: not found; copy the game's loc_UK_cmn.bf into this "
       "folder first"},
      {{"format"},
       kExitProblem,
       "bftext: org.txt: not found; run 'bftext extract' first"},
      {{"format", "--block", "2"},
       kExitProblem,
       "bftext: org2.txt: not found; run 'bftext extract' first"},
      {{"export"},
       kExitProblem,
       "bftext: part2.txt: not found; run 'bftext format --block 2' first"},
      {{"export", "--block", "1"},
       kExitProblem,
       "bftext: part1.txt: not found; run 'bftext format --block 1' first"},
      {{"import", "--block", "1"},
       kExitProblem,
       "bftext: part1.txt: not found; run 'bftext format --block 1' first"},
      {{"import"},
       kExitProblem,
       "bftext: part2.txt: not found; run 'bftext format --block 2' first"},
      {{"check"},
       kExitProblem,
       "bftext: part2.txt: not found; run 'bftext format --block 2' first"},
      {{"check", "--block", "1"},
       kExitProblem,
       "bftext: part1.txt: not found; run 'bftext format --block 1' first"},
      {{"apply"},
       kExitProblem,
       "bftext: loc_UK_cmn.bf: not found; copy the game's loc_UK_cmn.bf into this "
       "folder first"},
      {{"status"}, kExitOk, "block 1: nothing to write back"},
      {{"unformat"},
       kExitProblem,
       "bftext: part2.txt: not found; run 'bftext format --block 2' first"},
      {{"unformat", "--block", "1"},
       kExitProblem,
       "bftext: part1.txt: not found; run 'bftext format --block 1' first"},
      {{"reinsert"},
       kExitProblem,
       "bftext: unformated01.txt: not found; run 'bftext unformat --block 1' first"},
      {{"undo"},
       kExitProblem,
       "bftext: loc_UK_cmn.bf.bftext-undo: there is nothing to undo: no reinsertion "
       "was made here"},
      {{"restore"},
       kExitProblem,
       "bftext: loc_UK_cmn.bf.bftext-original: there is nothing to restore: no "
       "reinsertion was made here"},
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
    EXPECT_EQ(said.substr(0, said.find('\n')), c.said) << said;
    EXPECT_TRUE(env.files.empty());
  }
  EXPECT_TRUE(untried.empty()) << "a verb with no case here: " << *untried.begin();
}

}  // namespace
}  // namespace bftext
