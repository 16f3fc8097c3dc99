#include "io/console_window.h"

#include <gtest/gtest.h>

#include <sstream>

#include "io/mem_env.h"

namespace bftext {
namespace {

TEST(ConsoleWindowTest, ShowsTheResultAndWaitsOnlyInAWindowOfItsOwn) {
  for (bool own : {true, false}) {
    MemEnv env;
    env.own_console = own;
    std::ostringstream out;
    EXPECT_EQ(show_result_in_own_window(env, out, "Installed."), own);
    EXPECT_EQ(out.str(), own ? "\nInstalled.\n" : "");
    EXPECT_EQ(env.key_waits, own ? 1 : 0);
    EXPECT_EQ(env.prompts, own ? kCloseWindowPrompt : "");
  }
}

}  // namespace
}  // namespace bftext
