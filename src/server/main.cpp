// SPDX-License-Identifier: GPL-2.0-or-later
// koyomi-server: the class server of the browser edition.
#include <signal.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pc98/shared_files.h"
#include "server/accounts.h"
#include "server/api.h"
#include "server/checkpointer.h"
#include "server/crypto.h"
#include "server/db.h"
#include "server/http_server.h"
#include "server/messages.h"
#include "server/schema.h"
#include "server/static_site.h"
#include "server/workers.h"

namespace {

// Parses the command line and runs one of three commands: the web server, teacher account upkeep,
// or a copy of the SQLite database. The entry point starts the crypto library and the messages
// before any command, and turns exceptions from a command into exit code 1. Serving goes in a
// fixed order: the options are checked, the schema is migrated, then workers, event loops and the
// listener are built. The main thread runs the first loop and the pool threads the others, until a
// signal lets them all run out of work.
constexpr char kDefaultDb[] = "sqlite:koyomi-server.db";
constexpr char kDefaultListen[] = "127.0.0.1:8099";
constexpr int kCpuThreads = 2;
// Database threads for PostgreSQL, each opening its own connection; SQLite gets one instead.
constexpr int kPgConnections = 4;

const char kUsage[] =
    R"(usage: koyomi-server serve [--listen HOST:PORT] [--db URL] [--site DIR] [--public-url URL]
                           [--threads N]
       koyomi-server teacher add NAME [--db URL]
       koyomi-server teacher password NAME [--db URL]
       koyomi-server backup FILE [--db sqlite:PATH]

serve        answers the browser edition and the teacher pages (--site DIR) and the API.
             --listen 127.0.0.1:8099 by default; port 0 takes a free port. It prints
             "listening on http://HOST:PORT" when ready; SIGTERM finishes the requests under
             way and ends it.
--db URL     sqlite:PATH (default sqlite:koyomi-server.db) or postgresql://...
--public-url the address the browsers use (https://... makes the cookies Secure).
teacher add  makes a teacher and prints a one-time password on the last line.
teacher password  gives a teacher a new one-time password (printed the same way).
backup       copies the SQLite database into FILE while the server runs.
)";

// threads stays 0 when the option is not given, which serve() reads as a choice by the machine's
// cores. words holds the command and its arguments in order, with the options taken out wherever
// they stood.
struct Options {
  std::string listen = kDefaultListen, db = kDefaultDb, site, public_url;
  int threads = 0;
  std::vector<std::string> words;
};

// False means the usage text should be shown. Options and words may be mixed in any order, and a
// repeated option keeps its last value.
bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // it again as a word. An option at the end of the line has no value and fails.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    if (a == "--listen") {
      if (!value(o.listen)) return false;
    } else if (a == "--db") {
      if (!value(o.db)) return false;
    } else if (a == "--site") {
      if (!value(o.site)) return false;
    } else if (a == "--public-url") {
      if (!value(o.public_url)) return false;
    } else if (a == "--threads") {
      std::string n;
      if (!value(n)) return false;
      o.threads = std::atoi(n.c_str());
      // atoi gives 0 for text that is no number, so this refuses that too and keeps 0 free to mean
      // "not given".
      if (o.threads < 1) return false;
    } else if (a.rfind("--", 0) == 0) {
      return false;
    } else {
      o.words.push_back(a);
    }
  }
  return true;
}

// scheme://host[:port] of a URL, as a browser's Origin header names it.
std::string origin_of(const std::string& url) {
  size_t scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  size_t end = url.find('/', scheme + 3);
  return url.substr(0, end);
}

// Returns the exit code so that callers can write return fail(...). 1 is a command that failed; 2,
// from main, is a command line that was not understood.
int fail(const std::string& message) {
  std::fprintf(stderr, "koyomi-server: %s\n", message.c_str());
  return 1;
}

int serve(const Options& o) {
  server::ApiConfig config;
  config.public_origin = origin_of(o.public_url);
  config.secure_cookies = o.public_url.rfind("https://", 0) == 0;
  std::string why;
  if (!server::load_shipped(config.shipped, why)) return fail(why);
  // The last colon splits host from port, because an IPv6 address has colons of its own:
  // [::1]:8099 gives [::1] and 8099.
  size_t colon = o.listen.rfind(':');
  if (colon == std::string::npos) return fail("--listen takes HOST:PORT: " + o.listen);
  std::string host = o.listen.substr(0, colon);
  // make_address takes an IPv6 address without its brackets.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  int port = std::atoi(o.listen.c_str() + colon + 1);
  boost::system::error_code ec;
  auto address = boost::asio::ip::make_address(host, ec);
  // The range check comes before the cast to unsigned short below, which would silently wrap a
  // larger number: 65537 would become 1.
  if (ec || port < 0 || port > 65535) return fail("--listen takes HOST:PORT: " + o.listen);

  {
    // The tables are brought up to date before a worker opens its connection, and this connection
    // is used for nothing else.
    auto db = server::open_db(o.db);
    server::migrate(*db);
  }
  bool sqlite = server::is_sqlite_url(o.db);
  // SQLite lets one connection write at a time, so more database threads would mostly wait for
  // each other.
  int db_threads = sqlite ? 1 : kPgConnections;
  std::string url = o.db;
  std::optional<server::Checkpointer> checkpoints;
  // Only SQLite has a checkpointer. It is declared before the workers and so outlives them when
  // serve() returns.
  if (sqlite) checkpoints.emplace(server::sqlite_path(o.db));
  server::Workers workers(
      [url, sqlite] {
        auto db = server::open_db(url);
        // This setting belongs to the connection, so each one opened here needs it. It stops
        // SQLite from checkpointing the log inside a commit, which would make that request wait.
        if (sqlite) db->exec("PRAGMA wal_autocheckpoint=0");
        return db;
      },
      db_threads, kCpuThreads);

  // Between 1 and 4 when not given: 16 cores give 4, and hardware_concurrency() may return 0 when
  // it does not know, which gives 1.
  int threads =
      o.threads ? o.threads
                : static_cast<int>(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
  std::vector<std::unique_ptr<boost::asio::io_context>> loops;
  std::vector<boost::asio::io_context*> loop_ptrs;
  for (int k = 0; k < threads; ++k) {
    // The hint 1 tells asio that a single thread runs this loop, which holds below: each loop has
    // one thread.
    loops.push_back(std::make_unique<boost::asio::io_context>(1));
    loop_ptrs.push_back(loops.back().get());
  }
  // The first loop needs no work guard, since the pending signal wait keeps it running.
  boost::asio::io_context& ioc = *loops[0];
  server::Api api(std::move(config));
  server::StaticSite site(o.site);
  server::HttpServer http(loop_ptrs, {address, static_cast<unsigned short>(port)}, api, workers,
                          site);
  // The other loops have no work until a connection comes: they wait for the stop.
  std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> idle;
  for (size_t k = 1; k < loops.size(); ++k) idle.push_back(boost::asio::make_work_guard(*loops[k]));
  boost::asio::signal_set signals(ioc, SIGTERM, SIGINT);
  // The handler runs on the first loop, not in signal context, so it may call ordinary code.
  // Dropping the guards lets the other loops return once their remaining work is done; without
  // that the joins below would never end.
  signals.async_wait([&](const boost::system::error_code& e, int) {
    if (e) return;
    http.stop();
    for (auto& g : idle) g.reset();
  });
  http.start();
  // The bound address is asked back from the server because port 0 in the option is not the port
  // in use.
  auto at = http.local();
  std::string shown =
      at.address().is_v6() ? "[" + at.address().to_string() + "]" : at.address().to_string();
  std::printf("listening on http://%s:%u\n", shown.c_str(), at.port());
  // Stdout to a pipe is buffered in full, so without the flush a program waiting for this line
  // would not see it.
  std::fflush(stdout);

  std::vector<std::thread> pool;
  // Starts at 1, as the main thread runs loop 0 itself.
  for (int k = 1; k < threads; ++k) pool.emplace_back([l = loops[k].get()] { l->run(); });
  ioc.run();
  for (auto& t : pool) t.join();
  // The workers stop last, when no loop is left running that could hand them work.
  workers.stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A client that goes away mid-answer is an error of that write, not the end of the server.
  ::signal(SIGPIPE, SIG_IGN);
  Options o;
  if (!parse(argc, argv, o) || o.words.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (!server::crypto::start()) return fail("libsodium cannot start");
  // The result is not checked: without a catalogue the messages stay English and the command still
  // runs.
  server::messages::start_japanese(pc98::shared_files::locale_dir());
  try {
    const std::string& cmd = o.words[0];
    // The word count is part of the match, so extra or missing words fall through to the usage
    // text at the end.
    if (cmd == "serve" && o.words.size() == 1) return serve(o);
    if (cmd == "teacher" && o.words.size() == 3 &&
        (o.words[1] == "add" || o.words[1] == "password")) {
      auto db = server::open_db(o.db);
      // Migrating here lets a teacher be added to a new database before the server has ever run.
      server::migrate(*db);
      std::string password, why;
      bool add = o.words[1] == "add";
      bool done = add ? server::add_teacher(*db, o.words[2], password, why)
                      : server::renew_teacher_password(*db, o.words[2], password, why);
      if (!done) return fail(why);
      // The password stands alone on the last line, as the usage text promises, so a script can
      // pick it out.
      std::printf(
          "teacher %s %s; the one-time password (to be changed at the first sign-in):\n%s\n",
          o.words[2].c_str(), add ? "added" : "has a new password", password.c_str());
      return 0;
    }
    if (cmd == "backup" && o.words.size() == 2) {
      if (!server::is_sqlite_url(o.db))
        return fail("backup copies a SQLite database; for PostgreSQL use pg_dump");
      server::sqlite_backup(server::sqlite_path(o.db), o.words[1]);
      return 0;
    }
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  std::fputs(kUsage, stderr);
  return 2;
}
