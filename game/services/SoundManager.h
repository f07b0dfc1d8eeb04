#pragma once
// The one place the game plays sound effects and music and asks for
// vibration. Three switches (sound, music, vibration) persist in the prefs
// store; named sounds play only while sound is on, the music node is active
// exactly while music plays, and the game's haptic types map onto the
// haptics device's patterns. On creation it stores itself in Instance and
// loads the switches; the rest of the game reaches it only through Instance.
#include <string>
#include <string_view>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Instance.h"
#include "engine/scene/TypeInfo.h"

namespace engine {
class AudioSource;
class HapticsDevice;
class PrefsStore;
}  // namespace engine

namespace game {

class SoundManager : public engine::Behaviour {
  BX_BEHAVIOUR(SoundManager)
 public:
  static constexpr engine::InstanceOf<SoundManager> Instance{};

  // The store keys are part of the saved-data format: never respell them.
  static constexpr std::string_view SoundOnKey = "SoundOn";
  static constexpr std::string_view MusicOnKey = "MusicOn";
  static constexpr std::string_view VirationOnKey = "VirationOn";

  enum class HapticType : int {
    warning = 0,
    failure = 1,
    success = 2,
    light = 3,
    medium = 4,
    heavy = 5,
    Default = 6,
    vibrate = 7,
    selection = 8,
  };

  // Content: clips (names in the sound library) played once over the
  // effects player, and players with their own clip, started from the top.
  std::string soundButton;
  std::string victory;
  std::string lose;
  std::string Unlocked;
  engine::Ref<engine::AudioSource> LevelUp;
  engine::Ref<engine::AudioSource> HurtMonster;
  engine::Ref<engine::AudioSource> AttackMonster;

  // A clip once on the effects player, while sound is on. An empty name or a
  // missing player plays nothing.
  void OnSound(std::string_view clip);
  // A clip once on the given player.
  void OnSound(engine::AudioSource* player, std::string_view clip);
  // Sets the effects player's volume (it stays so for every later clip),
  // then plays the clip once.
  void OnSound(std::string_view clip, float volume);
  // Starts the player's own clip from the beginning.
  void OnSound(engine::AudioSource* player);

  void OnButton() { OnSound(soundButton); }
  void OnWin();
  void OnLose();
  void OnUnlock() { OnSound(Unlocked); }
  void OnLevelUp();
  void OnMonsterHurt();
  void OnMonsterAttack();

  // Music on (only while its switch is on); off whatever the switch.
  void OnMusic();
  void OffMusic();

  // Flip a switch, store it, give the new value.
  bool SwitchSound();
  bool SwitchMusic();
  bool SwitchViration();

  // The device's pattern for the type, while vibration is on; a value
  // outside the enumeration does nothing.
  void OnHaptic(HapticType type);

  // Changing a switch through these does not write the store. Music follows
  // its switch at once.
  bool IsSoundOn() const { return isSoundOn; }
  void SetIsSoundOn(bool on) { isSoundOn = on; }
  bool IsMusicOn() const { return isMusicOn; }
  void SetIsMusicOn(bool on);
  bool IsVirationOn() const { return isVirationOn; }
  void SetIsVirationOn(bool on) { isVirationOn = on; }

  // The players content gives the manager (the shared one-shot player and the
  // music, whose node's active flag is the music's on/off state).
  engine::AudioSource* EffectsSource() const;
  engine::AudioSource* MusicSource() const;

  void Awake() override;

  // Holds every sound (the pause) or gives that hold back; the device resumes once no hold is
  // left, so the app's own background pause and the game's pause never undo each other.
  static void HoldAll(bool hold);

 private:
  // Where the switches are kept and where vibration goes.
  engine::PrefsStore& Store() const;
  static engine::HapticsDevice& HapticsOut();

  void LoadSwitches();
  void SaveSwitch(std::string_view key, bool on);
  bool CanPlay() const { return Instance != nullptr && isSoundOn; }
  void SetMusicActive(bool active);
  void CancelMusic();

  engine::Ref<engine::AudioSource> effectsSource;
  engine::Ref<engine::AudioSource> musicSource;
  bool isSoundOn = true;
  bool isMusicOn = true;
  bool isVirationOn = true;
};

}  // namespace game
