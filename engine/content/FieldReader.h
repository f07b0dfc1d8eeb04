#pragma once
// Writes JSON values into registered fields: every kind the registry knows,
// checked for JSON type and range, with unknown fields reported by name.
// References are noted in the context and filled once the file is built.
#include "engine/content/LoadContext.h"
#include "engine/json/JsonValue.h"
#include "engine/scene/TypeInfo.h"

namespace engine::content {

// `fields` must be an object of field name -> value for `type` (a behaviour
// or record type); `owner` is the instance. Returns false on any problem
// (all of them are reported).
bool ReadFields(LoadContext& ctx, const TypeInfo& type, void* owner, const JsonValue& fields,
                const JsonPath& at);

// Small readers shared with the node and controller readers.
bool ReadVec3(LoadContext& ctx, const JsonValue& v, const JsonPath& at, Vec3& out);
// [x, y, z] Euler degrees, or [x, y, z, w] as a quaternion.
bool ReadRotation(LoadContext& ctx, const JsonValue& v, const JsonPath& at, Quat& out);
bool ReadFloat(LoadContext& ctx, const JsonValue& v, const JsonPath& at, float& out);
bool ReadString(LoadContext& ctx, const JsonValue& v, const JsonPath& at, std::string& out);
bool ReadColorValue(LoadContext& ctx, const JsonValue& v, const JsonPath& at, Color& out);
bool ReadBool(LoadContext& ctx, const JsonValue& v, const JsonPath& at, bool& out);
bool ReadInt(LoadContext& ctx, const JsonValue& v, const JsonPath& at, int& out, long long min,
             long long max);
// Reports keys of an object that are not in `known` (and repeated keys).
bool CheckKeys(LoadContext& ctx, const JsonValue& object, const JsonPath& at,
               std::initializer_list<std::string_view> known);
bool ExpectObject(LoadContext& ctx, const JsonValue& v, const JsonPath& at);
bool ExpectArray(LoadContext& ctx, const JsonValue& v, const JsonPath& at);

}  // namespace engine::content
