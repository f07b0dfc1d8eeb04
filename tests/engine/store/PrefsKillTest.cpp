// A writer killed at random moments must never lose an acknowledged write nor tear a scope.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "StoreTestSupport.h"
#include "engine/base/Log.h"
#include "engine/store/PrefsStore.h"
#include "support/Processes.h"

using engine::PrefsStore;

namespace {

// The child: counts on from what the store holds, acknowledging each n once it has returned.
[[noreturn]] void Writer(const std::filesystem::path& file, int ackFd) {
  engine::Log::SetQuiet(true);
  auto store = PrefsStore::Open(file);
  int n = store->GetInt("a");
  for (int i = 0; i < 100000; ++i) {
    ++n;
    store->SetInt("counter", n);
    PrefsStore::Scope scope(*store);
    store->SetInt("a", n);
    store->SetInt("b", n);
    scope.Commit();
    if (::write(ackFd, &n, sizeof n) != sizeof n) break;
  }
  ::_exit(0);
}

using PrefsKill = storetest::ScratchDir;

TEST_F(PrefsKill, AcknowledgedWritesSurviveSigkill) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayUs(0, 40000);
  int totalAcks = 0;

  for (int round = 0; round < 100; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = testsupport::StartChild([&] {
      ::close(fds[0]);
      Writer(File(), fds[1]);
      return 0;
    });
    ASSERT_GT(child, 0);
    ::close(fds[1]);
    // Anywhere: during the open, its backup, a single write or a scope.
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(child, SIGKILL);
    testsupport::WaitChild(child);
    int lastAck = 0, n = 0;
    while (::read(fds[0], &n, sizeof n) == sizeof n) {
      lastAck = n;
      ++totalAcks;
    }
    ::close(fds[0]);

    engine::LogCapture log;
    auto store = PrefsStore::Open(File());
    int a = store->GetInt("a"), b = store->GetInt("b"), counter = store->GetInt("counter");
    ASSERT_EQ(a, b) << "round " << round;
    ASSERT_GE(a, lastAck) << "round " << round;
    ASSERT_TRUE(counter == a || counter == a + 1) << "round " << round << " counter " << counter;
    ASSERT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0u)
        << log.Lines().front().text;
  }
  EXPECT_GT(totalAcks, 0);  // the kills did land among writes
  RecordProperty("acknowledged", totalAcks);
}

}  // namespace
