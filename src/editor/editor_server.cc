// The page's HTTP server: Boost.Beast over Asio, one thread, the loopback
// address only. Every request must carry the secret token of the printed
// address and come from the page's own host and origin; the answers come from
// editor_handlers.h.
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <csignal>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "editor/editor.h"
#include "editor/editor_handlers.h"
#include "editor/editor_page.h"
#include "editor/request_guard.h"
#include "io/open_browser.h"

namespace bftext {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// Larger than any pair file bftext reads, as JSON.
constexpr std::size_t kMaxRequestBody = 4 * 1024 * 1024;

// 128 random bits in hexadecimal.
std::string new_token() {
  // Four draws of 32 bits, each padded to eight digits, give 32 characters; without the padding a
  // small draw would shorten the token. `part` holds eight digits and the zero byte.
  std::random_device device;
  std::string token;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
    token += part;
  }
  return token;
}

// What the connections share. Sessions keep a reference to it, so it must outlive the run of its
// context. One thread runs all the callbacks, so `closing` needs no lock.
struct Server {
  Env& env;
  EditorOptions options;
  RequestGuard guard;  // the port, once bound, and the secret token
  // Declared before the acceptor, which is constructed from it; members are built in the order
  // they stand here.
  asio::io_context context;
  tcp::acceptor acceptor{context};
  bool closing = false;

  Server(Env& e, const EditorOptions& o) : env(e), options(o) {
    guard.token = new_token();
  }
};

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

Response answer(const Request& request, int status, const std::string& type,
                std::string body) {
  Response response{static_cast<http::status>(status), request.version()};
  response.set(http::field::server, "bftext");
  response.set(http::field::content_type, type);
  response.set(http::field::cache_control, "no-store");
  response.set("X-Content-Type-Options", "nosniff");
  // The page's address carries the token in its query, and this keeps the browser from passing
  // that address on as a referrer.
  response.set("Referrer-Policy", "no-referrer");
  response.set("X-Frame-Options", "DENY");
  // Script and style are inline in the page, so those two are allowed. connect-src 'self' lets the
  // script call this server's /api/ paths and no other host.
  response.set(
      "Content-Security-Policy",
      "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
      "img-src data:; connect-src 'self'; frame-ancestors 'none'");
  response.keep_alive(request.keep_alive());
  response.body() = std::move(body);
  // Sets Content-Length from the body, so it must come after the body is in place; on a connection
  // kept open the client needs it to tell where the answer ends.
  response.prepare_payload();
  return response;
}

Response refusal(const Request& request, int status, const std::string& message) {
  return answer(request, status, "text/plain; charset=utf-8", message + "\n");
}

Response json_answer(const Request& request, const EditorReply& reply) {
  return answer(request, reply.status, "application/json; charset=utf-8", reply.body);
}

Response handle(Server& server, const Request& request) {
  const std::string target(request.target());
  // Without a query find gives npos, and substr then takes the whole target.
  const std::string path = target.substr(0, target.find('?'));
  // The page's script can send the token as a header; a browser opening the printed address
  // cannot, so the query is the fallback.
  std::string given(request["X-Bftext-Token"]);
  if (given.empty()) given = token_in_query(target);
  // Asked before any path is looked at, so an unknown path and the close request need the token
  // too.
  const std::string refused =
      request_refusal(server.guard, std::string(request[http::field::host]),
                      std::string(request[http::field::origin]), given);
  if (!refused.empty()) return refusal(request, 403, refused);
  // The paths that change files or end the server answer to POST only; a GET on them falls through
  // to the 404.
  const bool post = request.method() == http::verb::post;
  const Block& block = server.options.block;
  if (path == "/" && request.method() == http::verb::get) {
    return answer(request, 200, "text/html; charset=utf-8", editor_page());
  }
  if (path == "/api/texts" && request.method() == http::verb::get) {
    return json_answer(request, list_texts(server.env, block, server.options.code_page));
  }
  if (path == "/api/save" && post) {
    return json_answer(
        request, save_texts(server.env, block, server.options.code_page, request.body()));
  }
  if (path == "/api/apply" && post) {
    return json_answer(request, apply_texts(server.env, server.options.code_page));
  }
  if (path == "/api/undo" && post) return json_answer(request, undo_change(server.env));
  if (path == "/api/close" && post) {
    // Only a mark: on_write stops the context after this answer has been written, so the page
    // still gets its reply.
    server.closing = true;
    return answer(request, 200, "application/json", "{\"closed\":true}");
  }
  return refusal(request, 404, "no such page: " + path);
}

// One connection: requests read and answered in turn until it closes.
class Session : public std::enable_shared_from_this<Session> {
 public:
  // Must be owned by a shared_ptr before read() is called, since shared_from_this needs an owner.
  // Each pending read or write holds `self`; when none is pending, the session is destroyed and
  // its socket closes.
  Session(Server& server, tcp::socket socket)
      : server_(server), stream_(std::move(socket)) {}

  void read() {
    // A Beast parser takes one message only, so each request gets a new one. buffer_ is kept, as
    // it may already hold the start of the next request.
    parser_.emplace();
    parser_->body_limit(kMaxRequestBody);
    parser_->header_limit(64 * 1024);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code error, std::size_t) {
                       self->on_read(error);
                     });
  }

 private:
  void on_read(beast::error_code error) {
    if (error == http::error::body_limit) {
      // The request never arrived whole, so the answer is built from an empty one, marked HTTP/1.1
      // (11). Turning keep_alive off makes on_write end the connection, since the unread rest of
      // the body would otherwise be taken for the next request.
      Request request;
      request.version(11);
      request.keep_alive(false);
      write(refusal(request, 413, "refused: the request is larger than 4 MiB"));
      return;
    }
    if (error) return;  // closed, or not HTTP: the connection ends
    // handle runs to its end before another callback gets a turn, so two saves from the page
    // cannot overlap.
    write(handle(server_, parser_->get()));
  }

  void write(Response response) {
    // async_write refers to the message until it completes, so a local would be gone too early;
    // on_write also asks it about keep_alive.
    response_ = std::make_shared<Response>(std::move(response));
    http::async_write(stream_, *response_,
                      [self = shared_from_this()](beast::error_code error, std::size_t) {
                        self->on_write(error);
                      });
  }

  void on_write(beast::error_code error) {
    // Tested before the error, so the server stops even if the page went away before its answer
    // was written.
    if (server_.closing) {
      server_.context.stop();
      return;
    }
    if (error || !response_->keep_alive()) {
      beast::error_code ignored;
      // Tells the client that no more will come. No new read is started, which lets go of the
      // session.
      stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
      return;
    }
    read();
  }

  Server& server_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  boost::optional<http::request_parser<http::string_body>> parser_;
  std::shared_ptr<Response> response_;
};

void accept(Server& server) {
  server.acceptor.async_accept([&server](beast::error_code error, tcp::socket socket) {
    if (!error) std::make_shared<Session>(server, std::move(socket))->read();
    // Asks for the next connection whether or not this one failed, so the context has work until
    // it is stopped.
    accept(server);
  });
}

}  // namespace

Status serve_editor(Env& env, const EditorOptions& options, std::ostream& out,
                    std::ostream& err) {
  Server server(env, options);
  tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"),
                         static_cast<unsigned short>(options.port));
  beast::error_code error;
  server.acceptor.open(endpoint.protocol(), error);
  // Each step runs only if the one before it worked, so `error` keeps the first failure.
  if (!error) server.acceptor.bind(endpoint, error);
  if (!error) server.acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (error) {
    return Status::error("cannot serve on 127.0.0.1:" + std::to_string(options.port) +
                         ": " + error.message());
  }
  // Read back from the socket, because with port 0 the system picks the number. The guard needs it
  // before the first request is handled.
  server.guard.port = server.acceptor.local_endpoint().port();
  const std::string address = "http://127.0.0.1:" + std::to_string(server.guard.port) +
                              "/?token=" + server.guard.token;
  // endl flushes, so a program reading the address through a pipe gets it before run() blocks.
  out << address << std::endl;
  err << "bftext: the page of " << options.block.pair_file
      << " is served at the address above; its Close button or Ctrl+C ends it\n";
  if (options.open_browser) {
    // The socket is already listening, so a quick browser waits in its queue until run() starts. A
    // browser that does not open is only reported, and the page is served all the same.
    Status opened = open_in_browser(address);
    if (!opened.ok())
      err << "bftext: " << opened.message() << "; open the address yourself\n";
  }
  asio::signal_set signals(server.context, SIGINT, SIGTERM);
  // Asio calls this from run() as an ordinary callback, not inside the signal handler itself.
  signals.async_wait([&server](beast::error_code, int) { server.context.stop(); });
  accept(server);
  // Blocks until the Close button or a signal stops the context; both ways count as success.
  server.context.run();
  err << "bftext: the page is closed\n";
  return Status();
}

}  // namespace bftext
