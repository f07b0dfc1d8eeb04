#pragma once
// The screens the start screen opens that are built on their own canvases:
// the settings, the lucky wheel and the skin shop. GameScreens implements
// it, forwarding to each screen's Instance; until a screen exists its call
// does nothing.
namespace engine {
class World;
}

namespace game {

class Popups {
 public:
  virtual ~Popups() = default;
  virtual void ShowSettings() {}
  virtual void ShowLuckySpin() {}
  virtual void ShowShop() {}
  // The levels already won, to replay.
  virtual void ShowLevelList() {}
  // The start screen's marks for new things in the shop.
  virtual void UpdateShopNotice() {}

  // The world's popups, or none.
  static Popups& Of(engine::World& world);
};

}  // namespace game
