// SPDX-License-Identifier: GPL-2.0-or-later
#include "server/http_server.h"

#include <array>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

namespace server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// From the start of a request's wait to the end of its body: a keep-alive connection's idle
// time, and a slow sender's.
constexpr auto kIdleTimeout = std::chrono::seconds(120);
constexpr auto kStopGrace = std::chrono::seconds(5);  // for an answer under way at the stop
constexpr size_t kHeaderMax = 16 * 1024;
constexpr size_t kBodyCeiling = 1024 * 1024;  // beyond any route's own limit
constexpr auto kDrainTimeout = std::chrono::seconds(2);
constexpr size_t kDrainMax = 4 * 1024 * 1024;

const char kCsp[] =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob:; connect-src 'self'; object-src 'none'; base-uri 'self'; form-action 'self'; "
    "frame-ancestors 'none'";

void log_line(const std::string& method, const std::string& path, int status, double ms) {
  // One call: stdio's own lock keeps the lines whole.
  std::fprintf(stderr, "%s %s %d %.1f ms\n", method.c_str(), path.c_str(), status, ms);
}

// What a path may show in the log: printable ASCII only, the query already gone.
std::string loggable(const std::string& path) {
  std::string out;
  for (char c : path) out += (c > ' ' && c < 0x7F) ? c : '?';
  return out;
}

}  // namespace

void add_security_headers(Response& r) {
  r.headers.emplace_back("Content-Security-Policy", kCsp);
  r.headers.emplace_back("X-Content-Type-Options", "nosniff");
  r.headers.emplace_back("Referrer-Policy", "same-origin");
  r.headers.emplace_back("X-Frame-Options", "DENY");
}

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(tcp::socket socket, HttpServer& server) : stream_(std::move(socket)), server_(server) {
    beast::error_code ec;
    auto peer = stream_.socket().remote_endpoint(ec);
    if (!ec) peer_ = peer.address().to_string();
  }
  ~Connection() { server_.forget(); }

  void start() {
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->read(); });
  }

  // From another thread: close when idle.
  void stop() {
    net::post(stream_.get_executor(), [self = shared_from_this()] {
      // A request under way is finished; one whose body is still coming is not under way yet.
      if (!self->busy_ || self->reading_body_) return self->close();
      // A client that stalls in reading its answer must not hold the server's end for long.
      self->stop_timer_.expires_after(kStopGrace);
      self->stop_timer_.async_wait([weak = std::weak_ptr<Connection>(self)](beast::error_code e) {
        if (auto c = weak.lock(); c && !e) c->close();
      });
    });
  }

 private:
  void read() {
    if (server_.stopping()) return close();
    busy_ = false;
    parser_.emplace();
    parser_->header_limit(kHeaderMax);
    parser_->body_limit(kBodyCeiling);
    stream_.expires_after(kIdleTimeout);
    http::async_read_header(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, size_t) { self->on_header(ec); });
  }

  void on_header(beast::error_code ec) {
    if (ec == http::error::body_limit) return refuse_large();
    if (ec) return close();
    busy_ = true;
    started_ = std::chrono::steady_clock::now();
    auto& h = parser_->get();
    std::string target(h.target());
    path_ = target.substr(0, target.find('?'));
    method_ = std::string(h.method_string());
    size_t limit = Api::body_limit(method_, path_);
    if (parser_->content_length() && *parser_->content_length() > limit) return refuse_large();
    parser_->body_limit(limit);
    reading_body_ = true;
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code e, size_t) {
                       self->reading_body_ = false;
                       self->on_body(e);
                     });
  }

  void refuse_large() {
    busy_ = true;
    started_ = std::chrono::steady_clock::now();
    if (method_.empty() && parser_->is_header_done()) {
      std::string target(parser_->get().target());
      path_ = target.substr(0, target.find('?'));
      method_ = std::string(parser_->get().method_string());
    }
    Response r;
    r.status = 413;
    r.content_type = "application/json";
    r.body = R"({"error":"too_large","message":"送られたファイルが大きすぎます。"})";
    keep_alive_ = false;
    unread_body_ = true;
    write(std::move(r));
  }

  // After refusing a body that is still coming: the answer's end is sent, what the client still
  // sends is read and dropped a while, then the connection closes. Closed at once, the client
  // would meet a reset while it sends, before it reads the answer.
  void drain() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    stream_.expires_after(kDrainTimeout);
    stream_.async_read_some(net::buffer(drain_buf_),
                            [self = shared_from_this()](beast::error_code e, size_t n) {
                              self->drained_ += n;
                              if (e || self->drained_ > kDrainMax) return self->close();
                              self->drain();
                            });
  }

  void on_body(beast::error_code ec) {
    if (ec == http::error::body_limit) return refuse_large();
    if (ec) return close();
    auto msg = parser_->release();
    keep_alive_ = msg.keep_alive();
    auto req = std::make_shared<Request>();
    req->method = method_;
    req->path = path_;
    req->peer = peer_;
    for (const auto& f : msg) {
      std::string name(f.name_string());
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      req->headers.emplace_back(std::move(name), std::string(f.value()));
    }
    req->body = std::move(msg.body());
    if (!Api::is_api(path_)) return write(server_.site().serve(*req));
    auto routed = server_.api().route(req);
    if (auto* r = std::get_if<Response>(&routed)) return write(std::move(*r));
    // The answer comes from a worker thread; the guard keeps the loop running till then.
    auto guard = net::make_work_guard(stream_.get_executor());
    server_.workers().submit(
        std::move(std::get<Job>(routed)),
        [self = shared_from_this(), guard = std::move(guard)](Response r) mutable {
          net::post(self->stream_.get_executor(),
                    [self, r = std::move(r)]() mutable { self->write(std::move(r)); });
          guard.reset();
        });
  }

  void write(Response r) {
    add_security_headers(r);
    auto res = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(r.status), 11);
    if (!r.content_type.empty()) res->set(http::field::content_type, r.content_type);
    bool length_given = false;
    for (auto& [k, v] : r.headers) {
      if (k == "Content-Length") length_given = true;
      res->insert(k, v);
    }
    bool keep = keep_alive_ && !server_.stopping();
    res->keep_alive(keep);
    res->body() = std::move(r.body);
    if (!length_given && r.status != 304 && r.status != 204) res->prepare_payload();
    int status = r.status;
    http::async_write(stream_, *res,
                      [self = shared_from_this(), res, status, keep](beast::error_code ec, size_t) {
                        double ms = std::chrono::duration<double, std::milli>(
                                        std::chrono::steady_clock::now() - self->started_)
                                        .count();
                        log_line(self->method_, loggable(self->path_), status, ms);
                        self->method_.clear();
                        if (!ec && self->unread_body_) return self->drain();
                        if (ec || !keep) return self->close();
                        self->read();
                      });
  }

  void close() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    stream_.socket().close(ec);
  }

  beast::tcp_stream stream_;
  net::steady_timer stop_timer_{stream_.get_executor()};
  HttpServer& server_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::string peer_, method_, path_;
  std::chrono::steady_clock::time_point started_;
  bool busy_ = false;
  bool reading_body_ = false;
  bool keep_alive_ = true;
  bool unread_body_ = false;
  size_t drained_ = 0;
  std::array<char, 16 * 1024> drain_buf_;
};

HttpServer::HttpServer(const std::vector<net::io_context*>& loops, const tcp::endpoint& at,
                       const Api& api, Workers& workers, StaticSite& site)
    : loops_(loops),
      acceptor_(net::make_strand(*loops.at(0))),
      api_(api),
      workers_(workers),
      site_(site) {
  acceptor_.open(at.protocol());
  acceptor_.set_option(net::socket_base::reuse_address(true));
  acceptor_.bind(at);
  acceptor_.listen(net::socket_base::max_listen_connections);
}

void HttpServer::start() { accept(); }

void HttpServer::accept() {
  net::io_context& loop = *loops_[next_loop_++ % loops_.size()];
  acceptor_.async_accept(loop, [this](beast::error_code ec, tcp::socket socket) {
    if (ec) {
      if (!acceptor_.is_open()) return;
      return accept();
    }
    auto c = std::make_shared<Connection>(std::move(socket), *this);
    {
      std::lock_guard lock(mu_);
      open_.insert(c);
    }
    c->start();
    accept();
  });
}

void HttpServer::stop() {
  net::post(acceptor_.get_executor(), [this] {
    stopping_ = true;
    beast::error_code ec;
    acceptor_.close(ec);
    // Taken out under the lock and told outside it: the last hold on a connection may be this
    // one, and its end takes the lock to forget it.
    std::vector<std::shared_ptr<Connection>> open;
    {
      std::lock_guard lock(mu_);
      for (const auto& w : open_)
        if (auto c = w.lock()) open.push_back(std::move(c));
    }
    for (const auto& c : open) c->stop();
  });
}

void HttpServer::forget() {
  std::lock_guard lock(mu_);
  for (auto it = open_.begin(); it != open_.end();) {
    if (it->expired())
      it = open_.erase(it);
    else
      ++it;
  }
}

}  // namespace server
