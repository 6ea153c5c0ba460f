// SPDX-License-Identifier: GPL-2.0-or-later
// HTTP/1.1 on Boost.Beast: keep-alive connections, the API's jobs handed to the workers, the
// site's files, one log line per request, and a stop that finishes the requests under way.
#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "server/api.h"
#include "server/static_site.h"
#include "server/workers.h"

namespace server {

class Connection;

class HttpServer {
 public:
  // One loop per thread, each with its own connections: loops that share nothing need no locks.
  // The first takes the new connections.
  HttpServer(const std::vector<boost::asio::io_context*>& loops,
             const boost::asio::ip::tcp::endpoint& at, const Api& api, Workers& workers,
             StaticSite& site);
  boost::asio::ip::tcp::endpoint local() const { return acceptor_.local_endpoint(); }
  void start();
  // No new connections; idle ones close, busy ones after their answer.
  void stop();

  const Api& api() const { return api_; }
  Workers& workers() { return workers_; }
  StaticSite& site() { return site_; }
  bool stopping() const { return stopping_; }
  void forget();

 private:
  void accept();

  std::vector<boost::asio::io_context*> loops_;
  size_t next_loop_ = 0;
  // On a strand of its own: its handlers and stop never run at once.
  boost::asio::ip::tcp::acceptor acceptor_;
  const Api& api_;
  Workers& workers_;
  StaticSite& site_;
  std::atomic<bool> stopping_ = false;
  std::mutex mu_;
  std::set<std::weak_ptr<Connection>, std::owner_less<std::weak_ptr<Connection>>> open_;
};

// The headers every answer carries.
void add_security_headers(Response& r);

}  // namespace server
