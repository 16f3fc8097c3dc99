// Opening an address in the user's default web browser.
#ifndef BFTEXT_PLATFORM_OPEN_BROWSER_H_
#define BFTEXT_PLATFORM_OPEN_BROWSER_H_

#include <string>

#include "platform/status.h"

namespace bftext {

// Asks the desktop to open `url` in the default browser (xdg-open on Linux,
// the shell's handler on Windows) without waiting for it. Fails when the
// handler cannot be started.
Status open_in_browser(const std::string& url);

}  // namespace bftext

#endif  // BFTEXT_PLATFORM_OPEN_BROWSER_H_
