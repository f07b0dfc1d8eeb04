/*
 * Shows balances and level progress, and animates both. Each balance has a shown figure and a
 * target: SetFigure stores the target, a routine moves the shown figure towards it, and
 * FinishFigure lands it exactly. The level row is rebuilt by ReInitLevel, whose routine then
 * lights the icons one by one. Show stops all routines before it restarts the row, so it also has
 * to settle both figures itself.
 */
#include "game/ui/UICommon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/scene/NodeTweens.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/World.h"
#include "game/economy/DataManager.h"
#include "game/economy/UIShop.h"
#include "game/flow/GameController.h"
#include "game/level/LevelManager.h"
#include "game/ui/PlayerSkinReload.h"

namespace game {

BX_REGISTER(UICommon, engine::Behaviour, BX_FIELD(CoinText), BX_FIELD(GemText), BX_FIELD(TweenCoin),
            BX_FIELD(TweenGem), BX_FIELD(TweenLevel), BX_FIELD(IconLevels), BX_FIELD(LevelText),
            BX_FIELD(NoteLevelText), BX_FIELD(TimeUpdateCoin), BX_FIELD(TimeUpdateGem),
            BX_FIELD(Curve), BX_FIELD(playerUI));

namespace {

constexpr float kNoteFadeSeconds = 0.5f;
constexpr float kIconStartDelay = 0.5f;
constexpr float kIconStep = 0.6f;
constexpr float kIconTurnSeconds = 0.4f;
constexpr float kCurrentIconScale = 1.2f;
constexpr float kLaterIconAlpha = 0.5f;

// The whole-number part in plain digits (99.9 shows 99). Printed from the
// float itself, so no balance is too big for an int cast.
void ShowWhole(engine::Text* label, float value) {
  if (!label) return;
  char text[64];
  std::snprintf(text, sizeof text, "%.0f", std::trunc(value) + 0.0f);  // + 0 drops a "-0"
  label->SetText(text);
}

int CurrentLevel() {
  // A replay shows the level replayed, not the player's own.
  if (GameController* gc = GameController::Instance; gc && gc->IsReplay()) return gc->ReplayLevel();
  // Without a LevelManager in the scene, the stored level is used.
  return LevelManager::Instance ? LevelManager::Instance->currentLevel
                                : DataManager::GetCurrentLevel();
}

// The tween is registered on the label, which is what lets callers stop it with Kill(note). It
// starts from the label's current alpha, so a fade turned round halfway does not jump.
void FadeTextAlpha(engine::Text* label, float alpha) {
  label->GetWorld().Tweens().To(
      label, [label] { return label->Alpha(); }, [label](float a) { label->SetAlpha(a); }, alpha,
      kNoteFadeSeconds);
}

}  // namespace

void UICommon::Start() {
  // The figures start on the stored balances, without counting.
  ReloadCoin(false);
  ReloadGem(false);
  // The shop tells whoever hooks it when the worn skin may have changed.
  if (UIShop* shop = UIShop::Instance; shop && !shop->onReloadPlayerSkin) {
    engine::Ref<UICommon> self(this);
    shop->onReloadPlayerSkin = [self] {
      if (UICommon* hud = self.Get()) hud->ReLoadPlayerSkinUI();
    };
  }
}

// ---- panels

void UICommon::Show(bool animation) {
  // This has to come before FinishFigure, which clears the routine handles without stopping
  // anything, and before ReInitLevel, whose new icon routine it would otherwise stop.
  StopAllRoutines();
  // A count cut short here would leave an old balance on screen until the
  // next change: land it on the figure it was counting towards.
  FinishFigure(true);
  FinishFigure(false);
  if (engine::Text* note = NoteLevelText.Get()) {
    // A fade still running would write its own alpha over the 0 set next.
    GetWorld().Tweens().Kill(note);
    note->SetAlpha(0);
  }
  ReInitLevel();
  if (UITweenMove* t = TweenCoin.Get()) t->Show(animation);
  if (UITweenMove* t = TweenGem.Get()) t->Show(animation);
  if (UITweenFade* t = TweenLevel.Get()) t->Show(animation);
}

// Only the panels are sent away: running counts and the quest note are not touched here.
void UICommon::Hide(bool animation) {
  if (UITweenMove* t = TweenCoin.Get()) t->Hide(animation);
  if (UITweenMove* t = TweenGem.Get()) t->Hide(animation);
  if (UITweenFade* t = TweenLevel.Get()) t->Hide(animation);
}

void UICommon::ShowCoin() {
  if (UITweenMove* t = TweenCoin.Get()) t->Show(true);
}

void UICommon::HideCoin() {
  if (UITweenMove* t = TweenCoin.Get()) t->Hide(true);
}

void UICommon::ShowLevelNote(std::string_view text) {
  engine::Text* note = NoteLevelText.Get();
  if (!note) return;
  // A hide still in progress would pull the alpha back to 0 against the new fade. If the note is
  // already visible, its words change at once.
  GetWorld().Tweens().Kill(note);
  note->SetText(text);
  FadeTextAlpha(note, 1);
}

void UICommon::HideLevelNote(bool animation) {
  engine::Text* note = NoteLevelText.Get();
  if (!note) return;
  GetWorld().Tweens().Kill(note);
  if (animation)
    FadeTextAlpha(note, 0);
  else
    note->SetAlpha(0);
}

// The coin and gem panels stay up, so a reward collected on the level-complete panel can be seen
// counting.
void UICommon::HideForUIComplete() {
  if (UITweenFade* t = TweenLevel.Get()) t->Hide(true);
  HideLevelNote(true);
}

void UICommon::HideLevelRow() {
  if (UITweenFade* t = TweenLevel.Get()) t->Hide(true);
}

void UICommon::ShowLevelRow() {
  if (UITweenFade* t = TweenLevel.Get()) t->Show(true);
}

// ---- level row

void UICommon::ReInitLevel() {
  const int level = CurrentLevel();
  if (engine::Text* label = LevelText.Get()) {
    char text[32];
    std::snprintf(text, sizeof text, "LEVEL %d", level);
    label->SetText(text);
  }
  const int n = static_cast<int>(IconLevels.size());
  if (n == 0) return;  // no row to show, and no block size to divide by
  // Rounds the level up to a whole block of n. With 5 icons, level 7 gives 5 * (1 + 1) = 10, so
  // the row covers 6 to 10; level 10 divides evenly and stays in that same block instead of
  // opening the next.
  const int maxLevel = n * (level / n + (level % n != 0 ? 1 : 0));
  const int minLevel = maxLevel - n + 1;
  for (const engine::Ref<engine::Image>& ref : IconLevels) {
    engine::Image* icon = ref.Get();
    if (!icon) continue;
    // The rotation stays: an icon already turned does not turn again.
    engine::NodeTweens::Kill(icon->Node());
    icon->Node()->SetLocalScale({1, 1, 1});
    icon->color = {1, 1, 1, kLaterIconAlpha};
  }
  // On an inactive HUD no routine starts, and the icons keep the plain, faint look set above.
  StartRoutine(OnAnimationIconLevel(level, minLevel, maxLevel));
}

// Lights the row from left to right. For level 7 in the block 6 to 10, icons 6 and 7 turn and
// punch, 7 comes to rest at scale 1.2, and 8 to 10 stay at half alpha. A turn takes 0.4 s and a
// step 0.6 s, so one icon is done before the next begins.
engine::Routine UICommon::OnAnimationIconLevel(int level, int minLevel, int maxLevel) {
  co_await engine::WaitForSeconds(kIconStartDelay);
  for (int i = minLevel; i <= maxLevel; ++i) {
    const std::size_t at = static_cast<std::size_t>(i - minLevel);
    engine::Image* icon = at < IconLevels.size() ? IconLevels[at].Get() : nullptr;
    if (icon) {
      const float finalScale = i == level ? kCurrentIconScale : 1.0f;
      engine::SceneNode* node = icon->Node();
      if (i <= level) {
        engine::NodeTweens::LocalRotateTo(node, {0, 0, -180}, kIconTurnSeconds);
        engine::Ref<engine::SceneNode> ref(node);
        // The punch drives the scale while it runs, so the resting scale is set on completion. The
        // node may be gone by then, which the Ref catches.
        engine::NodeTweens::PunchScale(node, {1.4f, 1.4f, 1.4f}, kIconTurnSeconds, 1, 1)
            .OnComplete([ref, finalScale] {
              if (engine::SceneNode* n = ref.Get())
                n->SetLocalScale({finalScale, finalScale, finalScale});
            });
      }
      icon->color = {1, 1, 1, i > level ? kLaterIconAlpha : 1.0f};
    }
    co_await engine::WaitForSeconds(kIconStep);
  }
  co_await engine::NextFrame{};
}

// ---- counting figures

void UICommon::SetCoin(float coin, bool animation) { SetFigure(true, coin, animation); }
void UICommon::SetGem(float gem, bool animation) { SetFigure(false, gem, animation); }
void UICommon::ReloadCoin(bool animation) { SetCoin(DataManager::GetCoin(), animation); }
void UICommon::ReloadGem(bool animation) { SetGem(DataManager::GetGem(), animation); }

// The target is stored before the new routine starts, because the routine reads it to work out its
// distance. A new count sets out from the figure on screen: stopped at 150 on the way to 200 and
// given 300, it runs from 150 to 300.
void UICommon::SetFigure(bool coin, float value, bool animation) {
  (coin ? m_updateCoin : m_updateGem) = value;
  engine::RoutineHandle& routine = coin ? m_coinRoutine : m_gemRoutine;
  if (routine) StopRoutine(routine);
  routine = {};
  if (animation) routine = StartRoutine(OnAnimationFigure(coin));
  // Without animation, or on a HUD that is not active (which starts no
  // routine), the figure shows the value at once.
  if (!routine) FinishFigure(coin);
}

// Copies the target over exactly, whatever the curve's last value was. It does not stop a running
// routine: callers stop it first, or are that routine at its end.
void UICommon::FinishFigure(bool coin) {
  (coin ? m_coin : m_gem) = coin ? m_updateCoin : m_updateGem;
  (coin ? m_coinRoutine : m_gemRoutine) = {};
  ShowFigure(coin);
}

void UICommon::ShowFigure(bool coin) {
  ShowWhole(coin ? CoinText.Get() : GemText.Get(), coin ? m_coin : m_gem);
}

engine::Routine UICommon::OnAnimationFigure(bool coin) {
  // References to the members, so ShownCoin and ShownGem follow the count frame by frame.
  float& shown = coin ? m_coin : m_gem;
  const float& target = coin ? m_updateCoin : m_updateGem;
  const float seconds = coin ? TimeUpdateCoin : TimeUpdateGem;
  const float start = shown;
  const float delta = target - start;
  float elapsed = 0;
  // With a duration of 0 the loop is skipped, so nothing is divided by it, and the figure lands a
  // frame later.
  while (elapsed < seconds) {
    co_await engine::WaitForEndOfFrame{};
    elapsed += GetWorld().DeltaTime();
    // The share is capped at 1 because the last frame usually overshoots. From 100 to 150, where
    // the curve gives 0.5, the figure shows 100 + 50 * 0.5 = 125.
    shown = start + delta * EvaluateCurve(Curve, std::min(elapsed / seconds, 1.0f));
    ShowFigure(coin);
  }
  co_await engine::NextFrame{};
  FinishFigure(coin);
}

// Called directly or through the shop's hook set in Start; it redresses the avatar and leaves the
// figures alone.
void UICommon::ReLoadPlayerSkinUI() {
  engine::Log::Info("Reload Skin");
  ReloadPlayerSkin(playerUI.Get());
}

}  // namespace game
