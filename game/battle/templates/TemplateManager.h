#pragma once
// The catalogue of templates every battlefield object is spawned from (through the object
// pool), and the list of trash objects a level reset sweeps: dead commanders lying as ragdolls
// under no castle, collected chests and saved girls.
//
// The template arrays are content. When content set none, they are read on creation from
// catalogueFile (below the world's content folder), which names each template; a name the world's
// content library does not know (or every name, when the world has no library) gets a bare
// placeholder node under the world's storage, so the arrays keep their lengths, which the level
// generator bounds its ids with (it finds this catalogue in the world's services).
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Instance.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/TypeInfo.h"
#include "game/battle/templates/WeaponInfo.h"
#include "game/generator/TemplateCounts.h"

namespace game {

class TemplateManager : public engine::Behaviour, public TemplateCountsSource {
  BX_BEHAVIOUR(TemplateManager)
 public:
  using NodeRef = engine::Ref<engine::SceneNode>;

  static constexpr engine::InstanceOf<TemplateManager> Instance{};

  std::string catalogueFile = "template_catalogue.json";  // below the world's content folder

  std::vector<NodeRef> Players;
  std::vector<NodeRef> Monsters;  // ordinary enemies (and bosses, when there is no Boss)
  std::vector<NodeRef> Traps;
  std::vector<WeaponInfo> WeaponInfos;
  std::vector<NodeRef> Shields;
  NodeRef Girl;
  NodeRef Floor;
  NodeRef Castle;
  NodeRef Chest;
  NodeRef Stat;
  NodeRef ItemSpinText;
  NodeRef PSFloorBreak;
  NodeRef Key;
  NodeRef PSBloodSlash;
  NodeRef SkinItemUI;
  // The one figure every boss is drawn as; none: a boss is drawn as his monster.
  NodeRef Boss;

  // Not content: filled during a level, emptied by ClearTrashObjects.
  std::vector<NodeRef> trashObjects;

  void Awake() override;
  void OnDestroy() override;

  // Reads catalogueFile into the template fields. False, with an error line, when it is
  // missing or broken; the fields are then left as they were.
  bool LoadCatalogue();

  // The template at index, or nullptr (with a log line) outside 0..length-1: the callers keep
  // inside the lengths, so a miss means a level names a template the catalogue lacks.
  engine::SceneNode* GetMonsterAt(int index) const;
  engine::SceneNode* GetPlayerAt(int index) const;
  engine::SceneNode* GetShieldAt(int index) const;
  engine::SceneNode* GetTrapAt(int index) const;
  // The avatar template of the shop's weapon at index; nullptr without a shop, outside its
  // weapon list or for a weapon without a template.
  engine::SceneNode* GetWeaponAt(int index) const;

  // Lists an existing, itself active object; anything else is ignored. Duplicates are kept.
  void AddTrashObject(engine::SceneNode* obj);
  // Drops the first occurrence, if any.
  void RemoveTrashObject(engine::SceneNode* obj);
  // Destroys every listed object that still exists and is itself active (not back in the
  // pool), then empties the list.
  void ClearTrashObjects();

  // The array lengths the level generator draws template ids within.
  TemplateCounts Counts() const override;

 private:
  engine::SceneNode* Template(std::string_view name);

  NodeRef m_placeholders;  // holds the placeholder templates made for unknown names
};

}  // namespace game
