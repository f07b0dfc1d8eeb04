/*
 * Gates each sound, music and vibration request on its switch, then hands it to an audio player or
 * the haptics device. Awake loads the three switches from the prefs store, and the Switch methods
 * write them back after each flip. Effects check the sound switch at the moment they are asked
 * for, while music is driven through its node's active flag. Turning music off for a win or a loss
 * therefore leaves the music switch alone.
 */
#include "game/services/SoundManager.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Haptics.h"
#include "engine/scene/SceneNode.h"
#include "engine/store/PrefsStore.h"
#include "game/framework/GameStore.h"

namespace game {

BX_REGISTER(SoundManager, engine::Behaviour, BX_FIELD(soundButton), BX_FIELD(victory),
            BX_FIELD(lose), BX_FIELD(Unlocked), BX_FIELD(LevelUp), BX_FIELD(HurtMonster),
            BX_FIELD(AttackMonster), BX_FIELD(effectsSource), BX_FIELD(musicSource));

engine::PrefsStore& SoundManager::Store() const { return StoreOf(GetWorld()); }
engine::HapticsDevice& SoundManager::HapticsOut() { return engine::Haptics(); }

void SoundManager::HoldAll(bool hold) { engine::Audio().PauseAll(hold); }

void SoundManager::Awake() { LoadSwitches(); }

// Only a stored 1 is on: anything else a damaged or foreign value may hold
// reads as off.
void SoundManager::LoadSwitches() {
  const engine::PrefsStore& store = Store();
  isSoundOn = store.GetInt(SoundOnKey, 1) == 1;
  // Goes through the setter so the music node is switched to match the stored value at start-up;
  // assigning isMusicOn alone would leave the node as the scene had it.
  SetIsMusicOn(store.GetInt(MusicOnKey, 1) == 1);
  isVirationOn = store.GetInt(VirationOnKey, 1) == 1;
}

void SoundManager::SaveSwitch(std::string_view key, bool on) { Store().SetInt(key, on ? 1 : 0); }

void SoundManager::OnSound(std::string_view clip) {
  engine::AudioSource* effects = effectsSource.Get();
  if (!CanPlay() || clip.empty() || !effects) return;
  effects->PlayOneShot(clip);
}

void SoundManager::OnSound(engine::AudioSource* player, std::string_view clip) {
  if (!CanPlay() || clip.empty() || !player) return;
  player->PlayOneShot(clip);
}

void SoundManager::OnSound(std::string_view clip, float volume) {
  engine::AudioSource* effects = effectsSource.Get();
  if (!CanPlay() || clip.empty() || !effects) return;
  // Set only after the checks, so a request refused while sound is off leaves the volume as it
  // was.
  effects->volume = volume;
  effects->PlayOneShot(clip);
}

void SoundManager::OnSound(engine::AudioSource* player) {
  if (!CanPlay() || !player) return;
  player->Play();
}

void SoundManager::OnLevelUp() { OnSound(LevelUp.Get()); }
void SoundManager::OnMonsterHurt() { OnSound(HurtMonster.Get()); }
void SoundManager::OnMonsterAttack() { OnSound(AttackMonster.Get()); }

engine::AudioSource* SoundManager::EffectsSource() const { return effectsSource.Get(); }
engine::AudioSource* SoundManager::MusicSource() const { return musicSource.Get(); }

void SoundManager::OnWin() {
  // The music goes off even when the sound switch is off and the clip is refused; it stays off
  // until OnMusic or the music setter turns it on.
  OffMusic();
  OnSound(victory);
}

void SoundManager::OnLose() {
  OffMusic();
  OnSound(lose);
}

void SoundManager::SetMusicActive(bool active) {
  if (engine::AudioSource* music = musicSource.Get()) music->Node()->SetActive(active);
}

void SoundManager::OnMusic() {
  // OffMusic leaves isMusicOn untouched, so this can bring the music back after a win or a loss
  // unless the music switch is off.
  if (Instance != nullptr && isMusicOn) SetMusicActive(true);
}

void SoundManager::OffMusic() { SetMusicActive(false); }

void SoundManager::CancelMusic() {
  if (engine::AudioSource* music = musicSource.Get()) music->Stop();
}

void SoundManager::SetIsMusicOn(bool on) {
  isMusicOn = on;
  SetMusicActive(on);
}

bool SoundManager::SwitchSound() {
  // Affects later requests only; an effect already playing is not stopped here.
  isSoundOn = !isSoundOn;
  SaveSwitch(SoundOnKey, isSoundOn);
  return isSoundOn;
}

bool SoundManager::SwitchMusic() {
  SetIsMusicOn(!isMusicOn);
  SaveSwitch(MusicOnKey, isMusicOn);
  return isMusicOn;
}

bool SoundManager::SwitchViration() {
  isVirationOn = !isVirationOn;
  SaveSwitch(VirationOnKey, isVirationOn);
  return isVirationOn;
}

void SoundManager::OnHaptic(HapticType type) {
  if (!isVirationOn) return;
  using engine::HapticPattern;
  HapticPattern pattern;
  switch (type) {
    case HapticType::warning:
      pattern = HapticPattern::Warning;
      break;
    case HapticType::failure:
      pattern = HapticPattern::Failure;
      break;
    case HapticType::success:
      pattern = HapticPattern::Success;
      break;
    case HapticType::light:
      pattern = HapticPattern::LightImpact;
      break;
    case HapticType::medium:
      pattern = HapticPattern::MediumImpact;
      break;
    case HapticType::heavy:
      pattern = HapticPattern::HeavyImpact;
      break;
    case HapticType::Default:
      pattern = HapticPattern::Tap;
      break;
    case HapticType::vibrate:
      pattern = HapticPattern::Vibrate;
      break;
    case HapticType::selection:
      pattern = HapticPattern::Selection;
      break;
    // An integer cast to HapticType can fall outside the enumerators; leaving here keeps pattern
    // from being read unset.
    default:
      return;
  }
  HapticsOut().Play(pattern);
}

}  // namespace game
