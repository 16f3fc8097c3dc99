#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/open_browser.h"

namespace bftext {

Status open_in_browser(const std::string& url) {
  // The address is ASCII: the loopback address, a port and a token.
  HINSTANCE result =
      ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  if (reinterpret_cast<INT_PTR>(result) <= 32) {
    return Status::error("cannot open the default browser (error " +
                         std::to_string(reinterpret_cast<INT_PTR>(result)) + ")");
  }
  return Status();
}

}  // namespace bftext
