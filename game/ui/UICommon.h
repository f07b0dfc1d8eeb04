#pragma once
// The heads-up display over every screen: the coin and gem panels with their
// counting figures, the level panel (a row of level icons and "LEVEL n") and
// the quest note under it. Balances live in the store (DataManager); the HUD
// only shows them.
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Instance.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/CountCurve.h"
#include "game/ui/UITweenFade.h"
#include "game/ui/UITweenMove.h"

namespace game {

class UICommon : public engine::Behaviour {
  BX_BEHAVIOUR(UICommon)
 public:
  static constexpr engine::InstanceOf<UICommon> Instance{};

  engine::Ref<engine::Text> CoinText;
  engine::Ref<engine::Text> GemText;
  engine::Ref<UITweenMove> TweenCoin;
  engine::Ref<UITweenMove> TweenGem;
  engine::Ref<UITweenFade> TweenLevel;
  // In level order; their count is the block of levels the row shows.
  std::vector<engine::Ref<engine::Image>> IconLevels;
  engine::Ref<engine::Text> LevelText;
  engine::Ref<engine::Text> NoteLevelText;  // faded through its colour's alpha
  float TimeUpdateCoin = 1;
  float TimeUpdateGem = 0.5f;
  // Elapsed share of a count (0..1) to the share of the change shown.
  std::vector<CurveKey> Curve;
  // The start-screen avatar (PlayerUI), redressed by ReLoadPlayerSkinUI.
  engine::Ref<engine::Behaviour> playerUI;

  // Stops the HUD's animations, resets the level row and slides the panels in.
  void Show(bool animation = true);
  void Hide(bool animation = true);
  void ShowCoin();
  void HideCoin();
  void ShowLevelNote(std::string_view text);
  void HideLevelNote(bool animation = true);
  // Before the level-complete panel: the level panel and the note go.
  void HideForUIComplete();
  // The level row alone, under a panel whose title takes its place (shop, wheel); the coin
  // and gem panels stay. Show brings it back.
  void HideLevelRow();
  void ShowLevelRow();
  void ReInitLevel();

  void SetCoin(float coin, bool animation = true);
  void SetGem(float gem, bool animation = true);
  void ReloadCoin(bool animation = true);
  void ReloadGem(bool animation = true);
  void ReLoadPlayerSkinUI();

  // The figures on screen now.
  float ShownCoin() const { return m_coin; }
  float ShownGem() const { return m_gem; }

  void Start() override;

 private:
  // Coins and gems count the same way; `coin` picks which.
  void SetFigure(bool coin, float value, bool animation);
  engine::Routine OnAnimationFigure(bool coin);
  // Ends a count at once on the figure it was counting towards.
  void FinishFigure(bool coin);
  void ShowFigure(bool coin);
  engine::Routine OnAnimationIconLevel(int level, int minLevel, int maxLevel);

  float m_coin = 0, m_gem = 0;              // shown
  float m_updateCoin = 0, m_updateGem = 0;  // counted towards
  engine::RoutineHandle m_coinRoutine, m_gemRoutine;
};

}  // namespace game
