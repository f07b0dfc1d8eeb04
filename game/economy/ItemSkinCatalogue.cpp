/*
 * Turns the skin catalogue's JSON text into four lists of entries and links those entries to
 * content templates by name. Both entry points hand a parsed document to FromDocument, which picks
 * the target list from kLists and reads each element with ReadEntry, and that in turn calls the
 * enum, colour and body part readers. One JsonReader is passed through them all and keeps the
 * error; a reader returns false and its callers stop at once. Templates are a separate step:
 * ResolveSkinTemplates runs on lists already loaded and reports names it cannot find without
 * failing.
 */
#include "game/economy/ItemSkinCatalogue.h"

#include <array>
#include <cmath>

#include "engine/content/ContentLibrary.h"
#include "engine/json/Json.h"
#include "engine/scene/World.h"

namespace game {

namespace {

using engine::JsonPath;
using engine::JsonReader;
using engine::JsonValue;
using TypeSkin = ItemSkinData::TypeSkin;
using TypeUnlock = ItemSkinData::TypeUnlock;
using PartType = ItemSkinBodyPartData::Type;

// Accepts an enum value as a name from `names` or as its number. The position in `names` becomes
// the value, so each table must follow the order of its enum. `out` is left alone on failure.
template <class E, std::size_t N>
bool ReadEnum(JsonReader& r, const JsonValue& v, const JsonPath& at,
              const std::array<std::string_view, N>& names, E& out) {
  if (v.IsString()) {
    for (std::size_t i = 0; i < N; ++i) {
      if (v.AsString() == names[i]) {
        out = static_cast<E>(i);
        return true;
      }
    }
  } else if (v.IsInt()) {
    int value = 0;
    // The range 0 to N - 1 keeps a number without an enumerator out of the cast below.
    if (!r.ReadInt(v, at, value, 0, static_cast<int>(N) - 1)) return false;
    out = static_cast<E>(value);
    return true;
  }
  // Reached for an unknown name or a value of another kind; the message lists the accepted names,
  // as in "one of Head, None, WeaponRight, WeaponLeft".
  std::string expected = "one of";
  for (std::size_t i = 0; i < N; ++i) expected += (i ? ", " : " ") + std::string(names[i]);
  return r.Fail(at, "expected " + expected + ", got " + engine::DescribeJson(v));
}

// Listed in the order of TypeSkin's values, since ReadEnum turns the index into the enumerator.
// The same holds for the two tables after it.
constexpr std::array<std::string_view, 5> kTypeSkinNames = {"SKIN", "HEAD", "COSTUME", "WEAPON",
                                                            "NONE"};
constexpr std::array<std::string_view, 6> kTypeUnlockNames = {"Coin",     "Gem",  "Reward",
                                                              "Purchase", "Spin", "Default"};
constexpr std::array<std::string_view, 4> kPartTypeNames = {"Head", "None", "WeaponRight",
                                                            "WeaponLeft"};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ReadColor(JsonReader& r, const JsonValue& v, const JsonPath& at, engine::Color& out) {
  // Alpha starts at 1, so a colour given with three parts is opaque.
  float c[4] = {1, 1, 1, 1};
  if (v.IsString()) {
    const std::string& s = v.AsString();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      bool good = true;
      // Takes two digits at a time from index 1, and (i - 1) / 2 gives the channel. In "#F2C9A0",
      // i = 1 reads F2, which is 15 * 16 + 2 = 242, and stores 242 / 255, about 0.95, as red.
      for (std::size_t i = 1; i + 1 < s.size(); i += 2) {
        int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0)
          good = false;
        else
          c[(i - 1) / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      // A bad digit falls through to the general failure at the end, and `out` keeps its old
      // value.
      if (good) {
        out = {c[0], c[1], c[2], c[3]};
        return true;
      }
    }
  } else if (v.IsArray() && (v.Size() == 3 || v.Size() == 4)) {
    for (std::size_t i = 0; i < v.Size(); ++i) {
      JsonPath itemAt = at.Index(i);
      if (!r.ReadFloat(v[i], itemAt, c[i])) return false;
      if (c[i] < 0 || c[i] > 1) return r.Fail(itemAt, "expected a number from 0 to 1");
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  return r.Fail(at, "expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a], got " +
                        engine::DescribeJson(v));
}

// Missing fields keep the defaults of the record, so a part without a type stays None; an unknown
// field fails the part.
bool ReadBodyPart(JsonReader& r, const JsonValue& v, const JsonPath& at,
                  ItemSkinBodyPartData& part) {
  if (!r.ExpectObject(v, at)) return false;
  for (const auto& m : v.Members()) {
    JsonPath fieldAt = at.Key(m.key);
    bool ok = true;
    if (m.key == "type")
      ok = ReadEnum(r, m.value, fieldAt, kPartTypeNames, part.type);
    else if (m.key == "itemTemplate")
      ok = r.ReadString(m.value, fieldAt, part.itemTemplateName);
    else
      ok = r.Fail(fieldAt, "unknown field of a body part");
    if (!ok) return false;
  }
  return true;
}

bool ReadEntry(JsonReader& r, const JsonValue& v, const JsonPath& at, TypeSkin listType,
               ItemSkinData& entry) {
  if (!r.ExpectObject(v, at)) return false;
  // The list decides the category, so an entry that leaves out "type" still builds its store keys
  // under the right name.
  entry.type = listType;
  for (const auto& m : v.Members()) {
    JsonPath fieldAt = at.Key(m.key);
    const JsonValue& f = m.value;
    bool ok = true;
    if (m.key == "type") {
      // Reads into a local first: a type that contradicts the list is reported and never reaches
      // the entry.
      TypeSkin given = listType;
      ok = ReadEnum(r, f, fieldAt, kTypeSkinNames, given);
      if (ok && given != listType) {
        ok = r.Fail(fieldAt, "an entry of this list must be " +
                                 std::string(ItemSkinData::TypeSkinName(listType)));
      }
    } else if (m.key == "avatar") {
      ok = r.ReadString(f, fieldAt, entry.avatar);
    } else if (m.key == "typeUnlock") {
      ok = ReadEnum(r, f, fieldAt, kTypeUnlockNames, entry.typeUnlock);
    } else if (m.key == "price") {
      ok = r.ReadFloat(f, fieldAt, entry.price);
      if (ok && entry.price < 0) ok = r.Fail(fieldAt, "a price cannot be negative");
    } else if (m.key == "SkinColor") {
      ok = ReadColor(r, f, fieldAt, entry.SkinColor);
    } else if (m.key == "AnimationAttack") {
      ok = r.ReadInt(f, fieldAt, entry.AnimationAttack, 0);
    } else if (m.key == "AvatarTemplate") {
      ok = r.ReadString(f, fieldAt, entry.AvatarTemplateName);
    } else if (m.key == "itemSkinBodyParts") {
      ok = r.ExpectArray(f, fieldAt);
      for (std::size_t i = 0; ok && i < f.Size(); ++i) {
        // The new part is appended and filled in place. The loop condition includes `ok`, so
        // reading stops at the first bad part.
        ok = ReadBodyPart(r, f[i], fieldAt.Index(i), entry.itemSkinBodyParts.emplace_back());
      }
    } else {
      ok = r.Fail(fieldAt, "unknown field of a skin entry");
    }
    if (!ok) return false;
  }
  return true;
}

// Ties a list's key in the file to its category and to the SkinCatalogue member that receives it,
// so one loop can fill any of the lists.
struct ListSlot {
  std::string_view key;
  TypeSkin type;
  std::vector<ItemSkinData> SkinCatalogue::*list;
};

constexpr std::array<ListSlot, 4> kLists = {{
    {"headItemDatas", TypeSkin::HEAD, &SkinCatalogue::headItemDatas},
    {"skinItemDatas", TypeSkin::SKIN, &SkinCatalogue::skinItemDatas},
    {"costumeItemDatas", TypeSkin::COSTUME, &SkinCatalogue::costumeItemDatas},
    {"weaponItemDatas", TypeSkin::WEAPON, &SkinCatalogue::weaponItemDatas},
}};

// Builds a result with `ok` false and an empty catalogue, so entries read before the error never
// reach the caller.
SkinCatalogueLoad Failed(std::string error) {
  SkinCatalogueLoad out;
  out.error = std::move(error);
  return out;
}

// Lists may come in any order and may be missing, in which case they stay empty. The catalogue is
// built in a local and returned only after the last list was read.
SkinCatalogueLoad FromDocument(const engine::JsonDocument& doc) {
  if (!doc) return Failed(doc.Error());
  JsonReader r{doc.SourceName()};
  const JsonValue& root = doc.Root();
  JsonPath top;
  if (!r.ExpectObject(root, top)) return Failed(r.Error().ToString());

  SkinCatalogueLoad out;
  for (const auto& m : root.Members()) {
    const ListSlot* slot = nullptr;
    for (const ListSlot& s : kLists)
      if (m.key == s.key) slot = &s;
    JsonPath listAt = top.Key(m.key);
    if (!slot) {
      r.Fail(listAt,
             "unknown list; expected headItemDatas, skinItemDatas, costumeItemDatas or "
             "weaponItemDatas");
      return Failed(r.Error().ToString());
    }
    if (!r.ExpectArray(m.value, listAt)) return Failed(r.Error().ToString());
    std::vector<ItemSkinData>& list = out.catalogue.*(slot->list);
    list.clear();  // a repeated key counts once, as the last one
    // With room for all entries reserved, the list does not reallocate while it is being filled.
    list.reserve(m.value.Size());
    for (std::size_t i = 0; i < m.value.Size(); ++i) {
      ItemSkinData& entry = list.emplace_back();
      // The ID is the position in the file's list, so the third entry gets 2. It becomes part of
      // the entry's store keys.
      entry.ID = static_cast<int>(i);
      if (!ReadEntry(r, m.value[i], listAt.Index(i), slot->type, entry))
        return Failed(r.Error().ToString());
    }
  }
  out.ok = true;
  return out;
}

}  // namespace

SkinCatalogueLoad ParseSkinCatalogue(std::string_view text, std::string_view sourceName) {
  return FromDocument(engine::Parse(text, sourceName));
}

SkinCatalogueLoad LoadSkinCatalogue(const std::string& path, std::string_view sourceName) {
  return FromDocument(engine::ParseFile(path, sourceName));
}

// The returned function holds a plain pointer to the library, so it must not be used after the
// library is gone.
TemplateLookup TemplatesOf(engine::World& world) {
  const engine::ContentLibrary* library = world.Services().Find<engine::ContentLibrary>();
  if (!library) return {};
  return [library](std::string_view name) { return library->Template(name); };
}

bool HasTemplates(engine::World& world) {
  return world.Services().Find<engine::ContentLibrary>() != nullptr;
}

engine::SceneNode* FindTemplate(engine::World& world, std::string_view name) {
  const engine::ContentLibrary* library = world.Services().Find<engine::ContentLibrary>();
  // An empty name means no template was asked for, so it is answered without a lookup.
  if (name.empty() || !library) return nullptr;
  return library->Template(name);
}

// Entries are changed in place and the walk goes on past a missing template. A name that is
// missing in several places is returned once for each of them.
std::vector<std::string> ResolveSkinTemplates(std::vector<ItemSkinData>& list,
                                              const TemplateLookup& lookup) {
  std::vector<std::string> missing;
  if (!lookup) return missing;
  auto resolve = [&](const std::string& name, engine::Ref<engine::SceneNode>& into) {
    // A field without a name is not an error, and whatever reference it already holds is kept.
    if (name.empty()) return;
    into = lookup(name);
    if (!into) missing.push_back(name);
  };
  for (ItemSkinData& entry : list) {
    resolve(entry.AvatarTemplateName, entry.AvatarTemplate);
    for (ItemSkinBodyPartData& part : entry.itemSkinBodyParts)
      resolve(part.itemTemplateName, part.itemTemplate);
  }
  return missing;
}

}  // namespace game
