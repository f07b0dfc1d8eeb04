/*
 * Writes JSON values into C++ fields through the untyped pointers of the field registry.
 * ReadFields matches each key to a FieldInfo and ReadValue switches on the field's kind; records
 * and lists lead back into ReadValue, so nested data is handled by recursion. References are not
 * bound here but queued in the context with a pointer to their field, so the owner must not move
 * until they are resolved. Problems go through LoadContext::Fail, and objects and lists carry on
 * after a bad entry so that one pass reports more. A false result can therefore leave some fields
 * already written, and callers should discard the object.
 */
#include "engine/content/FieldReader.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/content/FieldWidth.h"
#include "engine/scene/EnumNames.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Methods.h"

namespace engine::content {
namespace {

std::string Expected(std::string_view what, const JsonValue& v) {
  return "expected " + std::string(what) + ", got " + DescribeJson(v);
}

std::string Quoted(std::string_view s) {
  // Appended piece by piece: g++ 12 warns falsely on "\"" + std::string(s).
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back('"');
  out.append(s);
  out.push_back('"');
  return out;
}

// Signedness is not in the registry: narrow fields take the values that
// fit both ways, which covers every count and index content sets.
bool IntRange(std::size_t width, long long& lo, long long& hi) {
  // A one-byte field takes 0 to 127: 200 would fit an unsigned byte but read as -56 in a signed
  // one.
  switch (width) {
    case 1:
      lo = 0, hi = INT8_MAX;
      return true;
    case 2:
      lo = 0, hi = INT16_MAX;
      return true;
    // From four bytes up the signed range applies, so negative numbers pass and 3000000000 is
    // refused in a four-byte field.
    case 4:
      lo = INT32_MIN, hi = INT32_MAX;
      return true;
    case 8:
      lo = INT64_MIN, hi = INT64_MAX;
      return true;
    default:
      return false;
  }
}

bool WriteInteger(LoadContext& ctx, const JsonValue& v, const JsonPath& at, void* p,
                  std::size_t width) {
  long long lo = 0, hi = 0;
  if (!IntRange(width, lo, hi))
    return ctx.Fail(at, "an integer field of " + std::to_string(width) + " bytes cannot be set");
  if (!v.IsInt()) return ctx.Fail(at, Expected("a whole number", v));
  long long x = v.AsInt64();
  if (x < lo || x > hi)
    return ctx.Fail(at, "out of range: " + DescribeJson(v) + " (" + std::to_string(lo) + " to " +
                            std::to_string(hi) + ")");
  // The registry gives only an address and a byte count, so the value is narrowed to a local of
  // exactly that size and copied. Copying more bytes would overwrite the neighbouring member.
  switch (width) {
    case 1: {
      std::int8_t n = static_cast<std::int8_t>(x);
      std::memcpy(p, &n, 1);
      break;
    }
    case 2: {
      std::int16_t n = static_cast<std::int16_t>(x);
      std::memcpy(p, &n, 2);
      break;
    }
    case 4: {
      std::int32_t n = static_cast<std::int32_t>(x);
      std::memcpy(p, &n, 4);
      break;
    }
    // Only width 8 gets here, as IntRange has refused the other sizes.
    default: {
      std::int64_t n = x;
      std::memcpy(p, &n, 8);
      break;
    }
  }
  return true;
}

// ["Floor", "Player"] in an integer field: a layer mask.
bool WriteLayerMask(LoadContext& ctx, const JsonValue& v, const JsonPath& at, void* p,
                    std::size_t width) {
  if (width != 4 && width != 8)
    return ctx.Fail(at, "a layer mask needs a 32- or 64-bit integer field");
  // Each name sets the bit of its layer index: with Floor at 0 and Player at 3 the mask is 1 | 8 =
  // 9. An empty array gives 0, and a name listed twice changes nothing.
  std::uint64_t mask = 0;
  bool ok = true;
  for (std::size_t i = 0; i < v.Size(); ++i) {
    const JsonValue& name = v[i];
    int layer = name.IsString() ? Layers::IndexOf(name.AsString()) : -1;
    if (!name.IsString())
      ok = ctx.Fail(at.Index(i), Expected("a layer name", name));
    else if (layer < 0)
      ok = ctx.Fail(at.Index(i), "unknown layer " + DescribeJson(name) + " (see layers.json)");
    else
      mask |= std::uint64_t{1} << layer;
  }
  // A partial mask is never stored: one bad name leaves the field as it was, after all bad names
  // have been reported.
  if (!ok) return false;
  if (width == 4) {
    auto m = static_cast<std::uint32_t>(mask);
    std::memcpy(p, &m, 4);
  } else {
    std::memcpy(p, &mask, 8);
  }
  return true;
}

bool WriteReal(LoadContext& ctx, const JsonValue& v, const JsonPath& at, void* p,
               std::size_t width) {
  if (!v.IsNumber()) return ctx.Fail(at, Expected("a number", v));
  double x = v.AsFloat();
  if (width == 4) {
    // Written as a negated <= so that NaN is refused too; x > max would let it pass. It also keeps
    // a double such as 1e39, beyond the float limit of about 3.4e38, away from the cast.
    if (!(std::fabs(x) <= std::numeric_limits<float>::max()))
      return ctx.Fail(at, "out of range: " + DescribeJson(v));
    float f = static_cast<float>(x);
    std::memcpy(p, &f, 4);
    return true;
  }
  if (width == 8) {
    if (!std::isfinite(x)) return ctx.Fail(at, "out of range: " + DescribeJson(v));
    std::memcpy(p, &x, 8);
    return true;
  }
  return ctx.Fail(at, "a number field of " + std::to_string(width) + " bytes cannot be set");
}

// `out` needs room for maxCount floats. Only as many as the array holds are written, so defaults
// the caller put in the rest survive.
bool ReadNumbers(LoadContext& ctx, const JsonValue& v, const JsonPath& at, float* out,
                 std::size_t minCount, std::size_t maxCount, std::string_view form) {
  if (!v.IsArray() || v.Size() < minCount || v.Size() > maxCount)
    return ctx.Fail(at, Expected(form, v));
  bool ok = true;
  // The &= does not short-circuit, so each bad element is reported under its own index.
  for (std::size_t i = 0; i < v.Size(); ++i) ok &= ReadFloat(ctx, v[i], at.Index(i), out[i]);
  return ok;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // No digit has this value, so ReadColor can tell a bad character from '0'.
  return -1;
}

bool ReadColor(LoadContext& ctx, const JsonValue& v, const JsonPath& at, Color& out) {
  constexpr std::string_view kForm = "a colour: [r, g, b], [r, g, b, a] or \"#rrggbb(aa)\"";
  // Alpha starts at 1, so [r, g, b] and "#rrggbb" give an opaque colour.
  float c[4] = {1, 1, 1, 1};
  if (v.IsString()) {
    const std::string& s = v.AsString();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return ctx.Fail(at, Expected(kForm, v));
    // Walks the digit pairs: for "#ff8000", i is 1, 3, 5 and i / 2 is 0, 1, 2, giving 255/255,
    // 128/255 and 0. The length check above leaves an even number of digits, so s[i + 1] exists.
    for (std::size_t i = 1; i < s.size(); i += 2) {
      int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
      if (hi < 0 || lo < 0) return ctx.Fail(at, Expected(kForm, v));
      c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
  } else {
    if (!ReadNumbers(ctx, v, at, c, 3, 4, kForm)) return false;
    // Only the array form needs this check, since two hex digits over 255 cannot leave 0 to 1.
    for (std::size_t i = 0; i < v.Size(); ++i)
      if (c[i] < 0 || c[i] > 1)
        return ctx.Fail(at.Index(i), "out of range: " + DescribeJson(v[i]) + " (0 to 1)");
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

bool ReadEnum(LoadContext& ctx, const FieldInfo& f, const JsonValue& v, const JsonPath& at,
              void* p) {
  // Null when the enum has no registered names; then only numbers are accepted.
  const std::vector<EnumName>* names = EnumNames::Find(f);
  if (v.IsString()) {
    if (!names)
      return ctx.Fail(at, "the values of this enum have no names; give its number instead of " +
                              DescribeJson(v));
    for (const auto& n : *names)
      if (n.name == v.AsString()) {
        f.setEnum(p, n.value);
        return true;
      }
    std::string known;
    for (const auto& n : *names) known += (known.empty() ? "" : ", ") + std::string(n.name);
    return ctx.Fail(at, "unknown value " + DescribeJson(v) + " (one of " + known + ")");
  }
  if (!v.IsInt()) return ctx.Fail(at, Expected("an enum name or number", v));
  long long x = v.AsInt64();
  // Without names there is nothing to compare with, so any number in int range passes. With names
  // it must equal one of them: if those are 0, 1 and 2, then 3 is refused.
  bool known = !names;
  if (names)
    for (const auto& n : *names) known |= n.value == x;
  if (!known || x < INT32_MIN || x > INT32_MAX)
    return ctx.Fail(at, "out of range: " + DescribeJson(v) + " is no value of this enum");
  // Goes through setEnum because `p` is untyped and the enum's own type is not known here.
  f.setEnum(p, static_cast<int>(x));
  return true;
}

bool ReadRef(LoadContext& ctx, const FieldInfo& f, FieldKind kind, const JsonValue& v,
             const JsonPath& at, void* p) {
  auto* ref = static_cast<RefBase*>(p);
  const bool nodeField = kind == FieldKind::NodeRef;
  if (v.IsNull()) {
    // Null clears the field at once and queues nothing.
    ref->SetId({});
    return true;
  }
  constexpr std::string_view kForm =
      "a reference: null, {\"node\": path}, {\"component\": path, \"type\": T} or "
      "{\"template\": name}";
  if (!v.IsObject()) return ctx.Fail(at, Expected(kForm, v));
  if (!CheckKeys(ctx, v, at, {"node", "component", "template", "type"})) return false;
  PendingRef r;
  // The field's address is kept until the reference is resolved, which is why ReadList sizes a
  // list before reading its elements.
  r.ref = ref;
  r.nodeField = nodeField;
  r.accepts = f.accepts;
  r.where = at.Text();
  // Exactly one target key is allowed: {"node": "A", "template": "B"} counts 2 and {"type": "T"}
  // counts 0, and both are refused.
  int forms = 0;
  for (auto [key, to] :
       {std::pair{"node", PendingRef::To::Node}, std::pair{"component", PendingRef::To::Component},
        std::pair{"template", PendingRef::To::Template}}) {
    if (const JsonValue* target = v.Find(key)) {
      ++forms;
      r.to = to;
      if (!ReadString(ctx, *target, at.Key(key), r.target)) return false;
    }
  }
  if (forms != 1) return ctx.Fail(at, Expected(kForm, v));
  if (const JsonValue* type = v.Find("type")) {
    if (nodeField) return ctx.Fail(at.Key("type"), "a node reference takes no type");
    if (!ReadString(ctx, *type, at.Key("type"), r.type)) return false;
  }
  // A node field can still take {"template": name}, which passes this test.
  if (nodeField && r.to == PendingRef::To::Component)
    return ctx.Fail(at, "this field holds a node: use {\"node\": path}");
  // Kept on a separate list because the two are resolved at different times: tree references once
  // their own tree is complete, template references once the other templates are loaded.
  if (r.to == PendingRef::To::Template) {
    ctx.templateRefs.push_back(std::move(r));
    return true;
  }
  if (!ctx.treeRefsAllowed)
    return ctx.Fail(at, "there are no nodes here to refer to; only {\"template\": name}");
  ctx.refs.push_back(std::move(r));
  return true;
}

// Declared ahead because ReadList and ReadValue call each other. `width` is the element size in
// bytes that ReadList measured, or 0 to take the size from the field itself.
bool ReadValue(LoadContext& ctx, const FieldInfo& f, FieldKind kind, void* p, const JsonValue& v,
               const JsonPath& at, std::size_t width);

// {"component": path, "type": T, "method": name}: the type is required, so
// a method T does not have is refused here, before anything runs.
bool ReadMethodCall(LoadContext& ctx, const JsonValue& v, const JsonPath& at, MethodCall& call) {
  constexpr std::string_view kForm = "a call: {\"component\": path, \"type\": T, \"method\": name}";
  if (!v.IsObject()) return ctx.Fail(at, Expected(kForm, v));
  if (!CheckKeys(ctx, v, at, {"component", "type", "method"})) return false;
  PendingRef r;
  std::string method;
  // All three keys must be present before the Find results are dereferenced below.
  for (const char* key : {"component", "type", "method"})
    if (!v.Find(key)) return ctx.Fail(at, Expected(kForm, v));
  if (!ReadString(ctx, *v.Find("component"), at.Key("component"), r.target) ||
      !ReadString(ctx, *v.Find("type"), at.Key("type"), r.type) ||
      !ReadString(ctx, *v.Find("method"), at.Key("method"), method))
    return false;
  // The type is looked up by name now, although the component itself is bound later, so a misspelt
  // method is reported with the file and path at hand.
  const TypeInfo* type = FindBehaviourType(r.type);
  if (!type) return ctx.Fail(at.Key("type"), "unknown component type " + Quoted(r.type));
  if (!FindMethod(*type, method)) {
    std::string known;
    for (const std::string& n : MethodNames(*type)) known += (known.empty() ? "" : ", ") + n;
    return ctx.Fail(at.Key("method"), r.type + " has no method " + Quoted(method) +
                                          (known.empty() ? " (it has none content may call)"
                                                         : " (it has " + known + ")"));
  }
  if (!ctx.treeRefsAllowed) return ctx.Fail(at, "there are no nodes here to call");
  // The method name is stored at once; call.component is filled in when the queued reference is
  // resolved.
  call.method = std::move(method);
  r.ref = &call.component;
  r.nodeField = false;
  // Admits every Behaviour; the narrower type the content asked for travels in r.type.
  r.accepts = [](const Object* o) { return dynamic_cast<const Behaviour*>(o) != nullptr; };
  r.to = PendingRef::To::Component;
  r.where = at.Text();
  ctx.refs.push_back(std::move(r));
  return true;
}

bool ReadList(LoadContext& ctx, const FieldInfo& f, void* list, const JsonValue& v,
              const JsonPath& at) {
  if (!ExpectArray(ctx, v, at)) return false;
  const std::size_t n = v.Size();
  // Integers and floats are written by byte count, so their element size has to be measured. Other
  // kinds do not use `width`, and it stays 0.
  std::size_t width = 0;
  if (f.elemKind == FieldKind::Int || f.elemKind == FieldKind::Float)
    width = ResizeListAndMeasure(f, list, n);
  else
    f.listResize(list, n);
  // Elements stay where they are from here on: references into them are kept.
  bool ok = true;
  for (std::size_t i = 0; i < n; ++i)
    ok &= ReadValue(ctx, f, f.elemKind, f.listAt(list, i), v[i], at.Index(i), width);
  return ok;
}

bool ReadValue(LoadContext& ctx, const FieldInfo& f, FieldKind kind, void* p, const JsonValue& v,
               const JsonPath& at, std::size_t width) {
  switch (kind) {
    case FieldKind::Bool:
      return ReadBool(ctx, v, at, *static_cast<bool*>(p));
    case FieldKind::Int:
      // An array in an integer field is read as a list of layer names.
      if (v.IsArray()) return WriteLayerMask(ctx, v, at, p, width ? width : ScalarWidth(f));
      return WriteInteger(ctx, v, at, p, width ? width : ScalarWidth(f));
    case FieldKind::Float:
      return WriteReal(ctx, v, at, p, width ? width : ScalarWidth(f));
    case FieldKind::String:
      return ReadString(ctx, v, at, *static_cast<std::string*>(p));
    case FieldKind::Vec2: {
      float c[2];
      if (!ReadNumbers(ctx, v, at, c, 2, 2, "[x, y]")) return false;
      *static_cast<Vec2*>(p) = {c[0], c[1]};
      return true;
    }
    case FieldKind::Vec3:
      return ReadVec3(ctx, v, at, *static_cast<Vec3*>(p));
    case FieldKind::Quat:
      return ReadRotation(ctx, v, at, *static_cast<Quat*>(p));
    case FieldKind::Color:
      return ReadColor(ctx, v, at, *static_cast<Color*>(p));
    case FieldKind::Enum:
      return ReadEnum(ctx, f, v, at, p);
    case FieldKind::NodeRef:
    case FieldKind::BehaviourRef:
      return ReadRef(ctx, f, kind, v, at, p);
    case FieldKind::Record:
      // A MethodCall is a record with a JSON form of its own. It has to be picked out by its
      // TypeInfo before the general path, which would match the keys against its registered
      // fields.
      if (f.recordType() == &MethodCall::StaticType())
        return ReadMethodCall(ctx, v, at, *static_cast<MethodCall*>(p));
      if (!ExpectObject(ctx, v, at)) return false;
      return ReadFields(ctx, *f.recordType(), p, v, at);
    case FieldKind::List:
      return ReadList(ctx, f, p, v, at);
  }
  return ctx.Fail(at, "unsupported field");
}

}  // namespace

// Opens the file-local colour reader to other code, such as the loading of materials.json.
bool ReadColorValue(LoadContext& ctx, const JsonValue& v, const JsonPath& at, Color& out) {
  return ReadColor(ctx, v, at, out);
}

bool ReadFields(LoadContext& ctx, const TypeInfo& type, void* owner, const JsonValue& fields,
                const JsonPath& at) {
  if (!ExpectObject(ctx, fields, at)) return false;
  // Fields the JSON leaves out keep the value the owner already has.
  bool ok = true;
  const auto& members = fields.Members();
  for (std::size_t i = 0; i < members.size(); ++i) {
    const JsonMember& m = members[i];
    JsonPath here = at.Key(m.key);
    bool repeated = false;
    // Looks back over the earlier members, so the first occurrence is applied and each repeat is
    // reported instead of silently overwriting it.
    for (std::size_t j = 0; j < i && !repeated; ++j) repeated = members[j].key == m.key;
    if (repeated) {
      ok = ctx.Fail(here, "field given twice");
      continue;
    }
    const FieldInfo* f = type.FindField(m.key);
    if (!f) {
      ok = ctx.Fail(here, "unknown field " + Quoted(m.key) + " of " + type.name);
      continue;
    }
    ok &= ReadValue(ctx, *f, f->kind, f->ptr(owner), m.value, here, 0);
  }
  return ok;
}

bool ReadVec3(LoadContext& ctx, const JsonValue& v, const JsonPath& at, Vec3& out) {
  float c[3];
  if (!ReadNumbers(ctx, v, at, c, 3, 3, "[x, y, z]")) return false;
  out = {c[0], c[1], c[2]};
  return true;
}

bool ReadRotation(LoadContext& ctx, const JsonValue& v, const JsonPath& at, Quat& out) {
  float c[4];
  if (!ReadNumbers(ctx, v, at, c, 3, 4, "Euler degrees [x, y, z] or a quaternion [x, y, z, w]"))
    return false;
  // The array's length picks the form: three numbers are Euler degrees, four a quaternion.
  if (v.Size() == 3) {
    out = Quat::Euler(c[0], c[1], c[2]);
    return true;
  }
  Quat q{c[0], c[1], c[2], c[3]};
  // Authored quaternions are often rounded: [0, 0, 0.38, 0.92] has length about 0.995 and becomes
  // about [0, 0, 0.382, 0.924]. One of almost no length has no direction to keep, so it is refused
  // before normalising.
  float len = std::sqrt(Quat::Dot(q, q));
  if (len < 1e-6f) return ctx.Fail(at, "a rotation quaternion cannot be zero");
  out = q.Normalized();
  return true;
}

bool ReadFloat(LoadContext& ctx, const JsonValue& v, const JsonPath& at, float& out) {
  // The size of a float selects WriteReal's four-byte branch with its range check; on failure
  // `out` is not touched.
  return WriteReal(ctx, v, at, &out, sizeof out);
}

bool ReadString(LoadContext& ctx, const JsonValue& v, const JsonPath& at, std::string& out) {
  if (!v.IsString()) return ctx.Fail(at, Expected("a string", v));
  out = v.AsString();
  return true;
}

bool ReadBool(LoadContext& ctx, const JsonValue& v, const JsonPath& at, bool& out) {
  if (!v.IsBool()) return ctx.Fail(at, Expected("true or false", v));
  out = v.AsBool();
  return true;
}

// `min` and `max` must themselves fit an int, because the cast at the end relies on this range
// check alone.
bool ReadInt(LoadContext& ctx, const JsonValue& v, const JsonPath& at, int& out, long long min,
             long long max) {
  if (!v.IsInt()) return ctx.Fail(at, Expected("a whole number", v));
  long long x = v.AsInt64();
  if (x < min || x > max)
    return ctx.Fail(at, "out of range: " + DescribeJson(v) + " (" + std::to_string(min) + " to " +
                            std::to_string(max) + ")");
  out = static_cast<int>(x);
  return true;
}

// The caller must have checked that `object` is an object. Each unknown or repeated key is
// reported, but a missing one is not: callers test for the keys they require.
bool CheckKeys(LoadContext& ctx, const JsonValue& object, const JsonPath& at,
               std::initializer_list<std::string_view> known) {
  bool ok = true;
  const auto& members = object.Members();
  for (std::size_t i = 0; i < members.size(); ++i) {
    const std::string& key = members[i].key;
    bool isKnown = false;
    for (std::string_view k : known) isKnown |= k == key;
    bool repeated = false;
    for (std::size_t j = 0; j < i && !repeated; ++j) repeated = members[j].key == key;
    if (!isKnown)
      ok = ctx.Fail(at.Key(key), "unknown key " + Quoted(key));
    else if (repeated)
      ok = ctx.Fail(at.Key(key), "key given twice");
  }
  return ok;
}

bool ExpectObject(LoadContext& ctx, const JsonValue& v, const JsonPath& at) {
  // Fail runs only on a mismatch, and its false becomes the result.
  return v.IsObject() || ctx.Fail(at, Expected("an object", v));
}

bool ExpectArray(LoadContext& ctx, const JsonValue& v, const JsonPath& at) {
  return v.IsArray() || ctx.Fail(at, Expected("an array", v));
}

}  // namespace engine::content
