// Which requests the page's server answers: those for its own loopback
// address and port, from its own page or no page, with the secret token.
#ifndef BFTEXT_EDITOR_REQUEST_GUARD_H_
#define BFTEXT_EDITOR_REQUEST_GUARD_H_

#include <string>

namespace bftext {

struct RequestGuard {
  unsigned short port = 0;
  std::string token;  // the secret of the printed address
};

// The token given in `target`'s query (token=...), or "".
std::string token_in_query(const std::string& target);

// Why a request with these headers and token must be refused, or "" when it
// may be served. A Host other than 127.0.0.1:PORT or localhost:PORT (a name
// rebound to the loopback address), an Origin other than the page's own, and
// a missing or wrong token are refused.
std::string request_refusal(const RequestGuard& guard, const std::string& host,
                            const std::string& origin, const std::string& token);

}  // namespace bftext

#endif  // BFTEXT_EDITOR_REQUEST_GUARD_H_
