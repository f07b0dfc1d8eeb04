/*
 * Turns level JSON into LevelData and back. Both entry points hand a parsed document to
 * FromDocument, which walks it from the top: level, castles, floors, souls. A reader returns false
 * at its first problem and leaves the message in the shared JsonReader, so its callers only pass
 * the false up. Castles are expanded while they are read, so a successful result needs no further
 * Init. LevelToJson writes the expanded floors and never the cells.
 */
#include "game/level/LevelFile.h"

#include "engine/json/Json.h"

namespace game {
namespace {

using engine::JsonPath;
using engine::JsonReader;
using engine::JsonValue;

// PositionIndex: slots 0..6, or -1 as a record that never got one.
constexpr int kMinPosition = -1;
constexpr int kMaxPosition = 6;

bool ReadSoul(JsonReader& r, const JsonValue& v, const JsonPath& at, SoulData& soul) {
  if (!r.ExpectObject(v, at)) return false;
  if (const JsonValue* x = v.Find("type")) {
    int t;
    // The range is checked before the cast, so the enum cannot receive a number without an
    // enumerator: 9 is Key, 10 is refused.
    if (!r.ReadInt(*x, at.Key("type"), t, 0, SoulData::kSoulTypeCount - 1)) return false;
    soul.type = static_cast<SoulData::SoulType>(t);
  }
  if (const JsonValue* x = v.Find("stat"); x && !r.ReadFloat(*x, at.Key("stat"), soul.stat))
    return false;
  if (const JsonValue* x = v.Find("SouldId"); x && !r.ReadInt(*x, at.Key("SouldId"), soul.SouldId))
    return false;
  // Without this key the operation stays Multiplication, the default in SoulData, and not None.
  if (const JsonValue* x = v.Find("operation")) {
    int o;
    if (!r.ReadInt(*x, at.Key("operation"), o, 0, SoulData::kOperationTypeCount - 1)) return false;
    soul.operation = static_cast<SoulData::OperationType>(o);
  }
  if (const JsonValue* x = v.Find("PositionIndex");
      x && !r.ReadInt(*x, at.Key("PositionIndex"), soul.PositionIndex, kMinPosition, kMaxPosition))
    return false;
  return true;
}

bool ReadFloor(JsonReader& r, const JsonValue& v, const JsonPath& at, FloorData& floor) {
  if (!r.ExpectObject(v, at)) return false;
  if (const JsonValue* x = v.Find("isDoorLocked");
      x && !r.ReadBool(*x, at.Key("isDoorLocked"), floor.isDoorLocked))
    return false;
  if (const JsonValue* x = v.Find("souls")) {
    JsonPath souls = at.Key("souls");
    if (!r.ExpectArray(*x, souls)) return false;
    // Sized first so that each soul is filled in place; an empty object in the array stays an
    // empty slot.
    floor.souls.resize(x->Size());
    for (std::size_t i = 0; i < x->Size(); ++i)
      if (!ReadSoul(r, (*x)[i], souls.Index(i), floor.souls[i])) return false;
  }
  return true;
}

bool ReadCastle(JsonReader& r, const JsonValue& v, const JsonPath& at, CastleData& castle) {
  if (!r.ExpectObject(v, at)) return false;
  if (const JsonValue* x = v.Find("data")) {
    JsonPath data = at.Key("data");
    if (!r.ExpectArray(*x, data)) return false;
    castle.data.resize(x->Size());
    for (std::size_t i = 0; i < x->Size(); ++i)
      if (!r.ReadString((*x)[i], data.Index(i), castle.data[i])) return false;
  }
  // Locks are read without a range here; one that InitData refuses is reported further down under
  // this key.
  if (const JsonValue* x = v.Find("doorLockeds")) {
    JsonPath locks = at.Key("doorLockeds");
    if (!r.ExpectArray(*x, locks)) return false;
    castle.doorLockeds.resize(x->Size());
    for (std::size_t i = 0; i < x->Size(); ++i)
      if (!r.ReadInt((*x)[i], locks.Index(i), castle.doorLockeds[i])) return false;
  }
  if (const JsonValue* x = v.Find("floors")) {
    JsonPath floors = at.Key("floors");
    if (!r.ExpectArray(*x, floors)) return false;
    castle.floors.resize(x->Size());
    for (std::size_t i = 0; i < x->Size(); ++i)
      if (!ReadFloor(r, (*x)[i], floors.Index(i), castle.floors[i])) return false;
  }
  // Expand the cells now, so their errors carry the same place names.
  CastleProblem problem;
  if (!castle.InitData(&problem)) {
    // Turns the problem back into a place in the file: field Data with index 4 in the first castle
    // becomes Castles[0].data[4].
    JsonPath field = at.Key(problem.field == CastleProblem::Field::Data ? "data" : "doorLockeds");
    return r.Fail(field.Index(problem.index), problem.why);
  }
  return true;
}

bool ReadLevel(JsonReader& r, const JsonValue& v, LevelData& level) {
  JsonPath root;
  if (!r.ExpectObject(v, root)) return false;
  // The one required key of a level. An empty array passes and gives a level without castles.
  const JsonValue* castles = v.Find("Castles");
  if (!castles) return r.Fail(root, "missing \"Castles\" (the array of enemy castles)");
  JsonPath at = root.Key("Castles");
  if (!r.ExpectArray(*castles, at)) return false;
  level.Castles.resize(castles->Size());
  for (std::size_t i = 0; i < castles->Size(); ++i)
    if (!ReadCastle(r, (*castles)[i], at.Index(i), level.Castles[i])) return false;
  if (const JsonValue* x = v.Find("PlayerStat");
      x && !r.ReadInt(*x, root.Key("PlayerStat"), level.PlayerStat))
    return false;
  if (const JsonValue* x = v.Find("WeaponStat");
      x && !r.ReadInt(*x, root.Key("WeaponStat"), level.WeaponStat))
    return false;
  // No range is given, so a number outside QuestId loads as well; QuestNote returns an empty text
  // for it.
  if (const JsonValue* x = v.Find("Quest"); x && !r.ReadInt(*x, root.Key("Quest"), level.Quest))
    return false;
  return true;
}

// Success is signalled only by an empty error, so each failing path here has to set one.
LevelParseResult FromDocument(const engine::JsonDocument& doc) {
  LevelParseResult result;
  if (!doc.Ok()) {
    result.error = doc.Error();
    return result;
  }
  JsonReader r(doc.SourceName());
  if (!ReadLevel(r, doc.Root(), result.level)) {
    result.error = r.Error().ToString();
    // Drops what was read before the error, so that a failed result does not carry half a level.
    result.level = LevelData();
  }
  return result;
}

}  // namespace

LevelParseResult ParseLevel(std::string_view text, std::string_view sourceName) {
  return FromDocument(engine::Parse(text, sourceName));
}

LevelParseResult LoadLevelFile(const std::string& path, std::string_view sourceName) {
  return FromDocument(engine::ParseFile(path, sourceName));
}

// Expects expanded castles: one that still has only its cells in data is written with an empty
// floors array. The keys are the ones the readers above look up, so a key renamed here must be
// renamed there too.
std::string LevelToJson(const LevelData& level, bool pretty) {
  engine::JsonWriter w(pretty);
  w.BeginObject().Key("Castles").BeginArray();
  for (const CastleData& castle : level.Castles) {
    w.BeginObject().Key("floors").BeginArray();
    for (const FloorData& floor : castle.floors) {
      w.BeginObject().Key("isDoorLocked").Bool(floor.isDoorLocked).Key("souls").BeginArray();
      for (const SoulData& s : floor.souls) {
        // Enums go out as their numbers, the same ones ReadSoul takes back. A Boss is written as
        // 5, so renumbering the enumerators would change what existing files mean.
        w.BeginObject()
            .Key("type")
            .Int(static_cast<std::int32_t>(s.type))
            .Key("stat")
            .Float(s.stat)
            .Key("SouldId")
            .Int(s.SouldId)
            .Key("operation")
            .Int(static_cast<std::int32_t>(s.operation))
            .Key("PositionIndex")
            .Int(s.PositionIndex)
            .EndObject();
      }
      w.EndArray().EndObject();
    }
    w.EndArray().EndObject();
  }
  w.EndArray();
  w.Key("PlayerStat").Int(level.PlayerStat);
  w.Key("WeaponStat").Int(level.WeaponStat);
  w.Key("Quest").Int(level.Quest);
  w.EndObject();
  return w.Take();
}

}  // namespace game
