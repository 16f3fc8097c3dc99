#include "platform/console_window.h"

#include <gtest/gtest.h>

#include "testing/mem_env.h"

namespace bftext {
namespace {

// Explorer's double-click gives the program a console no other process shares.
TEST(ConsoleWindowTest, AWindowOfItsOwnIsAConsoleOfOneProcessOnTheStreams) {
  const struct {
    const char* name;
    unsigned long processes;
    bool streams_on_console;
    bool under_wine;
    bool own;
  } cases[] = {
      {"double-clicked in Explorer", 1, true, false, true},
      {"from a Command Prompt", 2, true, false, false},
      {"from a batch file in a Command Prompt", 3, true, false, false},
      {"a console of its own, output redirected", 1, false, false, false},
      {"no console at all", 0, false, false, false},
      {"from a terminal under Wine", 1, true, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_console_of_its_own(c.processes, c.streams_on_console, c.under_wine),
              c.own)
        << c.name;
  }
}

TEST(ConsoleWindowTest, ShowsTheResultAndWaitsOnlyInAWindowOfItsOwn) {
  for (bool own : {true, false}) {
    MemEnv env;
    env.own_console = own;
    const WindowEnding ending = own_window_ending(env, "Installed.");
    EXPECT_EQ(ending.text, own ? "\nInstalled.\n" : "");
    EXPECT_EQ(ending.wait, own);
    EXPECT_EQ(env.key_waits, 0);  // the front end waits, once it has said the text
  }
}

}  // namespace
}  // namespace bftext
