// SPDX-License-Identifier: GPL-2.0-or-later
#include "server/workers.h"

#include <cstdio>
#include <exception>

#include "server/api_errors.h"

namespace server {

namespace {

// Jobs pass from submit into tasks_, where a database thread takes a batch, runs it inside one
// transaction and hands each outcome to follow. An outcome with a then goes through the cpu queue
// and comes back to tasks_ as a new job; without one, its answer is sent. mu_ guards both queues,
// in_flight_ and stopping_, and is released while jobs, slow work and answers run. A batch holds
// up to 256 jobs: of 300 waiting, 44 stay queued for another pass.
constexpr size_t kBatchMax = 256;

}  // namespace

Workers::Workers(const OpenDb& open, int db_threads, int cpu_threads) {
  // Every connection is opened before the first thread starts, so an open that throws leaves no
  // running thread behind.
  for (int k = 0; k < db_threads; ++k) dbs_.push_back(open());
  for (auto& db : dbs_) threads_.emplace_back([this, d = db.get()] { db_loop(*d); });
  for (int k = 0; k < cpu_threads; ++k) threads_.emplace_back([this] { cpu_loop(); });
}

// Calling stop again after an explicit stop does no harm if nothing was submitted since: the count
// is zero and threads_ is empty.
Workers::~Workers() { stop(); }

void Workers::submit(Job job, Done done) {
  {
    std::lock_guard lock(mu_);
    ++in_flight_;
    tasks_.push_back({std::move(job), std::move(done)});
  }
  ready_.notify_one();
}

void Workers::stop() {
  {
    std::unique_lock lock(mu_);
    // Empty queues would not be enough to wait for: a job being run is in neither queue and may
    // still add a follow-up, which needs live threads.
    idle_.wait(lock, [this] { return in_flight_ == 0; });
    stopping_ = true;
  }
  ready_.notify_all();
  cpu_ready_.notify_all();
  for (auto& t : threads_)
    if (t.joinable()) t.join();
  threads_.clear();
}

void Workers::db_loop(Db& db) {
  for (;;) {
    std::vector<Task> batch;
    {
      std::unique_lock lock(mu_);
      ready_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;
      while (!tasks_.empty() && batch.size() < kBatchMax) {
        batch.push_back(std::move(tasks_.front()));
        tasks_.pop_front();
      }
    }
    run_batch(db, batch);
  }
}

void Workers::cpu_loop() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mu_);
      cpu_ready_.wait(lock, [this] { return stopping_ || !cpu_tasks_.empty(); });
      if (cpu_tasks_.empty()) return;
      task = std::move(cpu_tasks_.front());
      cpu_tasks_.pop_front();
    }
    // Called without the lock, because the task locks mu_ itself to queue the follow-up.
    task();
  }
}

void Workers::run_batch(Db& db, std::vector<Task>& batch) {
  std::vector<Outcome> outs(batch.size());
  if (!try_batch(db, batch, outs)) {
    // One job may have made the whole batch fail (a deadlock with another process's batch, a
    // lost connection): each is tried once more on its own.
    for (size_t k = 0; k < batch.size(); ++k) {
      std::vector<Task> one;
      // The job is copied and done stays in the batch, so the answer goes out once though the job
      // may run twice.
      one.push_back({batch[k].job, nullptr});
      std::vector<Outcome> out(1);
      // A batch of one has just failed on its own, so it gets the 503 without another try.
      if (batch.size() > 1 && try_batch(db, one, out))
        outs[k] = std::move(out[0]);
      else
        outs[k] = Outcome(error_response(
            503, "unavailable", "データベースに書けませんでした。もう一度試してください。"));
    }
  }
  for (size_t k = 0; k < batch.size(); ++k) follow(std::move(outs[k]), std::move(batch[k].done));
}

bool Workers::try_batch(Db& db, std::vector<Task>& batch, std::vector<Outcome>& outs) {
  try {
    db.begin();
    for (size_t k = 0; k < batch.size(); ++k) {
      // Prepared once, as every statement of a job: a batch has hundreds of them.
      db.query("SAVEPOINT job");
      try {
        outs[k] = batch[k].job(db);
        const Response& r = outs[k].response;
        // An error answer such as a 404 undoes its job's writes unless keep_changes is set; the
        // neighbours' writes stay.
        bool keep = outs[k].then || r.status < 400 || r.keep_changes;
        if (!keep) db.query("ROLLBACK TO job");
        db.query("RELEASE job");
      } catch (const DbError&) {
        throw;  // the transaction is lost, not only this job's part
      } catch (const std::exception& e) {
        std::fprintf(stderr, "koyomi-server: %s\n", e.what());
        db.query("ROLLBACK TO job");
        db.query("RELEASE job");
        outs[k] = Outcome(error_response(500, "internal", "サーバーで問題が起きました。"));
      }
    }
    db.commit();
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "koyomi-server: database: %s\n", e.what());
    try {
      db.rollback();
    } catch (const std::exception&) {
      // The connection is gone; the next batch gets it back or fails alike.
    }
    return false;
  }
}

void Workers::follow(Outcome out, Done done) {
  if (out.then) {
    auto work = std::move(out.work);
    auto then = std::move(out.then);
    std::lock_guard lock(mu_);
    // Counted as one job until the answer goes out.
    cpu_tasks_.push_back(
        [this, work = std::move(work), then = std::move(then), done = std::move(done)]() mutable {
          if (work) work();
          {
            std::lock_guard inner(mu_);
            tasks_.push_back({std::move(then), std::move(done)});
          }
          ready_.notify_one();
        });
    cpu_ready_.notify_one();
    return;
  }
  // Sent before the count drops, so stop cannot finish ahead of an answer, and without mu_, so
  // done may submit again.
  done(std::move(out.response));
  {
    std::lock_guard lock(mu_);
    --in_flight_;
  }
  idle_.notify_all();
}

}  // namespace server
