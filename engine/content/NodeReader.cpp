/*
 * Turns JSON node objects into scene nodes, depth first: a node is created under its parent, given
 * its settings and transform, then its components, then its children by recursion. Problems go to
 * the LoadContext and reading mostly carries on, so one load can report several mistakes. Callers
 * must therefore ask the context whether the load failed, since a returned node proves only that
 * the value was an object.
 */
#include "engine/content/NodeReader.h"

#include <memory>

#include "engine/anim/StateMachineBehaviour.h"
#include "engine/content/FieldReader.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"

namespace engine::content {
namespace {

bool ReadLayer(LoadContext& ctx, const JsonValue& v, const JsonPath& at, int& out) {
  // A layer is a name or a plain index from 0 to Layers::kCount - 1; a negative lookup result
  // means the name is not known.
  if (v.IsString()) {
    int i = Layers::IndexOf(v.AsString());
    if (i < 0) return ctx.Fail(at, "unknown layer " + DescribeJson(v) + " (see layers.json)");
    out = i;
    return true;
  }
  return ReadInt(ctx, v, at, out, 0, Layers::kCount - 1);
}

void ReadComponent(LoadContext& ctx, SceneNode& node, const JsonValue& v, const JsonPath& at) {
  if (!ExpectObject(ctx, v, at) || !CheckKeys(ctx, v, at, {"type", "enabled", "fields"})) return;
  const JsonValue* typeName = v.Find("type");
  std::string name;
  if (!typeName) {
    ctx.Fail(at.Key("type"), "a component needs a type");
    return;
  }
  if (!ReadString(ctx, *typeName, at.Key("type"), name)) return;
  const TypeInfo* type = FindBehaviourType(name);
  if (!type) {
    ctx.Fail(at.Key("type"), "unknown component type \"" + name + "\"");
    return;
  }
  if (type->IsA(StateMachineBehaviour::StaticType())) {
    ctx.Fail(at.Key("type"), name + " is a state behaviour: it goes on an animator state");
    return;
  }
  // A type without a create function and one whose create gives null are reported alike, before
  // anything is attached.
  Behaviour* made = type->create ? type->create() : nullptr;
  if (!made) {
    ctx.Fail(at.Key("type"), name + " cannot be made (abstract)");
    return;
  }
  std::unique_ptr<Behaviour> b(made);
  bool enabled = true;
  if (const JsonValue* e = v.Find("enabled")) ReadBool(ctx, *e, at.Key("enabled"), enabled);
  b->SetEnabled(enabled);
  // Failed fields are reported through ctx; the component is attached all the same, after its
  // enabled flag and fields are set.
  if (const JsonValue* fields = v.Find("fields"))
    ReadFields(ctx, *type, b.get(), *fields, at.Key("fields"));
  node.Attach(std::move(b));
}

}  // namespace

SceneNode* ReadNode(LoadContext& ctx, World& world, const JsonValue& v, const JsonPath& at,
                    SceneNode* parent, const std::string& defaultName) {
  if (!ExpectObject(ctx, v, at)) return nullptr;
  CheckKeys(ctx, v, at,
            {"name", "active", "layer", "position", "rotation", "scale", "components", "children"});
  std::string name = defaultName;
  if (const JsonValue* n = v.Find("name")) ReadString(ctx, *n, at.Key("name"), name);
  if (name.empty()) ctx.Fail(at.Key("name"), "a node needs a name");
  if (name.find('/') != std::string::npos)
    ctx.Fail(at.Key("name"), "a node name cannot hold '/' (paths use it)");
  // Name problems do not stop the read: the node is made anyway, so mistakes in its components and
  // children are reported in the same pass, and the children need it as their parent.
  SceneNode* node = world.CreateNode(name, parent);

  if (const JsonValue* a = v.Find("active")) {
    bool active = true;
    if (ReadBool(ctx, *a, at.Key("active"), active)) node->SetActive(active);
  }
  if (const JsonValue* l = v.Find("layer")) {
    int layer = 0;
    if (ReadLayer(ctx, *l, at.Key("layer"), layer)) node->SetLayer(layer);
  }
  if (const JsonValue* p = v.Find("position")) {
    Vec3 pos;
    if (ReadVec3(ctx, *p, at.Key("position"), pos)) node->SetLocalPosition(pos);
  }
  if (const JsonValue* r = v.Find("rotation")) {
    Quat rot;
    if (ReadRotation(ctx, *r, at.Key("rotation"), rot)) node->SetLocalRotation(rot);
  }
  // A single number scales all axes alike, so 2 gives (2, 2, 2); anything else must read as a
  // Vec3.
  if (const JsonValue* s = v.Find("scale")) {
    Vec3 scale = Vec3::One();
    float uniform = 1;
    if (s->IsNumber()) {
      if (ReadFloat(ctx, *s, at.Key("scale"), uniform)) node->SetLocalScale(Vec3::One() * uniform);
    } else if (ReadVec3(ctx, *s, at.Key("scale"), scale)) {
      node->SetLocalScale(scale);
    }
  }
  if (const JsonValue* cs = v.Find("components")) {
    JsonPath here = at.Key("components");
    if (ExpectArray(ctx, *cs, here))
      for (std::size_t i = 0; i < cs->Size(); ++i)
        ReadComponent(ctx, *node, (*cs)[i], here.Index(i));
  }
  if (const JsonValue* ch = v.Find("children")) {
    JsonPath here = at.Key("children");
    // Children get an empty default name, so a child without "name" is reported.
    if (ExpectArray(ctx, *ch, here))
      for (std::size_t i = 0; i < ch->Size(); ++i)
        ReadNode(ctx, world, (*ch)[i], here.Index(i), node, std::string());
  }
  return node;
}

}  // namespace engine::content
