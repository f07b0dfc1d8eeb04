/*
 * Puts up the guide on the battlefield: a hand in world space that loops from the commander to a
 * target, and a canvas arrow whose fill follows the hand. Run takes its target from the map on
 * tutorial levels, while ShowHint is given a floor and works on any level. Both clear the old
 * guide through Hide, then place the arrow and start the hand. The floor lit by a hint is
 * remembered, so that Hide can turn its light off again.
 */
#include "game/flow/TutorialManager.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/NodeTweens.h"
#include "engine/scene/TypeInfo.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/field/Floor.h"
#include "game/battle/field/MapManager.h"
#include "game/battle/souls/Player.h"
#include "game/flow/GameController.h"
#include "game/level/LevelManager.h"

namespace game {

BX_REGISTER(TutorialManager, engine::Behaviour, BX_FIELD(help), BX_FIELD(arrowHelp),
            BX_FIELD(arrowHelpIcon), BX_FIELD(arrowHelpImage), BX_FIELD(timeMove));

using engine::Vec2;
using engine::Vec3;

namespace {

void SetShown(engine::SceneNode* node, bool shown) {
  if (node) node->SetActive(shown);
}

// A soul's middle, in front of the scene.
Vec3 GuidePoint(const Soul& soul) {
  Vec3 p = soul.Node()->Position();
  p.y += soul.Size().y * 0.5f;
  p.z = -8;
  return p;
}

}  // namespace

void TutorialManager::Awake() { Hide(); }

bool TutorialManager::TutorialLevel() {
  LevelManager* lm = LevelManager::Instance;
  return lm && lm->currentLevel <= kLastTutorialLevel;
}

bool TutorialManager::Showing() const {
  engine::SceneNode* hand = help.Get();
  return hand && hand->ActiveSelf();
}

void TutorialManager::Hide() {
  // This has to come before the reset, after which nothing here knows which floor is lit.
  if (Floor* lit = m_hintFloor.Get()) lit->SetEnabledPSSelecting(false);
  m_hintFloor.Reset();
  if (engine::SceneNode* hand = help.Get()) {
    // The hand's tween loops without end, so it must be killed; hiding the arrow needs no such
    // step.
    engine::NodeTweens::Kill(hand);
    hand->SetActive(false);
  }
  if (engine::RectTransform* arrow = arrowHelp.Get()) SetShown(arrow->Node(), false);
}

void TutorialManager::Stop() {
  // Past the tutorial levels this does nothing unless a hint's floor is held.
  if (TutorialLevel() || m_hintFloor) Hide();
}

Floor* TutorialManager::HintFloor() const { return m_hintFloor.Get(); }

void TutorialManager::ShowHint(const Soul& player, Floor& floor) {
  Hide();
  Vec3 p1 = GuidePoint(player);
  // The soul the drop meets, or the floor's middle when it holds none.
  Vec3 p2;
  if (Soul* target = floor.GetTargetForPlayer()) {
    p2 = GuidePoint(*target);
  } else {
    p2 = floor.Node()->Position();
    p2.z = -8;
  }
  floor.SetEnabledPSSelecting(true);
  m_hintFloor = &floor;
  PlaceArrow(p1, p2);
  StartHand(p1, p2);
}

void TutorialManager::Run() {
  Hide();
  GameController* gc = GameController::Instance;
  // Hide has already run, so each return from here on leaves no guide up, and a hint shown before
  // is gone too.
  if (!TutorialLevel() || !gc || !gc->Started()) return;
  MapManager* map = MapManager::Instance;
  Player* player = map ? map->GetPlayer() : nullptr;
  if (!player) return;
  Soul* target = map->GetTargetCanAttack();
  if (!target || !target->Floor()) return;
  Vec3 p1 = GuidePoint(*player);
  Vec3 p2 = GuidePoint(*target);
  PlaceArrow(p1, p2);
  StartHand(p1, p2);
}

void TutorialManager::PlaceArrow(Vec3 p1, Vec3 p2) {
  engine::RectTransform* arrow = arrowHelp.Get();
  if (!arrow) return;
  SetShown(arrow->Node(), true);
  engine::Camera* cam = engine::Camera::Main(GetWorld());
  engine::Canvas* canvas = arrow->Node()->GetComponentInParent<engine::Canvas>();
  if (!cam || !canvas) return;
  // Screen pixels have y down, canvas units y up: the canvas converts.
  auto toCanvas = [&](Vec3 world) {
    Vec3 s = cam->WorldToScreenPoint(world);
    return canvas->ScreenToCanvas({s.x, s.y});
  };
  Vec2 s1 = toCanvas(p1);
  Vec2 s2 = toCanvas(p2);
  arrow->anchoredPosition = (s1 + s2) * 0.5f;
  Vec2 d = s2 - s1;
  float length = std::sqrt(d.x * d.x + d.y * d.y);
  if (engine::RectTransform* icon = arrowHelpIcon.Get()) {
    // The icon is 100 units shorter than the distance but never under 100: a distance of 500 gives
    // 400, one of 150 gives 100. The width follows in the icon's present proportions, so repeated
    // calls do not distort it.
    float h = std::max(length - 100.0f, 100.0f);
    Vec2 old = icon->sizeDelta;
    float aspect = old.y != 0 ? old.x / old.y : 1.0f;
    icon->sizeDelta = {h * aspect, h};
  }
  if (engine::Image* fill = arrowHelpImage.Get()) fill->SetFillAmount(0);
  // Points this close give no usable direction, so the arrow keeps the angle it had.
  if (d.x * d.x + d.y * d.y < 0.1f) return;
  float angle = std::atan2(d.y, d.x) * 57.29578f;
  // atan2 gives -180 to 180 degrees; negative angles move up a turn, so straight down is 270, not
  // -90.
  if (angle < 0) angle += 360;
  Vec3 e = arrow->Node()->LocalEulerAngles();
  e.z = angle;
  arrow->Node()->SetLocalEulerAngles(e);
}

void TutorialManager::StartHand(Vec3 p1, Vec3 p2) {
  engine::SceneNode* hand = help.Get();
  if (!hand) return;
  hand->SetActive(true);
  engine::NodeTweens::Kill(hand);
  hand->SetPosition(p1);
  float span = (p2 - p1).Length();
  // The update callback outlives this call, so it holds Refs and looks both objects up again each
  // time.
  engine::Ref<engine::SceneNode> handRef(hand);
  engine::Ref<engine::Image> fill = arrowHelpImage;
  engine::NodeTweens::MoveTo(hand, p2, timeMove)
      .SetLoops(-1, engine::LoopType::Restart)
      .OnUpdate([handRef, fill, p1, span] {
        engine::SceneNode* h = handRef.Get();
        engine::Image* image = fill.Get();
        if (!h || !image || span <= 0) return;
        // The fill is the share of the way covered: 2 units along a span of 8 gives 0.25. Each
        // restart puts the hand back at p1, which empties the arrow again.
        image->SetFillAmount((h->Position() - p1).Length() / span);
      });
}

}  // namespace game
