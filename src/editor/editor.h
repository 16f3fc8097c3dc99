// `bftext edit`: the translator's page for one block's pair file, served on
// the loopback address until the page's Close button or Ctrl+C.
#ifndef BFTEXT_EDITOR_EDITOR_H_
#define BFTEXT_EDITOR_EDITOR_H_

#include <ostream>

#include "game/block_table.h"
#include "platform/env.h"
#include "platform/status.h"

namespace bftext {

struct EditorOptions {
  Block block = kBlock2;
  int code_page = 0;         // the chosen one; 0 for the default
  int port = 0;              // 0 for a free one
  bool open_browser = true;  // else the address is only printed
};

// Serves the page on 127.0.0.1, prints its address (with the secret token
// every request must carry) as the first line of `out`, opens it in the
// default browser when asked, and returns once the page's Close button or
// Ctrl+C ends it. Fails when the port cannot be had, or, in a build without
// the server, at once with a message that says so.
Status serve_editor(Env& env, const EditorOptions& options, std::ostream& out,
                    std::ostream& err);

}  // namespace bftext

#endif  // BFTEXT_EDITOR_EDITOR_H_
