/*
 * Decides whether a request is answered from its Host, its Origin and its token, in that order,
 * and names the first check that fails. token_in_query() takes the token out of a request target
 * for request_refusal() to compare with the guard's; an empty string from the latter means that
 * all three checks passed.
 */
#include "editor/request_guard.h"

namespace bftext {
namespace {

bool own_host(const RequestGuard& guard, const std::string& host) {
  const std::string port = std::to_string(guard.port);
  return host == "127.0.0.1:" + port || host == "localhost:" + port;
}

// Compares without stopping at the first difference, so that the time taken
// tells nothing of the token.
bool same_secret(const std::string& given, const std::string& token) {
  // An empty guard token matches nothing, so a RequestGuard left at its defaults refuses every
  // request. Equal sizes also keep given[i] within bounds below.
  if (given.size() != token.size() || token.empty()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < token.size(); ++i) {
    difference |= static_cast<unsigned char>(given[i] ^ token[i]);
  }
  return difference == 0;
}

}  // namespace

std::string token_in_query(const std::string& target) {
  std::size_t at = target.find('?');
  if (at == std::string::npos) return "";
  ++at;
  while (at < target.size()) {
    std::size_t end = target.find('&', at);
    if (end == std::string::npos) end = target.size();
    // Only the start of a parameter is compared, and the first match wins. In "/?token=abc", at is
    // 2 and end 11, which leaves 11 - 2 - 6 = 3 characters; they are returned without
    // percent-decoding.
    if (target.compare(at, 6, "token=") == 0) return target.substr(at + 6, end - at - 6);
    at = end + 1;
  }
  return "";
}

std::string request_refusal(const RequestGuard& guard, const std::string& host,
                            const std::string& origin, const std::string& token) {
  if (!own_host(guard, host)) {
    return "refused: the Host is not this server's loopback address";
  }
  // Browsers send no Origin with a page's own GET requests.
  if (!origin.empty() &&
      !(origin.compare(0, 7, "http://") == 0 && own_host(guard, origin.substr(7)))) {
    return "refused: a request from another site";
  }
  if (!same_secret(token, guard.token)) {
    return "refused: the address's token is missing or wrong";
  }
  return "";
}

}  // namespace bftext
