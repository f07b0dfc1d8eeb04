/*
 * Fills the template fields from a JSON catalogue when content supplied no main ones, hands
 * templates out by index, and sweeps the leftovers of a level. Awake loads if needed and then
 * publishes the object as the world's TemplateCountsSource, which OnDestroy withdraws.
 * LoadCatalogue works in two phases: it collects plain names first, then turns each name into a
 * node through Template, which falls back to a placeholder. The trash list is separate state:
 * objects are added and removed one by one during play, and ClearTrashObjects deals with whatever
 * is still active.
 */
#include "game/battle/templates/TemplateManager.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/json/Json.h"
#include "engine/scene/World.h"
#include "game/economy/ItemSkinCatalogue.h"
#include "game/battle/souls/Soul.h"
#include "game/economy/UIShop.h"

namespace game {

BX_REGISTER_RECORD(WeaponInfo, BX_FIELD(texture), BX_FIELD(WeaponObj), BX_FIELD(WeaponObjName),
                   BX_FIELD(stat), BX_FIELD(playerIndex));

// trashObjects and m_placeholders are left out of the registered fields because they are filled at
// run time.
BX_REGISTER(TemplateManager, engine::Behaviour, BX_FIELD(catalogueFile), BX_FIELD(Players),
            BX_FIELD(Monsters), BX_FIELD(Traps), BX_FIELD(WeaponInfos), BX_FIELD(Shields),
            BX_FIELD(Girl), BX_FIELD(Floor), BX_FIELD(Castle), BX_FIELD(Chest), BX_FIELD(Stat),
            BX_FIELD(ItemSpinText), BX_FIELD(PSFloorBreak), BX_FIELD(Key), BX_FIELD(PSBloodSlash),
            BX_FIELD(SkinItemUI), BX_FIELD(Boss));

namespace {

using engine::JsonPath;
using engine::JsonReader;
using engine::JsonValue;
using NodeRef = TemplateManager::NodeRef;

// Room for the trash of a busy level, so listing during play does not allocate.
constexpr std::size_t kTrashCapacity = 64;

// The range is tested on the signed index before the cast, since -1 would otherwise become a huge
// unsigned position. With 3 entries, 0 to 2 are served while -1 and 3 log a line and give nullptr.
// An entry in range can be null too, without a log line, for example when its catalogue name was
// empty.
engine::SceneNode* At(const std::vector<NodeRef>& list, int index, const char* what) {
  if (index < 0 || index >= static_cast<int>(list.size())) {
    engine::Log::Info(std::string("No ") + what + " template at index " + std::to_string(index) +
                      " (" + std::to_string(list.size()) + " in the catalogue)");
    return nullptr;
  }
  return list[static_cast<std::size_t>(index)].Get();
}

}  // namespace

void TemplateManager::Awake() {
  trashObjects.reserve(kTrashCapacity);
  // Of the single templates only Floor and Castle count as supplied content. Setting just Chest,
  // for instance, still loads the catalogue, which then assigns every single field anew.
  bool supplied = !Players.empty() || !Monsters.empty() || !Traps.empty() || !WeaponInfos.empty() ||
                  !Shields.empty() || Floor || Castle;
  if (!supplied && !catalogueFile.empty()) LoadCatalogue();
  // Published after loading, so whoever finds the source sees the final lengths. It is also
  // published when loading failed, and the counts are then 0.
  GetWorld().Services().Set<TemplateCountsSource>(*this);
}

void TemplateManager::OnDestroy() {
  GetWorld().Services().Remove<TemplateCountsSource>(*this);
  // The holder hangs under the world's storage, not under this behaviour's node, so it has to be
  // destroyed explicitly.
  if (m_placeholders) GetWorld().Destroy(m_placeholders.Get());
}

// Looks in the content library first, then among the placeholders already made, and only then
// creates one. An empty name gives nullptr, not a placeholder, so a single field missing from the
// catalogue ends up null: without a "Boss" key, Boss stays unset.
engine::SceneNode* TemplateManager::Template(std::string_view name) {
  if (name.empty()) return nullptr;
  engine::World& world = GetWorld();
  if (engine::SceneNode* found = FindTemplate(world, name)) return found;
  if (!m_placeholders) m_placeholders = world.CreateNode("TemplatePlaceholders", &world.Storage());
  // One placeholder per name: the pool keys copies by template name.
  for (std::size_t i = 0; i < m_placeholders->ChildCount(); ++i)
    if (m_placeholders->Child(i)->Name() == name) return m_placeholders->Child(i);
  // Without a library every name is unknown, so a warning would say nothing. With one, a name is
  // reported once, because later requests return from the loop above.
  if (HasTemplates(world))
    engine::Log::Warning(catalogueFile + ": no template named " + std::string(name));
  return world.CreateNode(std::string(name), m_placeholders.Get());
}

bool TemplateManager::LoadCatalogue() {
  std::filesystem::path path(catalogueFile);
  // A relative name is taken below the content folder, an absolute one is used as it is. Messages
  // keep the short catalogueFile name either way.
  if (path.is_relative())
    path = std::filesystem::path(GetWorld().Services().ContentFolder()) / path;
  engine::JsonDocument doc = engine::ParseFile(path.string(), catalogueFile);
  if (!doc) {
    engine::Log::Error(doc.Error());
    return false;
  }

  // Read everything into names first, so a broken file changes nothing.
  struct Names {
    std::vector<std::string> Players, Monsters, Traps, Shields;
    std::vector<WeaponInfo> WeaponInfos;
    // Filled by position in kSingles, so three things must stay in step: this length, the names
    // below and the pointer array near the end of the method.
    std::array<std::string, 11> singles;
  } names;
  static constexpr std::array<const char*, 11> kSingles = {
      "Girl",         "Floor", "Castle",       "Chest",      "Stat", "ItemSpinText",
      "PSFloorBreak", "Key",   "PSBloodSlash", "SkinItemUI", "Boss"};

  JsonReader r(catalogueFile);
  const JsonValue& root = doc.Root();
  auto readNames = [&r](const JsonValue& v, const JsonPath& at, std::vector<std::string>& out) {
    if (!r.ExpectArray(v, at)) return false;
    out.resize(v.Size());
    for (std::size_t i = 0; i < v.Size(); ++i)
      if (!r.ReadString(v[i], at.Index(i), out[i])) return false;
    return true;
  };
  // The file's "WeaponObj" is a name, so it goes into WeaponObjName, and the node itself is
  // resolved in the second phase. Keys left out keep the record's defaults, while an unknown key
  // fails the whole load.
  auto readWeapon = [&r](const JsonValue& v, const JsonPath& at, WeaponInfo& out) {
    if (!r.ExpectObject(v, at)) return false;
    for (const auto& m : v.Members()) {
      JsonPath fieldAt = at.Key(m.key);
      bool ok = m.key == "texture"       ? r.ReadString(m.value, fieldAt, out.texture)
                : m.key == "WeaponObj"   ? r.ReadString(m.value, fieldAt, out.WeaponObjName)
                : m.key == "stat"        ? r.ReadFloat(m.value, fieldAt, out.stat)
                : m.key == "playerIndex" ? r.ReadInt(m.value, fieldAt, out.playerIndex)
                                         : r.Fail(fieldAt, "unknown field of a weapon record");
      if (!ok) return false;
    }
    return true;
  };

  bool ok = r.ExpectObject(root, JsonPath());
  // Testing ok first stops at the first bad field, and it also keeps Members() from being asked of
  // a root that is not an object.
  for (std::size_t k = 0; ok && k < root.Members().size(); ++k) {
    const auto& m = root.Members()[k];
    JsonPath at = JsonPath().Key(m.key);
    if (m.key == "Players")
      ok = readNames(m.value, at, names.Players);
    else if (m.key == "Monsters")
      ok = readNames(m.value, at, names.Monsters);
    else if (m.key == "Traps")
      ok = readNames(m.value, at, names.Traps);
    else if (m.key == "Shields")
      ok = readNames(m.value, at, names.Shields);
    else if (m.key == "WeaponInfos") {
      ok = r.ExpectArray(m.value, at);
      names.WeaponInfos.resize(m.value.Size());
      for (std::size_t i = 0; ok && i < m.value.Size(); ++i)
        ok = readWeapon(m.value[i], at.Index(i), names.WeaponInfos[i]);
    } else {
      // The distance from the start of kSingles is the slot to fill: "Key" is found at position 7,
      // so its name lands in singles[7].
      auto single = std::find_if(kSingles.begin(), kSingles.end(),
                                 [&m](const char* s) { return m.key == s; });
      if (single == kSingles.end())
        ok = r.Fail(at, "unknown field of the template catalogue");
      else
        ok = r.ReadString(m.value, at, names.singles[single - kSingles.begin()]);
    }
  }
  if (!ok) {
    engine::Log::Error(r.Error().ToString());
    return false;
  }

  // Nothing from here on can fail the load. Each list is replaced, not extended, and every name
  // yields exactly one entry, even a null one, so positions match the file.
  auto resolveAll = [this](const std::vector<std::string>& from, std::vector<NodeRef>& into) {
    into.clear();
    for (const std::string& name : from) into.emplace_back(Template(name));
  };
  resolveAll(names.Players, Players);
  resolveAll(names.Monsters, Monsters);
  resolveAll(names.Traps, Traps);
  resolveAll(names.Shields, Shields);
  WeaponInfos = std::move(names.WeaponInfos);
  for (WeaponInfo& info : WeaponInfos) info.WeaponObj = Template(info.WeaponObjName);
  NodeRef* singles[] = {&Girl,         &Floor, &Castle,       &Chest,      &Stat, &ItemSpinText,
                        &PSFloorBreak, &Key,   &PSBloodSlash, &SkinItemUI, &Boss};
  // Slot i of the names goes to field i of the pointer array. Swapping two entries in only one of
  // the arrays would silently exchange two templates.
  for (std::size_t i = 0; i < kSingles.size(); ++i) *singles[i] = Template(names.singles[i]);
  return true;
}

engine::SceneNode* TemplateManager::GetMonsterAt(int index) const {
  return At(Monsters, index, "Monsters");
}
engine::SceneNode* TemplateManager::GetPlayerAt(int index) const {
  return At(Players, index, "Players");
}
engine::SceneNode* TemplateManager::GetShieldAt(int index) const {
  return At(Shields, index, "Shields");
}
engine::SceneNode* TemplateManager::GetTrapAt(int index) const { return At(Traps, index, "Traps"); }

// The index is a position in the shop's weapon list, not in WeaponInfos, which contributes only
// its length.
engine::SceneNode* TemplateManager::GetWeaponAt(int index) const {
  if (!UIShop::Instance) return nullptr;
  ItemSkinData* item = UIShop::Instance->GetWeaponItemDataAt(index);
  return item ? item->AvatarTemplate.Get() : nullptr;
}

void TemplateManager::AddTrashObject(engine::SceneNode* obj) {
  if (!obj || !obj->ActiveSelf()) return;
  trashObjects.emplace_back(obj);
}

// Removes a single entry and keeps the order of the rest, so an object listed twice stays listed
// once.
void TemplateManager::RemoveTrashObject(engine::SceneNode* obj) {
  if (!obj) return;
  auto it = std::find(trashObjects.begin(), trashObjects.end(), NodeRef(obj));
  if (it != trashObjects.end()) trashObjects.erase(it);
}

void TemplateManager::ClearTrashObjects() {
  // Recycled objects are inactive and back in their pool: only what is still lying about goes.
  for (const NodeRef& ref : trashObjects) {
    // A listed object may have been destroyed or recycled since it was added, so both cases are
    // checked at sweep time. The loop walks trashObjects itself, so code reached from its body
    // must not add to or remove from that list.
    engine::SceneNode* obj = ref.Get();
    if (!obj || !obj->ActiveSelf()) continue;
    if (Soul* soul = obj->GetComponent<Soul>())
      soul->ResetAndRemoveSelf();
    else
      GetWorld().Destroy(obj);
  }
  trashObjects.clear();
}

// Measured on each call from the current lists. Null and placeholder entries count like any other.
TemplateCounts TemplateManager::Counts() const {
  TemplateCounts counts;
  counts.Monsters = static_cast<int>(Monsters.size());
  counts.WeaponInfos = static_cast<int>(WeaponInfos.size());
  counts.Traps = static_cast<int>(Traps.size());
  counts.Shields = static_cast<int>(Shields.size());
  return counts;
}

}  // namespace game
