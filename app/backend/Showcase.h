#pragma once
// The engine showcase, run by `brawnix` until the game has its own scene: a
// floor of boxes, the humanoid rig, a world label, a particle burst, music,
// and a button that plays a sound and counts its clicks on screen
// (content/scenes/showcase.json plus the controller below).
#include <string>

#include "app/backend/AppServices.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
class World;
}

namespace app {

class ShowcaseController : public engine::Behaviour {
  BX_BEHAVIOUR(ShowcaseController)
 public:
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Text> countText;
  engine::Ref<engine::Image> spinner;
  engine::Ref<engine::ParticleSystem> burst;
  engine::Ref<engine::AudioSource> sound;
  std::string clickClip = "click";
  float spinSeconds = 2;  // one turn of the spinner's fill

  int Clicks() const { return m_clicks; }
  void OnClick();

  void Awake() override;
  void Update() override;

 private:
  int m_clicks = 0;
};

bool BuildShowcase(engine::World& world, AppServices& services);

}  // namespace app
