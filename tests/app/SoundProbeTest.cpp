// Asking SDL for sound only where something could play.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/backend/SoundProbe.h"

namespace fs = std::filesystem;

namespace {

// Points the probe at a temporary folder used as the file system root, so device files and
// configurations exist only when a test makes them. The environment counts as well, so the
// variables in kVars are cleared and the two folder variables lead into that root.
class SoundProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder.
    root = fs::temp_directory_path() / ("brawnix_sound_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "home");
    fs::create_directories(root / "run");
    for (const char* name : kVars) {
      const char* v = std::getenv(name);
      // Saved in the order of kVars, since TearDown matches them by index. An unset variable is
      // kept as nullopt, apart from one set to an empty string.
      saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(name);
    }
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
  }
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(kVars); ++i) {
      if (saved[i])
        setenv(kVars[i], saved[i]->c_str(), 1);
      else
        unsetenv(kVars[i]);
    }
    fs::remove_all(root);
  }
  void Touch(const fs::path& rel) {
    fs::create_directories((root / rel).parent_path());
    // A plain file is enough, even where a real machine has a device or a socket.
    std::ofstream(root / rel).put('\n');
  }
  bool MayHaveSound() { return app::MachineMayHaveSound(root.c_str()); }

  // A variable that a test sets has to be listed here, or it would outlast the test.
  static constexpr const char* kVars[] = {"SDL_AUDIODRIVER", "PULSE_SERVER", "PIPEWIRE_REMOTE",
                                          "HOME", "XDG_RUNTIME_DIR"};
  std::vector<std::optional<std::string>> saved;
  fs::path root;
};

TEST_F(SoundProbeTest, NothingToPlayOnMeansNoSound) {
  EXPECT_FALSE(MayHaveSound());
  Touch("dev/snd/controlC0");  // a card's control node alone plays nothing
  Touch("dev/snd/timer");
  EXPECT_FALSE(MayHaveSound());
}

TEST_F(SoundProbeTest, AnyWayToPlayIsTried) {
  struct Way {
    const char* what;
    std::function<void()> make;
  };
  // In ALSA's device names the final p marks playback, which the control node lacks.
  const Way ways[] = {
      {"an ALSA device", [&] { Touch("dev/snd/pcmC0D0p"); }},
      {"a system ALSA configuration", [&] { Touch("etc/asound.conf"); }},
      {"the user's ALSA configuration", [&] { Touch("home/.asoundrc"); }},
      {"a PulseAudio socket", [&] { Touch("run/pulse/native"); }},
      {"a PipeWire socket", [&] { Touch("run/pipewire-0"); }},
      {"a chosen SDL driver", [] { setenv("SDL_AUDIODRIVER", "alsa", 1); }},
      {"a PulseAudio server elsewhere", [] { setenv("PULSE_SERVER", "tcp:box", 1); }},
  };
  for (const Way& w : ways) {
    // Each way starts from nothing, or a file or variable left by the one before would make the
    // check pass by itself.
    fs::remove_all(root);
    fs::create_directories(root / "home");
    fs::create_directories(root / "run");
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("PULSE_SERVER");
    ASSERT_FALSE(MayHaveSound());
    w.make();
    EXPECT_TRUE(MayHaveSound()) << w.what;
  }
}

}  // namespace
