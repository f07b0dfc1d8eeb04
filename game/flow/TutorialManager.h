#pragma once
// The guide of the first two levels: a hand that slides, over and over,
// from the player's commander to the soul he should go for, and an arrow on
// the screen between them that fills as the hand moves. Run rebuilds it for
// the present situation when it is due; Stop hides it.
#include "engine/base/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Instance.h"
#include "engine/scene/SceneNode.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace game {

class Floor;
class Soul;

class TutorialManager : public engine::Behaviour {
  BX_BEHAVIOUR(TutorialManager)
 public:
  static constexpr engine::InstanceOf<TutorialManager> Instance{};
  static constexpr int kLastTutorialLevel = 2;

  engine::Ref<engine::SceneNode> help;  // the hand, in world space
  // The arrow's frame: anchored at its canvas's bottom-left corner, so its
  // anchored position is a point in canvas units.
  engine::Ref<engine::RectTransform> arrowHelp;
  engine::Ref<engine::RectTransform> arrowHelpIcon;
  engine::Ref<engine::Image> arrowHelpImage;
  float timeMove = 2;

  void Awake() override;

  void Run();
  void Stop();
  // On any level: the hand from the commander to a floor, which is lit, and
  // the arrow between them, until the next Run or Stop (the drop made).
  void ShowHint(const Soul& player, Floor& floor);
  Floor* HintFloor() const;
  bool Showing() const;

  // The arrow between two world points (exposed for tests).
  void PlaceArrow(engine::Vec3 p1, engine::Vec3 p2);

 private:
  void Hide();
  void StartHand(engine::Vec3 p1, engine::Vec3 p2);
  static bool TutorialLevel();

  engine::Ref<Floor> m_hintFloor;
};

}  // namespace game
