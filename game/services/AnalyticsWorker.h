#pragma once
// The analytics stand-in's one background thread and its hand-back queue. Jobs posted with Post
// run on the worker after a simulated network latency; jobs posted with PostMain wait until the
// main thread calls DispatchMainThread (the manager does, every frame). The thread starts with
// the first job and is joined on destruction.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace game {

class AnalyticsWorker {
 public:
  explicit AnalyticsWorker(std::chrono::milliseconds latency = std::chrono::milliseconds(0));
  ~AnalyticsWorker();
  AnalyticsWorker(const AnalyticsWorker&) = delete;
  AnalyticsWorker& operator=(const AnalyticsWorker&) = delete;

  // Thread-safe.
  void Post(std::function<void()> job);
  void PostMain(std::function<void()> job);

  // Main thread: runs the hand-back jobs queued so far (not those they queue in turn).
  void DispatchMainThread();
  // Main thread: forgets every job not yet run and waits out one that is running, so nothing
  // posted before it runs afterwards (an owner that leaves calls it).
  void DropAll();
  // Waits until no worker job is queued or running, at most `limit`; true when idle.
  bool WaitIdle(std::chrono::milliseconds limit);
  // Waits until the worker has taken up every job posted so far (they may still be running),
  // at most `limit`; true when it has.
  bool WaitTaken(std::chrono::milliseconds limit);

  std::thread::id WorkerThreadId() const { return m_thread.get_id(); }

 private:
  struct Job {
    std::function<void()> run;
    std::uint64_t epoch;
  };
  void Run();

  const std::chrono::milliseconds m_latency;
  std::mutex m_mutex;  // guards everything below but m_thread
  std::condition_variable m_wake;
  std::condition_variable m_idle;
  std::deque<Job> m_jobs;
  std::vector<std::function<void()>> m_mainJobs;
  std::vector<std::function<void()>> m_mainRunning;  // main thread only
  std::uint64_t m_epoch = 0;
  bool m_busy = false;
  bool m_stop = false;
  // Held while a worker job runs, so DropAll can wait one out.
  std::mutex m_runMutex;
  std::thread m_thread;
};

}  // namespace game
