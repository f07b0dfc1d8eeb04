/*
 * Drives a fighter through animator flags and a ragdoll, which take turns at moving the body.
 * Attack stores the victim in m_target; AttackHit then throws the victim's ragdoll, and
 * AttackComplete clears the target and deals the damage, so the hit has to come first. A fatal
 * blow goes through TakeDamage, which marks the death, detaches the node and schedules its
 * removal. RemoveSelf restores the copy for its next life.
 */
#include "game/battle/souls/Commander.h"

#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/scene/NodeTweens.h"
#include "engine/scene/World.h"
#include "game/battle/effects/PSBloodSlash.h"
#include "game/battle/souls/SoulServices.h"
#include "game/battle/templates/TemplateManager.h"
#include "game/framework/VornObjectPool.h"
#include "game/rules/PowerRules.h"
#include "game/rules/SoulRules.h"
#include "game/services/SoundManager.h"

namespace game {

BX_REGISTER(Commander, Soul, BX_FIELD(m_stateMachine), BX_FIELD(m_ragDoll),
            BX_FIELD(timeRecycleAfterDead), BX_FIELD(m_bossScale), BX_FIELD(moveSpeed));

void Commander::SetBool(const char* name, bool on) {
  if (engine::Animator* a = StateMachine()) a->SetBool(name, on);
}

void Commander::Play(const char* state) {
  if (engine::Animator* a = StateMachine()) a->Play(state);
}

void Commander::Init(SoulData* soulData, SoulFloor* floor, PlayerType playerType) {
  SetLocalScale({1, 1, 1});
  Soul::Init(soulData, floor, playerType);
  m_target.Reset();
  SetRagDollEnabled(false);
  // The game:: prefix is needed: inside the class, plain IsBoss is the member that takes no
  // argument and reads m_boss, which this call is about to set.
  SetBoss(game::IsBoss(GetSoulType()), false);
  SetAnimation(AnimationType::Idle);
}

void Commander::SetPlayerType(PlayerType playerType) {
  Soul::SetPlayerType(playerType);
  if (playerType == PlayerType::Competitor || playerType == PlayerType::Player) {
    // IERunTo steps along the soul's own x axis, so a leftover yaw would turn the direction of the
    // run as well.
    engine::Vec3 e = EulerAngles();
    e.y = 0;
    SetEulerAngles(e);
  }
}

// The animator goes off before the ragdoll comes on, and comes back only after the ragdoll is off,
// so that the two never pose the same bones together.
void Commander::SetRagDollEnabled(bool enabled) {
  RagDoll* rd = m_ragDoll.Get();
  if (!rd) return;
  engine::Animator* a = StateMachine();
  if (enabled) {
    if (a) a->SetEnabled(false);
    rd->OnTriggerRagdollModeOn();
  } else {
    rd->OnTriggerRagdollOff();
    if (a) a->SetEnabled(true);
  }
}

void Commander::SetBoss(bool isBoss, bool animation) {
  m_boss = isBoss;
  // A boss wears the crown its model keeps hidden (none on a model without one).
  if (engine::SceneNode* crown = Node()->FindDeep("Crown")) crown->SetActive(isBoss);
  if (animation) {
    OnGaint();
    return;
  }
  float s = m_boss ? m_bossScale : 1.0f;
  SetLocalScale({s, s, s});
  // Comes after the new scale, because the joints' connected anchors have to fit the body at its
  // current size.
  if (RagDoll* rd = m_ragDoll.Get()) rd->ResetConnectedAnchor();
}

void Commander::OnGaint() {
  // Growing takes a second and the soul may be gone by then, so the callback goes through a Ref
  // and tests it. The anchors are reset once the full size is reached.
  engine::Ref<Commander> self(this);
  engine::NodeTweens::ScaleTo(Node(), m_bossScale, 1.0f).OnComplete([self] {
    if (Commander* me = self.Get())
      if (RagDoll* rd = me->m_ragDoll.Get()) rd->ResetConnectedAnchor();
  });
}

// Writes all six flags on each call, so at most one stays on. Dead matches none of them: it clears
// the six and hands the body to the ragdoll.
void Commander::SetAnimation(AnimationType type) {
  if (type == AnimationType::None) return;
  SetBool("Idle", type == AnimationType::Idle);
  SetBool("Attack", type == AnimationType::Attack);
  SetBool("Win", type == AnimationType::Win);
  SetBool("Give", type == AnimationType::Give);
  SetBool("Run", type == AnimationType::Run);
  SetBool("Cry", type == AnimationType::Cry);
  if (type == AnimationType::Dead) {
    SetRagDollEnabled(true);
    if (RagDoll* rd = m_ragDoll.Get()) rd->OnTriggerAttackComplete();
  }
}

void Commander::SetAnimationNow(AnimationType type) {
  if (type != AnimationType::Idle) return;
  SetAnimation(AnimationType::Idle);
  Play("Idle");
}

void Commander::SetTriggerAnimationGive(bool on) {
  if (on) Play("Give");
  SetBool("Give", on);
}

void Commander::SetTriggerAnimationCry(bool on) {
  if (on) Play("Cry");
  SetBool("Cry", on);
}

void Commander::Attack(Commander* commander) {
  m_target = commander;
  SetAnimation(AnimationType::Attack);
}

// m_target stays set here, since AttackComplete still needs it to deal the damage.
void Commander::AttackHit(const HitAttack& hit) {
  SetTriggerAnimationAttack(false);
  Commander* target = m_target.Get();
  if (!target) return;
  PLaySoundAttack();
  target->OnHit(hit);
}

void Commander::OnHit(const HitAttack& hit) {
  OnBloodSlash();
  SetRagDollEnabled(true);
  HitAttack applied = hit;
  // A boss takes a fixed throw from the finishing hit in place of the attacker's force. The soul
  // type decides, not m_boss, so a commander enlarged through SetBoss alone still gets the
  // attacker's force.
  if (game::IsBoss(GetSoulType()) && hit.forceAttackMode == RagDoll::ForceAttackMode::Complete) {
    engine::Log::Info("Bosssss");
    applied.force = {300, 80, 0};
  }
  if (RagDoll* rd = m_ragDoll.Get()) rd->AddForce(applied);
  if (hit.forceAttackMode == RagDoll::ForceAttackMode::Complete) PLaySoundHurt();
}

void Commander::OnBloodSlash() {
  engine::Vec3 at = Node()->Position();
  if (RagDoll* rd = m_ragDoll.Get())
    if (engine::ConfigurableJoint* midle = rd->midle.Get()) at = midle->Node()->Position();
  PSBloodSlash::Create(at, LocalScaleX());
}

void Commander::AttackComplete() {
  Commander* target = m_target.Get();
  if (!target) return;
  // Damage is read and the target cleared before the signal and the blow. A listener that starts a
  // new Attack sets m_target again, and clearing it later would wipe that new target.
  float damage = Stat();
  m_target.Reset();
  m_attackDone.Emit();
  target->OnDamage(damage);
}

bool Commander::TakeDamage(float damage) {
  // Someone already dead is turned away, so a second blow cannot schedule a second removal.
  if (Dead() || !DamageKills(Stat(), damage)) return false;
  OnDead();
  Node()->SetParent(nullptr, true);
  if (TemplateManager* tm = TemplateManager::Instance) tm->AddTrashObject(Node());
  WaitForSeconds([this] { RemoveAfterDeath(); }, timeRecycleAfterDead);
  return true;
}

void Commander::RemoveAfterDeath() {
  // The node is fetched before the soul is removed, as the trash list still has to drop it
  // afterwards.
  engine::SceneNode* node = Node();
  ResetAndRemoveSelf();
  if (TemplateManager* tm = TemplateManager::Instance) tm->RemoveTrashObject(node);
}

void Commander::RemoveSelf() {
  Soul::RemoveSelf();  // inactive under the pool from here
  RestoreFresh();
}

void Commander::RestoreFresh() {
  // Targets and listeners of the past life go first, even when there is no template to restore
  // from. The animator and ragdoll are rewound last, on the restored rig.
  m_target.Reset();
  m_boss = false;
  RoutineRunTo = {};
  m_attackDone.DisconnectAll();
  m_arrived.DisconnectAll();
  const engine::SceneNode* templ = Vorn::VornObjectPoolFunc::TemplateOf(Node());
  if (!templ || !GetWorld().RestoreFromOriginal(*Node(), *templ)) return;
  if (engine::Animator* a = StateMachine()) a->Rewind();
  if (RagDoll* rd = m_ragDoll.Get()) rd->Rewind();
}

void Commander::OnDamage(float damage) {
  TakeDamage(damage);
  ReportQuestChange();
}

void Commander::ReportQuestChange() { SoulServices::Of(GetWorld()).CheckGameComplete(); }

void Commander::OnDead() {
  Soul::OnDead();
  if (Dead()) SetAnimation(AnimationType::Dead);
}

void Commander::ResetAll() {
  if (RagDoll* rd = m_ragDoll.Get()) rd->OnTriggerRagdollOff();
  if (RoutineRunTo.IsRunning()) StopRoutine(RoutineRunTo);
  RoutineRunTo = {};
  m_target.Reset();
  Soul::ResetAll();
}

void Commander::RunTo(float coordinateX, engine::Callback<> callback) {
  if (RoutineRunTo.IsRunning()) StopRoutine(RoutineRunTo);
  RoutineRunTo = StartRoutine(IERunTo(coordinateX, std::move(callback)));
}

engine::Routine Commander::IERunTo(float coordinateX, engine::Callback<> callback) {
  // A run ends at or just past its goal. With moveSpeed 2, a step of, say, 0.02 s and no rotation,
  // each pass adds 0.04, so a run from 0 to 0.1 stops at about 0.12.
  while (!HasReached(coordinateX)) {
    co_await engine::WaitForFixedUpdate{};
    float step = moveSpeed * engine::World::kFixedDeltaTime;
    SetLocalPosition(LocalPosition() + Node()->LocalRotation() * engine::Vec3{step, 0, 0});
  }
  if (callback) callback();
  m_arrived.Emit();
  co_await engine::NextFrame{};
}

void Commander::PLaySoundHurt() {
  if (SoundManager* sm = SoundManager::Instance) sm->OnMonsterHurt();
}

void Commander::PLaySoundAttack() {
  if (SoundManager* sm = SoundManager::Instance) sm->OnMonsterAttack();
}

}  // namespace game
