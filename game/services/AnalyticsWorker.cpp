/*
 * Runs posted jobs one at a time on a single thread, each after the simulated latency, and
 * collects hand-back jobs for the thread that calls DispatchMainThread. Jobs run without m_mutex
 * held, so they may post more. Where both mutexes are needed, m_runMutex is taken first, in Run as
 * in DropAll, so the two cannot deadlock.
 */
#include "game/services/AnalyticsWorker.h"

namespace game {

AnalyticsWorker::AnalyticsWorker(std::chrono::milliseconds latency) : m_latency(latency) {
  m_mainJobs.reserve(8);
  m_mainRunning.reserve(8);
}

AnalyticsWorker::~AnalyticsWorker() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void AnalyticsWorker::Post(std::function<void()> job) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_stop) return;
  m_jobs.push_back({std::move(job), m_epoch});
  if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
  m_wake.notify_all();
}

void AnalyticsWorker::PostMain(std::function<void()> job) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_mainJobs.push_back(std::move(job));
}

void AnalyticsWorker::DispatchMainThread() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_mainJobs.empty()) return;
    // The vector swapped in is empty but keeps its capacity; a job that calls PostMain adds to it,
    // not to the one being iterated.
    m_mainRunning.swap(m_mainJobs);
  }
  for (auto& job : m_mainRunning) job();
  m_mainRunning.clear();
}

void AnalyticsWorker::DropAll() {
  std::lock_guard<std::mutex> running(m_runMutex);
  std::lock_guard<std::mutex> lock(m_mutex);
  // Reaches the job that has left m_jobs but is still waiting out its latency: taken at epoch 0,
  // it finds 1 and is skipped.
  ++m_epoch;
  m_jobs.clear();
  m_mainJobs.clear();
  m_idle.notify_all();
}

bool AnalyticsWorker::WaitIdle(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_idle.wait_for(lock, limit, [this] { return m_jobs.empty() && !m_busy; });
}

bool AnalyticsWorker::WaitTaken(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_idle.wait_for(lock, limit, [this] { return m_jobs.empty(); });
}

void AnalyticsWorker::Run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
    if (m_stop) return;
    Job job = std::move(m_jobs.front());
    m_jobs.pop_front();
    m_busy = true;
    m_idle.notify_all();
    // The simulated round trip; shutting down cuts it short.
    if (m_wake.wait_for(lock, m_latency, [this] { return m_stop; })) return;
    lock.unlock();
    {
      std::lock_guard<std::mutex> running(m_runMutex);
      bool current;
      {
        std::lock_guard<std::mutex> check(m_mutex);
        // Compared with m_runMutex already held, so DropAll cannot slip in between this check and
        // the run.
        current = job.epoch == m_epoch;
      }
      if (current) job.run();
    }
    // Destroys the captures before m_busy clears and outside m_mutex, so their destructors may
    // post.
    job.run = nullptr;
    lock.lock();
    m_busy = false;
    m_idle.notify_all();
  }
}

}  // namespace game
