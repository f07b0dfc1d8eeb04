#pragma once
// The fighting soul: enemy commanders and bosses, and (through Player) the
// commander the user drags. It plays its animation through parameters of its
// state machine, runs along its floor, attacks with hits that throw the
// victim's ragdoll, dies and is removed a few seconds later.
#include "engine/anim/Animator.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Signal.h"
#include "game/battle/bodies/HitAttack.h"
#include "game/battle/bodies/RagDoll.h"
#include "game/battle/souls/AnimationType.h"
#include "game/battle/souls/Soul.h"

namespace game {

class Commander : public Soul {
  BX_BEHAVIOUR(Commander)
 public:
  using AnimationType = game::AnimationType;

  // ---- content
  engine::Ref<engine::Animator> m_stateMachine;
  engine::Ref<RagDoll> m_ragDoll;
  float timeRecycleAfterDead = 5;
  float m_bossScale = 5;
  float moveSpeed = 2;  // scene units per second

  RagDoll* ragDoll() const { return m_ragDoll.Get(); }
  Commander* Target() const { return m_target.Get(); }
  bool IsBoss() const { return m_boss; }
  bool IsRunning() const { return RoutineRunTo.IsRunning(); }
  // Where a run to coordinateX ends: at it or beyond.
  bool HasReached(float coordinateX) const { return !(LocalPosX() < coordinateX); }

  // ---- events an encounter's script waits for
  // The attack's animation ended: emitted by AttackComplete, just before the
  // victim is dealt the blow.
  engine::Signal<>& AttackDone() { return m_attackDone; }
  // A run reached its x (emitted where RunTo's callback runs, after it).
  engine::Signal<>& Arrived() { return m_arrived; }

  // ---- operations
  void Init(SoulData* soulData, SoulFloor* floor, PlayerType playerType) override;
  void SetPlayerType(PlayerType playerType) override;
  void OnDead() override;
  void ResetAll() override;
  // Back to the pool as a fresh copy of its template: the rig's pose, its
  // parts' settings, the animator and the ragdoll as on creation.
  void RemoveSelf() override;

  virtual void SetBoss(bool isBoss, bool animation = false);
  virtual void OnGaint();
  virtual void SetAnimation(AnimationType type);
  virtual void SetTriggerAnimationIdle(bool on) { SetBool("Idle", on); }
  virtual void SetAnimationNow(AnimationType type);
  virtual void SetTriggerAnimationAttack(bool on) { SetBool("Attack", on); }
  virtual void SetTriggerAnimationWin(bool on) { SetBool("Win", on); }
  virtual void SetTriggerAnimationGive(bool on);
  virtual void SetTriggerAnimationCry(bool on);
  virtual void SetTriggerAnimationRun(bool on) { SetBool("Run", on); }
  virtual void Attack(Commander* commander);
  virtual void AttackComplete();
  virtual void AttackHit(const HitAttack& hit);
  virtual void OnHit(const HitAttack& hit);
  virtual void OnBloodSlash();
  virtual void OnDamage(float damage);
  // Runs toward larger local x until coordinateX, then calls back. Already
  // there: the callback runs before this returns. A new run drops the old
  // one without its callback.
  virtual void RunTo(float coordinateX, engine::Callback<> callback);
  virtual void PLaySoundHurt();
  virtual void PLaySoundAttack();

  void SetRagDollEnabled(bool enabled);

 protected:
  // Something the quest counts may have changed: the quest check, through the souls' services.
  void ReportQuestChange();
  // The death itself: label, floor list, ragdoll, trash, delayed removal.
  // True when the damage killed.
  bool TakeDamage(float damage);
  void SetBool(const char* name, bool on);
  void Play(const char* state);
  engine::Animator* StateMachine() const { return m_stateMachine.Get(); }

  engine::Ref<Commander> m_target;
  bool m_boss = false;
  engine::RoutineHandle RoutineRunTo;

 private:
  engine::Signal<> m_attackDone, m_arrived;
  engine::Routine IERunTo(float coordinateX, engine::Callback<> callback);
  void RemoveAfterDeath();

 protected:
  // What this life left on the rig goes; the pooled copy reads as a fresh one.
  virtual void RestoreFresh();
};

}  // namespace game
