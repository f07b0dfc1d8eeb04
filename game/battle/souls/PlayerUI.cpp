/*
 * Dresses and poses the filmed avatar. OnSwitch turns a mode into a call of SetAnimation, which
 * only touches the two pose nodes, while LoadSkin gathers the skins afresh on each call and has
 * each one load its data. References left unset are skipped.
 */
#include "game/battle/souls/PlayerUI.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/scene/TypeInfo.h"
#include "game/battle/souls/PlayerSkin.h"

namespace game {

BX_REGISTER(PlayerUI, engine::Behaviour, BX_FIELD(IdleObject), BX_FIELD(CryObject),
            BX_FIELD(playerSkin));
BX_REGISTER(CameraWorldUIController, engine::Behaviour, BX_FIELD(player));

void PlayerUI::CollectSkins(std::vector<PlayerSkin*>& out) const {
  out.clear();
  if (PlayerSkin* skin = playerSkin.Get()) out.push_back(skin);
  for (engine::SceneNode* pose : {IdleObject.Get(), CryObject.Get()})
    if (pose) pose->GetComponentsInChildren(out, true);
  // playerSkin may itself sit under a pose and so come in twice: {A, B, A} becomes {A, B}. unique
  // drops only neighbouring equals, hence the sort.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

void PlayerUI::LoadSkin() {
  // The crying pose is seen too (the losing panel): it wears the same.
  std::vector<PlayerSkin*> skins;
  CollectSkins(skins);
  for (PlayerSkin* skin : skins) skin->LoadData();
}

void PlayerUI::SetAnimation(AnimationType type) {
  engine::SceneNode* idle = IdleObject.Get();
  engine::SceneNode* cry = CryObject.Get();
  if (idle) idle->SetActive(false);
  if (cry) cry->SetActive(false);
  // Without a crying node, Cry leaves both poses hidden; the idle one does not step in.
  if (type == AnimationType::Cry && cry) {
    cry->SetActive(true);
    if (auto* animator = cry->GetComponentInChildren<engine::Animator>())
      animator->SetBool("Cry", true);
  }
  if (type == AnimationType::Idle && idle) idle->SetActive(true);
}

void CameraWorldUIController::OnSwitch(Mode mode) {
  PlayerUI* ui = player.Get();
  if (!ui) return;
  switch (mode) {
    case Mode::IdleAlone:
      ui->SetAnimation(AnimationType::Idle);
      break;
    case Mode::CryAlone:
      ui->SetAnimation(AnimationType::Cry);
      break;
    case Mode::WinNormal:
      break;
  }
}

}  // namespace game
