#pragma once
// The skin catalogue file (content/skins.json): four category lists in a fixed order. Saved
// unlocks and equipment are keyed by list position, so reordering a list moves them to other
// entries: append new entries at the end. The file is read whole or not at all; a half-read
// list would shift every key after the broken entry.
//
//   {"headItemDatas": [{"avatar": "head_cap", "typeUnlock": "Coin", "price": 500,
//                       "AvatarTemplate": "HeadCap",
//                       "itemSkinBodyParts": [{"type": "Head", "itemTemplate": "HeadCap"}]}],
//    "skinItemDatas": [{"typeUnlock": "Default", "SkinColor": "#F2C9A0"}],
//    "costumeItemDatas": [...], "weaponItemDatas": [...]}
//
// Entry keys are the record's field names. Enumerations are written by name ("Gem", "WeaponLeft")
// or number; colours as "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1. An entry's "type" may be
// left out (the list decides it) but must match its list when given. Unknown keys are errors, so
// a misspelt "prise" cannot quietly make an entry free.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/economy/ItemSkinData.h"

namespace engine {
class World;
}

namespace game {

struct SkinCatalogue {
  std::vector<ItemSkinData> headItemDatas;
  std::vector<ItemSkinData> skinItemDatas;
  std::vector<ItemSkinData> costumeItemDatas;
  std::vector<ItemSkinData> weaponItemDatas;
};

struct SkinCatalogueLoad {
  bool ok = false;
  SkinCatalogue catalogue;  // empty unless ok
  std::string error;        // "skins.json: weaponItemDatas[2].price: expected a number, got "x""
};

// sourceName names the file in errors.
SkinCatalogueLoad ParseSkinCatalogue(std::string_view text, std::string_view sourceName);
SkinCatalogueLoad LoadSkinCatalogue(const std::string& path, std::string_view sourceName = {});

// Content templates by name (nullptr when unknown). Tools and tests pass their own; a scene
// uses its world's content library.
using TemplateLookup = std::function<engine::SceneNode*(std::string_view name)>;
// The lookup into the world's content library; empty when the world has none.
TemplateLookup TemplatesOf(engine::World& world);
bool HasTemplates(engine::World& world);
// nullptr when the world has no content library, for an empty name, or when it does not know it.
engine::SceneNode* FindTemplate(engine::World& world, std::string_view name);

// Points AvatarTemplate and every body part's itemTemplate at the templates their names give.
// Returns the names that were given but not found (empty when there is no lookup).
std::vector<std::string> ResolveSkinTemplates(std::vector<ItemSkinData>& list,
                                              const TemplateLookup& lookup);

}  // namespace game
