#pragma once
// The screen that ends every level. A win shows the victory panel with its
// particles, the reward ("+100") and the multiplier dial: collect takes the
// plain reward, more-gold takes reward x the multiplier under the pointer at
// the tap, for a rewarded ad. A loss shows the losing panel with the crying
// avatar: replay the level, or skip it for a rewarded ad.
//
// Each opening takes one action: once a button has paid, advanced or
// replayed, the panel ignores every further tap while it fades out, and
// while a rewarded ad it asked for is pending no other button acts. An ad
// closed before it paid gives the panel back as it was.
//
// A win is never lost: the back key collects it (on the losing panel it
// replays), and a game closed on an uncollected win saves the plain reward
// and the next level as it quits.
#include <string>
#include <vector>

#include "engine/input/BackKey.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Instance.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/framework/VornBehaviour.h"
#include "game/ui/LuckySpin.h"
#include "game/ui/UITweenFade.h"

namespace game {

class UICompleteGame : public Vorn::VornBehaviour {
  BX_BEHAVIOUR(UICompleteGame)
 public:
  static constexpr engine::InstanceOf<UICompleteGame> Instance{};

  // Content.
  engine::Ref<UITweenFade> TweenBgVictory;
  engine::Ref<UITweenFade> TweenBgLose;
  engine::Ref<LuckySpin> luckySpin;
  engine::Ref<engine::Text> goldText;      // "+100"
  engine::Ref<engine::Text> goldMoreText;  // "+300": reward x the multiplier now
  float TimeShowUI = 1;                    // seconds from the level's end to the panel
  engine::Ref<engine::ParticleSystem> WinPs;
  engine::Ref<engine::RectTransform> CameraViewRect;  // the live avatar view, made square
  engine::Ref<engine::Button> ButtonGetGold, ButtonGetMoreGold, ButtonSkip, ButtonClose;
  // Off for a bot that ends and starts the levels itself: the result is kept, no panel opens.
  bool openPanel = true;
  // A win that pays nothing (a replay): the reward, the dial and more-gold go, the drops of
  // this win and the level's best show instead ("{drops}", "{best}" in the forms), and the
  // collect button reads replayCollectText.
  std::vector<engine::Ref<engine::SceneNode>> rewardNodes;
  engine::Ref<engine::SceneNode> replayPanel;
  engine::Ref<engine::Text> replayDropsText, replayBestText, collectLabel;
  std::string replayDropsForm = "{drops}";
  std::string replayBestForm = "{best}";
  std::string collectText = "COLLECT";
  std::string replayCollectText = "CONTINUE";

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;

  void Init(bool isWin, float gold);
  void SetMultiplierGold(float multiplier);
  void OnButtonGetGold();
  void OnButtonGetMoreGold();
  void OnSkip();
  void OnClose();
  void SetWin(bool isWin) { m_isWin = isWin; }
  void Show();
  void Hide();

  bool LastWin() const { return m_isWin; }
  // The opening is a replay's win, which pays nothing.
  bool ReplayWin() const { return m_replayWin; }
  float LastReward() const { return m_gold; }
  float Multiplier() const { return m_multiplier; }
  // The panel is up and its buttons still take a tap.
  bool AcceptsTaps() const { return m_shown && !m_used && !m_adPending; }
  bool AdPending() const { return m_adPending; }
  // Coins the last opening paid (0 when it paid nothing).
  float LastGrant() const { return m_granted; }

 private:
  // Pays `coins` and builds the next level, saved as one.
  void CollectAndGoOn(float coins);
  engine::Routine IEShow();
  // True (and the opening used) when a tap may act now.
  bool TakeTap();
  void ButtonSound();
  void AskRewarded(engine::Callback<> earned, const char* placement);
  void GrantCoins(float coins);
  void SetParticles(bool on);
  // A rewarded ad went without paying: the buttons work again, the dial turns on.
  void GiveBackPanel();
  // The back key: true while an opening waits for its answer.
  bool OnBackKey();

  // Shows the reward or the replay's result.
  void ShowReplay(bool replay);

  bool m_replayWin = false;
  float m_gold = 1;
  float m_multiplier = 1;
  bool m_isWin = false;
  bool m_shown = false;      // a panel is up (or fading in)
  bool m_used = false;       // this opening's one action is taken
  bool m_adPending = false;  // a rewarded ad asked for by this opening is out
  int m_opening = 0;         // counts openings: a late ad reward for an old one pays nothing
  float m_granted = 0;
  float m_adGoneSeconds = 0;  // unscaled, with an ad asked for and none on screen
  engine::RoutineHandle m_showRoutine;
  engine::BackKeyHook m_backKey;
};

}  // namespace game
