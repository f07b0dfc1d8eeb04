/*
 * Turns the names of scene nodes into template copies and adjusts each copy by the tokens in its
 * name. Fill walks the children of the given node, FillSpot handles a spot after its own children,
 * and Apply tries one token at a time. Failures do not stop the walk: they collect in the Filled
 * record passed along, beside the number of copies made.
 */
#include "Gallery.h"

#include "engine/anim/Animator.h"
#include "engine/content/ContentLibrary.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextLabel3D.h"
#include "engine/scene/SceneNode.h"

namespace gallery {

namespace {

using namespace engine;

// Starts with one empty part, so parts[0] exists even for an empty name. "Chest|Open" gives two
// parts.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == '|')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

// The first match wins: a token that names both a node and a state toggles the node. A template
// token falls through when the copy has no RightHand.
void Apply(ContentLibrary& library, SceneNode& copy, const std::string& token, Filled& out) {
  if (SceneNode* n = copy.FindDeep(token)) {
    n->SetActive(!n->ActiveSelf());
    return;
  }
  if (library.Template(token)) {
    if (SceneNode* hand = copy.FindDeep("RightHand")) {
      library.Instantiate(token, hand);
      return;
    }
  }
  if (SceneNode* label = copy.FindDeep("Label")) {
    if (auto* text = label->GetComponent<TextLabel3D>()) {
      text->SetText(token);
      return;
    }
  }
  std::vector<Animator*> animators;
  copy.GetComponentsInChildren(animators, true);
  for (Animator* a : animators) {
    const AnimatorController* c = a->Controller();
    // An animator without a controller is skipped, so another one can still answer.
    if (!c) continue;
    const bool state = c->FindState(token) >= 0;
    const bool flag = c->FindParameter(token) >= 0;  // keeps the state from leaving again
    if (state) a->Play(token);
    if (flag) a->SetBool(token, true);
    if (state || flag) return;
  }
  out.problems.push_back(copy.Name() + ": nothing answers to \"" + token + "\"");
}

void FillSpot(ContentLibrary& library, SceneNode& spot, Filled& out) {
  // Children first: the copy is added after them and must not be walked as a spot.
  const std::size_t spotChildren = spot.ChildCount();
  for (std::size_t i = 0; i < spotChildren; ++i) FillSpot(library, *spot.Child(i), out);
  const std::vector<std::string> parts = Split(spot.Name());
  SceneNode* copy = library.Template(parts[0]) ? library.Instantiate(parts[0], &spot) : nullptr;
  if (!copy) {
    out.problems.push_back("no template named \"" + parts[0] + "\"");
    return;
  }
  ++out.copies;
  for (std::size_t i = 1; i < parts.size(); ++i) Apply(library, *copy, parts[i], out);
  // Effects wait to be played by the game; here they go off at once.
  std::vector<ParticleSystem*> systems;
  copy->GetComponentsInChildren(systems, false);
  for (ParticleSystem* ps : systems)
    if (!ps->playOnAwake) ps->Play(false);
}

}  // namespace

Filled Fill(ContentLibrary& library, SceneNode& spots) {
  Filled out;
  const std::size_t n = spots.ChildCount();
  for (std::size_t i = 0; i < n; ++i) FillSpot(library, *spots.Child(i), out);
  return out;
}

}  // namespace gallery
