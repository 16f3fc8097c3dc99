// The page's HTTP server: Boost.Beast over Asio, one thread, the loopback
// address only. Every request must carry the secret token of the printed
// address and come from the page's own host and origin; the answers come from
// editor_handlers.h.
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <list>
#include <memory>
#include <random>
#include <string>

#include "editor/editor.h"
#include "editor/editor_handlers.h"
#include "editor/editor_page.h"
#include "editor/request_guard.h"
#include "platform/open_browser.h"
#include "platform/release_memory.h"
#include "translation_files/slot_list.h"

namespace bftext {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// Larger than any pair file bftext reads, as JSON; the other requests carry
// at most an empty object.
constexpr std::size_t kMaxRequestBody = 4 * 1024 * 1024;
constexpr std::size_t kMaxSmallBody = 1024;
// Enough for a browser's few connections and a second tab; more are
// refused by dropping the oldest idle one.
constexpr std::size_t kMaxConnections = 32;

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

class Session;

struct Server {
  Env& env;
  EditorOptions options;
  RequestGuard guard;  // the port, once bound, and the secret token
  // Before the context, whose handlers end the sessions when it goes.
  std::list<Session*> sessions;  // the open connections, oldest first
  asio::io_context context;
  tcp::acceptor acceptor{context};
  asio::steady_timer accept_pause{context};
  bool closing = false;

  Server(Env& e, const EditorOptions& o) : env(e), options(o) {
    guard.token = new_token();
  }
};

// The body grows as its bytes arrive (a string body would reserve what the
// request announces, before it is sent).
using Request = http::request<http::dynamic_body>;
using Header = http::request_header<>;
using Response = http::response<http::string_body>;

Response answer(unsigned version, bool keep_alive, int status, const std::string& type,
                std::string body) {
  Response response{static_cast<http::status>(status), version};
  response.set(http::field::server, "bftext");
  response.set(http::field::content_type, type);
  response.set(http::field::cache_control, "no-store");
  response.set("X-Content-Type-Options", "nosniff");
  response.set("Referrer-Policy", "no-referrer");
  response.set("X-Frame-Options", "DENY");
  response.set(
      "Content-Security-Policy",
      "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
      "img-src data:; connect-src 'self'; frame-ancestors 'none'");
  response.keep_alive(keep_alive);
  response.body() = std::move(body);
  response.prepare_payload();
  return response;
}

// A refused request closes its connection: what follows it on the
// connection need not be read.
Response refusal(unsigned version, int status, const std::string& message) {
  return answer(version, false, status, "text/plain; charset=utf-8", message + "\n");
}

Response json_answer(const Request& request, const EditorReply& reply) {
  return answer(request.version(), request.keep_alive(), reply.status,
                "application/json; charset=utf-8", reply.body);
}

std::string path_of(const Header& header) {
  const std::string target(header.target());
  return target.substr(0, target.find('?'));
}

struct Refusal {
  int status = 0;  // 0 when the request may go on
  std::string message;
};

// Why a request must be refused on its request line and headers alone
// (`declared` is its Content-Length, if any); else the largest body its
// address takes, in `*body_limit`.
Refusal header_refusal(const Server& server, const Header& header,
                       const boost::optional<std::uint64_t>& declared,
                       std::size_t* body_limit) {
  std::string given(header["X-Bftext-Token"]);
  if (given.empty()) given = token_in_query(std::string(header.target()));
  const std::string refused =
      request_refusal(server.guard, std::string(header[http::field::host]),
                      std::string(header[http::field::origin]), given);
  if (!refused.empty()) return {403, refused};
  const std::string path = path_of(header);
  const bool get = header.method() == http::verb::get;
  const bool post = header.method() == http::verb::post;
  if ((get && (path == "/" || path == "/api/texts" || path == "/api/status")) ||
      (post && (path == "/api/apply" || path == "/api/undo" || path == "/api/close"))) {
    *body_limit = kMaxSmallBody;
  } else if (post && path == "/api/save") {
    *body_limit = kMaxRequestBody;
  } else {
    return {404, "no such page: " + path};
  }
  if (declared && *declared > *body_limit) {
    return {413, "refused: the request is larger than this address takes"};
  }
  return {};
}

Response handle(Server& server, const Request& request) {
  const std::string path = path_of(request);
  const Block& block = server.options.block;
  const int code_page = server.options.code_page;
  if (path == "/") {
    return answer(request.version(), request.keep_alive(), 200,
                  "text/html; charset=utf-8", editor_page());
  }
  if (path == "/api/texts")
    return json_answer(request, list_texts(server.env, block, code_page));
  if (path == "/api/status")
    return json_answer(request, folder_state(server.env, code_page));
  if (path == "/api/save") {
    return json_answer(request,
                       save_texts(server.env, block, code_page,
                                  beast::buffers_to_string(request.body().data())));
  }
  if (path == "/api/apply") {
    return json_answer(request,
                       apply_texts(server.env, block, code_page,
                                   beast::buffers_to_string(request.body().data())));
  }
  if (path == "/api/undo") return json_answer(request, undo_change(server.env));
  server.closing = true;  // "/api/close", the one address left
  return answer(request.version(), false, 200, "application/json", "{\"closed\":true}");
}

// How long a connection may take over each step before it is dropped, so
// that no local process can hold the one thread or a connection for long.
constexpr auto kIdleTime = std::chrono::seconds(30);   // before a request begins
constexpr auto kHeaderTime = std::chrono::seconds(5);  // its request line and headers
constexpr auto kBodyTime = std::chrono::seconds(10);   // its body
constexpr auto kWriteTime = std::chrono::seconds(20);  // the answer
constexpr auto kAcceptPause = std::chrono::milliseconds(100);
// When descriptors run out, this many connections are given up: one for the
// connection waiting, the others for the files its request opens.
constexpr int kDropsWhenStarved = 4;

// One connection: requests read and answered in turn until it closes. The
// request line and headers are checked before any body is read.
class Session : public std::enable_shared_from_this<Session> {
 public:
  enum class Step { kIdle, kReading, kAnswering };

  Session(Server& server, tcp::socket socket)
      : server_(server), stream_(std::move(socket)) {}
  ~Session() {
    forget();
    // What the connection held is freed first, so that it is given back too.
    parser_.reset();
    buffer_ = beast::flat_buffer();
    response_.reset();
    release_free_memory();
  }

  void start() {
    server_.sessions.push_back(this);
    wait_for_request();
  }

  Step step() const { return step_; }

  // Closes the connection at once; its pending operations end, and with
  // them the session.
  void drop() {
    forget();
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

 private:
  void forget() { server_.sessions.remove(this); }

  void wait_for_request() {
    step_ = Step::kIdle;
    if (buffer_.size() > 0) {
      read_header();
      return;
    }
    stream_.expires_after(kIdleTime);
    stream_.async_read_some(
        buffer_.prepare(4096),
        [self = shared_from_this()](beast::error_code error, std::size_t size) {
          self->buffer_.commit(size);
          if (!error) self->read_header();
        });
  }

  void read_header() {
    step_ = Step::kReading;
    parser_.emplace();
    parser_->header_limit(16 * 1024);
    parser_->body_limit(kMaxRequestBody);
    stream_.expires_after(kHeaderTime);
    http::async_read_header(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code error, std::size_t) {
          self->on_header(error);
        });
  }

  void on_header(beast::error_code error) {
    if (error) return;  // timed out, closed, or not HTTP: the connection ends
    const auto& header = parser_->get();
    std::size_t body_limit = 0;
    const Refusal refused =
        header_refusal(server_, header, parser_->content_length(), &body_limit);
    if (refused.status != 0) {
      write(refusal(header.version(), refused.status, refused.message));
      return;
    }
    parser_->body_limit(body_limit);
    stream_.expires_after(kBodyTime);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code error, std::size_t) {
                       self->on_body(error);
                     });
  }

  void on_body(beast::error_code error) {
    if (error == http::error::body_limit) {
      write(refusal(11, 413, "refused: the request is larger than this address takes"));
      return;
    }
    if (error) return;
    write(handle(server_, parser_->get()));
  }

  void write(Response response) {
    step_ = Step::kAnswering;
    parser_.reset();
    buffer_.shrink_to_fit();
    response_ = std::make_shared<Response>(std::move(response));
    stream_.expires_after(kWriteTime);
    http::async_write(stream_, *response_,
                      [self = shared_from_this()](beast::error_code error, std::size_t) {
                        self->on_write(error);
                      });
  }

  void on_write(beast::error_code error) {
    if (server_.closing) {
      server_.context.stop();
      return;
    }
    const bool keep = !error && response_->keep_alive();
    response_.reset();
    if (!keep) {
      drop();
      return;
    }
    wait_for_request();
  }

  Server& server_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  boost::optional<http::request_parser<http::dynamic_body>> parser_;
  std::shared_ptr<Response> response_;
  Step step_ = Step::kIdle;
};

// Drops the connection that waits longest for a request, else the oldest
// one still sending its request; false when every one is being answered.
bool drop_oldest(Server& server) {
  for (Session::Step step : {Session::Step::kIdle, Session::Step::kReading}) {
    for (Session* session : server.sessions) {
      if (session->step() == step) {
        session->drop();
        return true;
      }
    }
  }
  return false;
}

void accept(Server& server) {
  server.acceptor.async_accept([&server](beast::error_code error, tcp::socket socket) {
    if (error == asio::error::operation_aborted) return;
    if (error) {
      // Most likely the descriptors are used up: the waiting connection stays
      // queued, so accepting at once would fail again and again. Connections
      // are given up for it, or, with none to give up, accepting pauses.
      bool dropped = false;
      for (int i = 0; i < kDropsWhenStarved; ++i)
        dropped = drop_oldest(server) || dropped;
      if (dropped) {
        accept(server);
        return;
      }
      server.accept_pause.expires_after(kAcceptPause);
      server.accept_pause.async_wait([&server](beast::error_code waited) {
        if (!waited) accept(server);
      });
      return;
    }
    if (server.sessions.size() < kMaxConnections || drop_oldest(server)) {
      std::make_shared<Session>(server, std::move(socket))->start();
    }
    accept(server);
  });
}

}  // namespace

Status serve_editor(Env& env, const EditorOptions& options, std::ostream& out,
                    std::ostream& err) {
  // Refused at once, with the next step, rather than serving a page that
  // can only say "not found".
  SlotList list;
  Status readable = read_slot_list(env, options.block, &list);
  if (!readable.ok()) return readable;
  Server server(env, options);
  tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"),
                         static_cast<unsigned short>(options.port));
  beast::error_code error;
  server.acceptor.open(endpoint.protocol(), error);
  if (!error) server.acceptor.bind(endpoint, error);
  if (!error) server.acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (error) {
    return Status::error("cannot serve on 127.0.0.1:" + std::to_string(options.port) +
                         ": " + error.message());
  }
  server.guard.port = server.acceptor.local_endpoint().port();
  const std::string address = "http://127.0.0.1:" + std::to_string(server.guard.port) +
                              "/?token=" + server.guard.token;
  out << address << std::endl;
  err << "bftext: the page of " << options.block.pair_file
      << " is served at the address above; its Close button or Ctrl+C ends it\n";
  if (options.open_browser) {
    Status opened = open_in_browser(address);
    if (!opened.ok())
      err << "bftext: " << opened.message() << "; open the address yourself\n";
  }
  asio::signal_set signals(server.context, SIGINT, SIGTERM);
  signals.async_wait([&server](beast::error_code, int) { server.context.stop(); });
  accept(server);
  server.context.run();
  err << "bftext: the page is closed\n";
  return Status();
}

}  // namespace bftext
