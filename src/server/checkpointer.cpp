// SPDX-License-Identifier: GPL-2.0-or-later
#include "server/checkpointer.h"

#include <chrono>
#include <cstdio>

#include "server/db.h"

namespace server {

namespace {

constexpr auto kEvery = std::chrono::milliseconds(250);

}  // namespace

Checkpointer::Checkpointer(const std::string& path) {
  auto db = open_sqlite(path);
  thread_ = std::thread([this, db = std::move(db)] {
    std::unique_lock lock(mu_);
    while (!wake_.wait_for(lock, kEvery, [this] { return stopping_; })) {
      lock.unlock();
      try {
        // PASSIVE: never waits for the writers; what it cannot copy now it copies next time.
        db->exec("PRAGMA wal_checkpoint(PASSIVE)");
      } catch (const DbError& e) {
        std::fprintf(stderr, "koyomi-server: checkpoint: %s\n", e.what());
      }
      lock.lock();
    }
  });
}

Checkpointer::~Checkpointer() {
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

}  // namespace server
