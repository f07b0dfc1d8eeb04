/*
 * Loads the showcase scene, puts a visible figure at its marked spot, and drives its button and
 * spinner. BuildShowcase fails only when the scene itself cannot be loaded; a missing rig is
 * replaced by plain boxes. Once running, the controller reacts to clicks through a listener added
 * in Awake and moves the spinner in Update.
 */
#include "app/backend/Showcase.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/Haptics.h"
#include "engine/base/Log.h"
#include "engine/content/ContentLibrary.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"

namespace app {

using namespace engine;

BX_REGISTER(ShowcaseController, Behaviour, BX_FIELD(button), BX_FIELD(countText), BX_FIELD(spinner),
            BX_FIELD(burst), BX_FIELD(sound), BX_FIELD(clickClip), BX_FIELD(spinSeconds));

void ShowcaseController::Awake() {
  // The listener holds a Ref instead of a bare this, and checks it on each click, so a button that
  // outlives the controller does not call into a dead object.
  Ref<ShowcaseController> self(this);
  if (Button* b = button.Get())
    b->AddListener([self] {
      if (ShowcaseController* s = self.Get()) s->OnClick();
    });
}

void ShowcaseController::OnClick() {
  // The count rises even when no text, sound or particle reference is set; each of those is
  // optional.
  ++m_clicks;
  if (Text* t = countText.Get()) t->SetText("Clicks: " + std::to_string(m_clicks));
  if (AudioSource* s = sound.Get()) s->PlayOneShot(clickClip);
  if (ParticleSystem* p = burst.Get()) p->Play();
  Haptics().Play(HapticPattern::Selection);
  Log::Info("Showcase: clicks " + std::to_string(m_clicks));
}

void ShowcaseController::Update() {
  if (Image* s = spinner.Get(); s && spinSeconds > 0) {
    float t = GetWorld().Time() / spinSeconds;
    // Keeps only the fraction of a turn: with spinSeconds 2, time 3 gives 1.5 and a fill of 0.5,
    // and time 4 gives 0. The test above also prevents division by zero.
    s->SetFillAmount(t - std::floor(t));
  }
}

namespace {

// The rig template carries bones and colliders but no looks: give every
// bone a box the size of its collider so it can be seen.
void DressRig(SceneNode& root) {
  // Colliders are gathered before any renderer is added, so the nodes are not changed during the
  // search.
  std::vector<BoxCollider*> boxes;
  root.GetComponentsInChildren(boxes, true);
  for (BoxCollider* c : boxes) {
    auto* r = c->Node()->AddComponent<MeshRenderer>();
    r->size = c->size;
    r->center = c->center;
    r->color =
        c->Node()->Name() == "head" ? Color{0.98f, 0.8f, 0.62f, 1} : Color{0.25f, 0.45f, 0.85f, 1};
  }
}

// A few boxes where the rig template is missing.
void StandInRig(World& world, SceneNode& spot) {
  struct Part {
    const char* name;
    Vec3 pos, size;
  };
  // Positions are relative to the spot. Taking sizes as full edge lengths, the legs span heights 0
  // to 0.8, the body 0.75 to 1.45 and the head 1.5 to 1.8.
  const Part parts[] = {{"body", {0, 1.1f, 0}, {0.4f, 0.7f, 0.25f}},
                        {"head", {0, 1.65f, 0}, {0.3f, 0.3f, 0.3f}},
                        {"legs", {0, 0.4f, 0}, {0.35f, 0.8f, 0.2f}}};
  for (const Part& p : parts) {
    SceneNode* n = world.CreateNode(p.name, &spot);
    n->SetLocalPosition(p.pos);
    n->AddComponent<MeshRenderer>()->size = p.size;
  }
}

}  // namespace

bool BuildShowcase(World& world, AppServices& services) {
  if (!services.content || !services.content->LoadScene("showcase")) {
    Log::Error("Showcase: scenes/showcase.json did not load");
    return false;
  }
  // Looked up after the load, since the scene supplies the node; without it no rig is made and the
  // build still succeeds.
  if (SceneNode* spot = world.Find("RigSpot")) {
    SceneNode* rig = services.content->Template("Humanoid")
                         ? services.content->Instantiate("Humanoid", spot)
                         : nullptr;
    if (rig) {
      DressRig(*rig);
    } else {
      Log::Warning(
          "Showcase: no Humanoid template (templates/rig/Humanoid.json); a stand-in "
          "rig is shown");
      StandInRig(world, *spot);
    }
  }
  return true;
}

}  // namespace app
