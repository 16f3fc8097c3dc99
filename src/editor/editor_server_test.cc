// What the page's server does before it serves; the serving itself is tried
// by the browser and attack tests, which start the program.
#include <gtest/gtest.h>

#include <sstream>

#include "editor/editor.h"
#include "testing/mem_env.h"

namespace bftext {
namespace {

TEST(EditorServerTest, RefusesToStartWithoutThePairFileAndSaysWhatToRun) {
  MemEnv env;
  EditorOptions options;
  options.open_browser = false;
  std::ostringstream out, err;
  Status status = serve_editor(env, options, out, err);
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.message(),
            "part2.txt: not found; run 'bftext format --block 2' first");
  EXPECT_EQ(out.str(), "");  // no address: nothing is served
}

}  // namespace
}  // namespace bftext
