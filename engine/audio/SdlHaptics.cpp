// The SDL motor behind OpenHaptics: a game controller's rumble, or a haptic
// device's rumble (that is how SDL exposes a phone's vibrator).
#include <SDL2/SDL.h>

#include <algorithm>
#include <memory>

#include "engine/audio/Haptics.h"

namespace engine {

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER;

// Drives one motor: m_pad when a controller with rumble was found, otherwise m_haptic. Open never
// sets both, and the destructor closes whichever is set before it quits the subsystems.
class SdlMotor final : public HapticMotor {
 public:
  static std::unique_ptr<SdlMotor> Open() {
    if (SDL_InitSubSystem(kSubsystems) != 0) return nullptr;
    // From here on the object owns the subsystem start, so each later return is balanced by its
    // destructor.
    auto motor = std::unique_ptr<SdlMotor>(new SdlMotor());
    // The first controller with rumble ends the search; those opened without it are closed at
    // once.
    for (int i = 0; i < SDL_NumJoysticks() && !motor->m_pad; ++i) {
      if (!SDL_IsGameController(i)) continue;
      SDL_GameController* pad = SDL_GameControllerOpen(i);
      if (pad && SDL_GameControllerHasRumble(pad))
        motor->m_pad = pad;
      else if (pad)
        SDL_GameControllerClose(pad);
    }
    // Runs only when no controller was taken. A device must both support rumble and initialise it
    // before Buzz can play on it.
    for (int i = 0; i < SDL_NumHaptics() && !motor->m_pad && !motor->m_haptic; ++i) {
      SDL_Haptic* h = SDL_HapticOpen(i);
      if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
        motor->m_haptic = h;
      else if (h)
        SDL_HapticClose(h);
    }
    if (!motor->m_pad && !motor->m_haptic) return nullptr;  // the destructor quits SDL again
    return motor;
  }
  ~SdlMotor() override {
    if (m_pad) SDL_GameControllerClose(m_pad);
    if (m_haptic) SDL_HapticClose(m_haptic);
    SDL_QuitSubSystem(kSubsystems);
  }

  void Buzz(float strength, int milliseconds) override {
    const float s = std::clamp(strength, 0.0f, 1.0f);
    // The minimum of 1 also keeps a negative duration from turning into a huge unsigned one.
    const Uint32 ms = static_cast<Uint32>(std::max(milliseconds, 1));
    if (m_pad) {
      // The heavy motor carries the strong knocks, the light one the ticks.
      const auto low = static_cast<Uint16>(0xFFFF * s * s);
      // Squaring makes the low motor fall off faster: strength 0.5 gives low 16383 and high 32767.
      const auto high = static_cast<Uint16>(0xFFFF * s);
      SDL_GameControllerRumble(m_pad, low, high, ms);
    } else if (m_haptic) {
      SDL_HapticRumblePlay(m_haptic, s, ms);
    }
  }
  std::uint64_t NowMs() const override { return SDL_GetTicks64(); }

 private:
  SdlMotor() = default;
  SDL_GameController* m_pad = nullptr;
  SDL_Haptic* m_haptic = nullptr;
};

// The device is built on a reference to the motor. Members are destroyed in reverse order, so
// declaring it second makes it go first.
struct Opened {
  std::unique_ptr<SdlMotor> motor;
  std::unique_ptr<PulseHaptics> device;
};
Opened g_opened;

}  // namespace

// Null until OpenHaptics succeeds, and again after CloseHaptics.
HapticsDevice* OpenedHaptics() { return g_opened.device.get(); }

// A repeated call keeps the open device. After a failure nothing is held, so a later call searches
// afresh.
bool OpenHaptics() {
  if (g_opened.device) return true;
  g_opened.motor = SdlMotor::Open();
  if (!g_opened.motor) return false;
  g_opened.device = std::make_unique<PulseHaptics>(*g_opened.motor);
  return true;
}

void CloseHaptics() {
  // Same order as in Opened: the device goes before the motor it was built on.
  g_opened.device.reset();
  g_opened.motor.reset();
}

void UpdateHaptics() {
  if (g_opened.device) g_opened.device->Update();
}

}  // namespace engine
