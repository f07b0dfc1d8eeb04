/*
 * Carries a soul from spawn back to the pool. Init binds it to a record, a floor and a side and
 * hangs a label over it; OnDead drops the label and leaves the floor's list, after which a
 * subclass may start the shrinking hide that ends in RecycleUsed. ResetAndRemoveSelf is the way
 * back without a hide. Both ways stop tweens and pending calls first, then recycle the node and
 * rewind its pose.
 */
#include "game/battle/souls/Soul.h"

#include "engine/anim/Animator.h"
#include "engine/base/Random.h"
#include "engine/scene/NodeTweens.h"
#include "game/battle/souls/StatShow.h"
#include "game/battle/templates/TemplateManager.h"
#include "game/framework/VornObjectPool.h"

namespace game {

BX_REGISTER(Soul, Vorn::VornBehaviour);

// A label recycled by someone else may already serve another soul: it is ours no longer.
StatShow* Soul::GetStatShow() const {
  StatShow* label = m_statShow.Get();
  return label && label->GetSoul() == this ? label : nullptr;
}

void Soul::InitOnCreate() {
  VornBehaviour::InitOnCreate();
  boxCollider = Node()->GetComponent<engine::BoxCollider>();
}

engine::Vec3 Soul::Size() const {
  engine::Vec3 size = boxCollider ? boxCollider->size : engine::Vec3::Zero();
  return engine::Vec3::Scale(size, LocalScale());
}

void Soul::Init(SoulData* soulData, SoulFloor* floor, PlayerType playerType) {
  SetSoulData(soulData);
  SetPlayerType(playerType);
  SetFoor(floor);
  // Reads the stat from the record, so it must come after SetSoulData.
  CreateStatShow();
  m_dead = false;
}

void Soul::CreateStatShow() {
  if (!m_soulData || m_soulData->stat == 0) return;
  TemplateManager* catalogue = TemplateManager::Instance;
  if (!catalogue) return;
  StatShow* label = Vorn::VornObjectPoolFunc::Sqawn<StatShow>(catalogue->Stat.Get());
  if (!label) return;
  m_statShow = label;
  label->SetLocalScale({0.8f, 1, 1});
  label->Init(this, *m_soulData);
  float r = engine::Random::Range(0.3f, 0.5f);
  // The gap goes on top of the scaled collider height: 2 high with a draw of 0.4 puts the label at
  // 2.4. restLocalY is read back only after this has placed it.
  label->SetParent(Node(), {0, Size().y + r, 0});
  label->restLocalY = label->LocalPosY();
  label->SetPosZ(-2);  // in front of the scene
}

void Soul::OnDead() {
  m_dead = true;
  RemoveStatShow();
  if (SoulFloor* floor = m_floor.Get()) floor->RemoveSoul(this);
}

void Soul::RemoveStatShow() {
  if (StatShow* label = GetStatShow()) label->Remove();
  // Forgotten even when the label already serves another soul; in that case it is not removed,
  // since it is no longer ours to fade.
  m_statShow = nullptr;
}

void Soul::SetStat(float stat, bool animationText) {
  if (!m_soulData) return;
  m_soulData->stat = stat;
  if (StatShow* label = GetStatShow(); label && animationText) label->ReachStat(stat);
}

void Soul::ResetAll() {
  RemoveStatShow();
  m_soulData = nullptr;
  m_playerType = PlayerType::None;
  m_floor = nullptr;
  m_dead = false;
}

void Soul::RemoveSelf() {
  StopOwnWork();
  SetLocalScale({1, 1, 1});
  Vorn::VornObjectPoolFunc::Recycle(Node());
  RewindAnimation();
}

// An item's next life starts as a fresh copy's: its pieces in the template's pose (a floor
// lays its souls out by the pieces as they stand) and its idle loop from the beginning.
void Soul::RewindAnimation() {
  // Without a known template the pieces stay as they are, and only the animator is rewound.
  if (const engine::SceneNode* templ = Vorn::VornObjectPoolFunc::TemplateOf(Node()))
    GetWorld().RestoreFromOriginal(*Node(), *templ);
  if (auto* a = Node()->GetComponent<engine::Animator>()) a->Rewind();
}

void Soul::ResetAndRemoveSelf() {
  ResetAll();
  RemoveSelf();
}

void Soul::DestroySelf() {
  StopOwnWork();
  GetWorld().Destroy(Node());
}

void Soul::OnDisable() { StopOwnWork(); }

void Soul::StopOwnWork() {
  engine::NodeTweens::Kill(Node());
  StopAllRoutines();
  m_hiding = false;
}

void Soul::HideAndRecycle(float seconds) {
  engine::NodeTweens::Kill(Node());
  // The target is absolute: a soul at scale 2 also ends at 0.35.
  engine::NodeTweens::ScaleTo(Node(), engine::Vec3{1, 1, 1} * 0.35f, seconds);
  WaitForSeconds([this] { RecycleUsed(); }, seconds);
  m_hiding = true;
}

void Soul::RecycleUsed() {
  // FinishHiding can arrive before the delay is over. Stopping the pending call keeps it from
  // recycling the node a second time, perhaps in its next life.
  StopOwnWork();
  m_soulData = nullptr;
  m_floor = nullptr;
  Vorn::VornObjectPoolFunc::Recycle(Node());
  RewindAnimation();
}

}  // namespace game
