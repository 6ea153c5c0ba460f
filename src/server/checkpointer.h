// SPDX-License-Identifier: GPL-2.0-or-later
// SQLite's WAL checkpoints on a thread of their own: run by the committing thread, a checkpoint
// (its copy into the database file and that file's sync) would hold up every write behind it.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace server {

class Checkpointer {
 public:
  // path: the SQLite database, whose writers have wal_autocheckpoint off.
  explicit Checkpointer(const std::string& path);
  ~Checkpointer();
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

 private:
  std::mutex mu_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace server
