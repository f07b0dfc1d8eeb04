#pragma once
// The hint and undo buttons over the gameplay screen, on their own canvas,
// and the notice that a level can no longer be won. They show while the
// gameplay screen does and a level is played; each is pressable only while
// the user could drag. A hint is free once per level after a loss, else a
// rewarded ad; an undo costs what content says (coins, or an ad when the
// coins do not reach). The play itself is PlayAssist's.
#include <string>
#include <vector>

#include "engine/base/Callback.h"
#include "engine/scene/Instance.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/TypeInfo.h"
#include "game/framework/VornBehaviour.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class UIHint : public Vorn::VornBehaviour {
  BX_BEHAVIOUR(UIHint)
 public:
  static constexpr engine::InstanceOf<UIHint> Instance{};

  engine::Ref<engine::SceneNode> panel;  // the two buttons
  engine::Ref<engine::Button> buttonHint;
  engine::Ref<engine::Button> buttonUndo;
  engine::Ref<engine::SceneNode> hintFreeBadge;
  engine::Ref<engine::SceneNode> hintAdBadge;
  engine::Ref<engine::SceneNode> undoCoinBadge;
  engine::Ref<engine::Text> undoPriceText;
  engine::Ref<engine::SceneNode> undoAdBadge;
  engine::Ref<engine::SceneNode> notice;  // backdrop and card
  engine::Ref<engine::Text> noticeTitle;
  engine::Ref<engine::Text> noticeBody;   // the body's first line
  engine::Ref<engine::Text> noticeBody2;  // and its second
  engine::Ref<engine::SceneNode> noticeRestart;
  engine::Ref<engine::SceneNode> cover;  // over the field while an undo replays

  // Content: the notice's texts, and what an undo costs.
  std::string unwinnableTitle;
  std::vector<std::string> unwinnableBody;  // a line each (texts are one line)
  std::string gaveUpTitle;
  std::vector<std::string> gaveUpBody;
  std::string noVideoTitle;  // a help that takes an ad, and none is ready
  std::vector<std::string> noVideoBody;
  std::string undoPaysWith = "coins";  // "coins" (an ad when short) or "ad"
  int undoPrice = 50;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  void OnHint();
  void OnUndo();
  void OnNoticeRestart();
  void OnNoticeClose();

  bool NoticeOpen() const;
  // True when the next undo takes coins (else an ad).
  bool UndoTakesCoins() const;

 private:
  void Refresh();
  void CloseNotice();
  void OpenNotice(const std::string& title, const std::vector<std::string>& body, bool restart);
  void HintFound();
  void DoUndo();
  // Shows the rewarded ad and runs `reward` if it pays; says so when no ad is ready.
  void WatchFor(engine::Callback<> reward);
  void SetPressable(engine::Button* button, bool on);

  bool m_shown = false;
  bool m_waitingForHint = false;
  bool m_freeHint = false;
  bool m_undoCoins = false;
  bool m_idle = false;
  int m_levelSeen = -1;
  int m_backKey = 0;  // the notice's, while it is open
};

}  // namespace game
