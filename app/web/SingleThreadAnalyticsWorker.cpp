// The analytics worker of the web build, where a page has one thread: the
// jobs posted for the worker wait out the same simulated latency, then run on
// the main thread when the game dispatches its hand-backs each frame. Jobs
// keep their order, and DropAll forgets the queued ones as on the desktop.
// Built in place of game/services/AnalyticsWorker.cpp (app/web/CMakeLists.txt).
#include <chrono>
#include <map>

#include "game/services/AnalyticsWorker.h"

namespace game {

namespace {

using Clock = std::chrono::steady_clock;

// The desktop worker takes one job at a time and sleeps the latency before
// each: here each worker keeps when the job at the front of its queue may run.
std::map<const AnalyticsWorker*, Clock::time_point>& DueTimes() {
  static std::map<const AnalyticsWorker*, Clock::time_point> due;
  return due;
}

}  // namespace

AnalyticsWorker::AnalyticsWorker(std::chrono::milliseconds latency) : m_latency(latency) {
  m_mainJobs.reserve(8);
  m_mainRunning.reserve(8);
}

AnalyticsWorker::~AnalyticsWorker() {
  m_stop = true;
  m_jobs.clear();
  DueTimes().erase(this);
}

void AnalyticsWorker::Post(std::function<void()> job) {
  if (m_stop) return;
  if (m_jobs.empty()) DueTimes()[this] = Clock::now() + m_latency;
  m_jobs.push_back({std::move(job), m_epoch});
}

void AnalyticsWorker::PostMain(std::function<void()> job) { m_mainJobs.push_back(std::move(job)); }

void AnalyticsWorker::DispatchMainThread() {
  // The worker's part first: what is due now, in order; a job posted by one
  // of these waits its own latency.
  const Clock::time_point now = Clock::now();
  Clock::time_point& due = DueTimes()[this];
  for (std::size_t n = m_jobs.size(); n > 0 && !m_jobs.empty() && due <= now; --n) {
    Job job = std::move(m_jobs.front());
    m_jobs.pop_front();
    if (!m_jobs.empty()) due = now + m_latency;
    m_busy = true;
    if (job.epoch == m_epoch) job.run();
    m_busy = false;
  }
  if (m_mainJobs.empty()) return;
  m_mainRunning.swap(m_mainJobs);
  for (auto& job : m_mainRunning) job();
  m_mainRunning.clear();
}

void AnalyticsWorker::DropAll() {
  ++m_epoch;
  m_jobs.clear();
  m_mainJobs.clear();
}

// With one thread nobody else can finish the work while the caller waits:
// the jobs that would be done within `limit` run now.
bool AnalyticsWorker::WaitIdle(std::chrono::milliseconds limit) {
  const Clock::time_point end = Clock::now() + limit;
  Clock::time_point& due = DueTimes()[this];
  while (!m_jobs.empty() && due <= end) {
    Job job = std::move(m_jobs.front());
    m_jobs.pop_front();
    due += m_latency;
    if (job.epoch == m_epoch) job.run();
  }
  return m_jobs.empty();
}

bool AnalyticsWorker::WaitTaken(std::chrono::milliseconds limit) { return WaitIdle(limit); }

void AnalyticsWorker::Run() {}

}  // namespace game
