/*
 * Lays the multiplier labels around the dial, turns the pointer and reads from its angle the
 * multiplier it points at. Init sizes the sectors and places the labels; after Run, each physics
 * step moves the pointer and passes the current multiplier to UICompleteGame, until Stop. Labels
 * and reading share SectorMultiplier, so both give a sector the same value.
 */
#include "game/ui/LuckySpin.h"

#include <cmath>
#include <cstdio>

#include "engine/scene/TypeInfo.h"
#include "engine/scene/World.h"
#include "game/battle/templates/TemplateManager.h"
#include "game/framework/VornObjectPool.h"
#include "game/ui/ItemSpinText.h"
#include "game/ui/UICompleteGame.h"

namespace game {

BX_REGISTER(LuckySpin, engine::Behaviour, BX_FIELD(SelectIcon), BX_FIELD(numberOfGift),
            BX_FIELD(timeRotate));

void LuckySpin::Init() {
  if (numberOfGift < 1) numberOfGift = 1;
  angleOfOneGift = CIRCLE / static_cast<float>(numberOfGift);
  // The labels are laid out once; a second Init only re-reads the sector size.
  if (m_labelled) return;
  m_labelled = true;
  TemplateManager* templates = TemplateManager::Instance;
  engine::SceneNode* templ = templates ? templates->ItemSpinText.Get() : nullptr;
  if (!templ) return;
  for (int i = 0; i < numberOfGift; ++i) {
    engine::SceneNode* item = Vorn::VornObjectPoolFunc::Sqawn(templ, Node());
    if (!item) continue;
    if (auto* label = item->GetComponent<ItemSpinText>()) {
      char text[8];
      std::snprintf(text, sizeof text, "x%d", SectorMultiplier(i));
      label->SetText(text);
    }
    item->SetLocalScale({1, 1, 1});
    item->SetLocalPosition({0, 0, 0});
    // Negative z turns clockwise: with 9 sectors of 40 degrees, label 2 is turned to -80.
    item->SetLocalEulerAngles({0, 0, -angleOfOneGift * static_cast<float>(i)});
  }
  // The pointer is drawn over the labels.
  if (engine::SceneNode* pointer = SelectIcon.Get())
    if (pointer->Parent() == Node()) pointer->SetSiblingIndex(Node()->ChildCount() - 1);
}

void LuckySpin::Show() { Node()->SetActive(true); }
void LuckySpin::Hide() { Node()->SetActive(false); }

float LuckySpin::PointerAngle() const {
  engine::SceneNode* pointer = SelectIcon.Get();
  if (!pointer) return 0;
  float z = std::fmod(pointer->LocalEulerAngles().z, CIRCLE);
  if (z < 0) z += CIRCLE;
  // Adding a full turn to a tiny negative angle can round to exactly 360, which would break the
  // [0, 360) range.
  if (z >= CIRCLE) z = 0;
  return z;
}

int LuckySpin::MultiplierAt(float z, int sectors) {
  if (sectors < 1) sectors = 1;
  float one = CIRCLE / static_cast<float>(sectors);
  // The pointer's z falls as it turns clockwise, so 360 - z is the way travelled from the top: z =
  // 310 on 9 sectors gives 50 / 40, sector 1, x3.
  int sector = static_cast<int>((CIRCLE - z) / one);
  // z = 0 exactly gives `sectors`: the pointer straight up is the top of sector 0, whatever the
  // count (clamping would name the last sector instead).
  if (sector >= sectors || sector < 0) sector = 0;
  return SectorMultiplier(sector);
}

void LuckySpin::FixedUpdate() {
  if (!isRun) return;
  engine::SceneNode* pointer = SelectIcon.Get();
  if (!pointer) return;
  engine::Vec3 e = pointer->LocalEulerAngles();
  e.z -= timeRotate * engine::World::kFixedDeltaTime;
  // Wrapped each step so the angle stays small: 2 minus a step of 5 gives -3, stored as 357.
  e.z = std::fmod(e.z, CIRCLE);
  if (e.z < 0) e.z += CIRCLE;
  pointer->SetLocalEulerAngles({0, 0, e.z});
  if (UICompleteGame* screen = UICompleteGame::Instance)
    screen->SetMultiplierGold(static_cast<float>(Multiplier()));
}

}  // namespace game
