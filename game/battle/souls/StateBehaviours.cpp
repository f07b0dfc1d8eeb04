/*
 * Turns animator progress into calls on the commander or chest that owns the model. Each update
 * cuts the state's time down to the place in the current loop and compares it with a threshold;
 * without an owner nothing is called. Attack hits are counted over one stay in the state and start
 * again on entry, while the give and chest checks keep no count and call on every update past
 * their point.
 */
#include "game/battle/souls/StateBehaviours.h"

#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneNode.h"
#include "game/battle/souls/Chest.h"
#include "game/battle/souls/Commander.h"

namespace game {

BX_REGISTER(AttackBehaviour, engine::StateMachineBehaviour, BX_FIELD(HitAttacks),
            BX_FIELD(isAttackHit), BX_FIELD(hitCount));
BX_REGISTER(GiveBehaviour, engine::StateMachineBehaviour);
BX_REGISTER(ChestBehaviour, engine::StateMachineBehaviour);

namespace {

// The behaviour the state machine drives: on the machine's parent node (or
// its own, for models with the animator on the root).
template <class T>
T* Owner(engine::Animator& animator) {
  engine::SceneNode* node = animator.Node();
  if (!node) return nullptr;
  return node->GetComponentInParent<T>();
}

// Place within the current loop: 2.75, in the third pass, gives 0.75.
float Fraction(float normalizedTime) { return normalizedTime - std::floor(normalizedTime); }

}  // namespace

void AttackBehaviour::OnStateEnter(engine::Animator& animator) {
  engine::Log::Info("layerIndex : " + std::to_string(LayerIndex()));
  if (Commander* c = Owner<Commander>(animator)) c->SetTriggerAnimationAttack(false);
  hitCount = 0;
  isAttackHit = false;
}

void AttackBehaviour::OnStateUpdate(engine::Animator& animator, float normalizedTime) {
  if (HitAttacks.empty() || isAttackHit || hitCount >= static_cast<int>(HitAttacks.size())) return;
  const HitAttack& hit = HitAttacks[static_cast<std::size_t>(hitCount)];
  // Only the next hit in list order is compared. With points 0.3 and 0.6, an update at 0.7 lands
  // the first hit and one at 0.75 the second.
  if (Fraction(normalizedTime) < hit.percent) return;
  Commander* c = Owner<Commander>(animator);
  HitAttack landing = hit;  // the commander may rebind this list while it acts
  // Counted before the commander acts, so the list size is still the one this hit came from.
  ++hitCount;
  if (hitCount >= static_cast<int>(HitAttacks.size())) isAttackHit = true;
  if (c) c->AttackHit(landing);
}

void AttackBehaviour::OnStateExit(engine::Animator& animator) {
  if (Commander* c = Owner<Commander>(animator)) c->AttackComplete();
}

void GiveBehaviour::OnStateUpdate(engine::Animator& animator, float normalizedTime) {
  if (Fraction(normalizedTime) < 0.95f) return;
  if (Commander* c = Owner<Commander>(animator)) c->SetTriggerAnimationGive(false);
}

void ChestBehaviour::OnStateUpdate(engine::Animator& animator, float normalizedTime) {
  if (Fraction(normalizedTime) < 0.8f) return;
  if (Chest* chest = Owner<Chest>(animator)) chest->OpenComplete();
}

}  // namespace game
