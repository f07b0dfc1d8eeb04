#pragma once
// What the level's flow asks of the screens, which are built above it. The
// screens register their implementation in the world's services; until they
// do, play goes on without them (a choose-weapon offer starts play at once).
#include <string_view>

#include "game/flow/CameraFraming.h"

namespace engine {
class World;
}

namespace game {

class Screens {
 public:
  virtual ~Screens() = default;

  // The HUD (coins, gems, level row, quest note).
  virtual void ShowHud(bool /*animation*/) {}
  virtual void ShowLevelNote(std::string_view /*text*/) {}
  // The gameplay screen, with the drag input's surface.
  virtual void ShowGamePlay() {}
  virtual void HideGamePlay() {}
  virtual bool GamePlayShown() const { return false; }
  // The level-complete screen with its result and reward.
  virtual void OpenComplete(bool /*isWin*/, int /*reward*/) {}
  // Opens the choose-weapon offer, which starts play itself when the user
  // takes or closes it. False when there is no popup: play starts at once.
  virtual bool OpenChooseWeapon(int /*stat*/) { return false; }
  // The band of a view of that size (pixels, y down) that the HUD, the
  // gameplay buttons and the banner leave free over the battlefield, all of
  // them where they stand when shown. Without screens, the whole view.
  virtual ScreenBand FreeBand(float /*viewWidth*/, float viewHeight) const {
    return {0, viewHeight};
  }

  // The world's screens, or none.
  static Screens& Of(engine::World& world);
};

}  // namespace game
