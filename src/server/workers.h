// SPDX-License-Identifier: GPL-2.0-or-later
// The threads that talk to the database. Each takes every job waiting (up to a batch) and runs
// them in one transaction, a savepoint each, so that many writes share one sync to the disk
// (group commit); the answers go out only after the commit.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "server/db.h"
#include "server/http_types.h"

namespace server {

using Done = std::function<void(Response)>;
using OpenDb = std::function<std::unique_ptr<Db>()>;

class Workers {
 public:
  // db_threads connections (opened now, so that a database that cannot be reached fails the
  // start), and cpu_threads for the slow work between transactions.
  Workers(const OpenDb& open, int db_threads, int cpu_threads);
  ~Workers();
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // done runs on a worker thread.
  void submit(Job job, Done done);
  // Finishes every job submitted (and the work they lead to), then ends the threads.
  void stop();

 private:
  struct Task {
    Job job;
    Done done;
  };
  void db_loop(Db& db);
  void cpu_loop();
  void run_batch(Db& db, std::vector<Task>& batch);
  // false when the transaction failed as a whole; outs then mean nothing.
  bool try_batch(Db& db, std::vector<Task>& batch, std::vector<Outcome>& outs);
  void follow(Outcome out, Done done);

  std::mutex mu_;
  std::condition_variable ready_, cpu_ready_, idle_;
  std::deque<Task> tasks_;
  std::deque<std::function<void()>> cpu_tasks_;
  int in_flight_ = 0;  // submitted and not yet answered
  bool stopping_ = false;
  std::vector<std::unique_ptr<Db>> dbs_;
  std::vector<std::thread> threads_;
};

}  // namespace server
