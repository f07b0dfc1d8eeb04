/*
 * Turns the noted references into object ids once their targets exist. One pass looks nodes up by
 * path, the other asks the caller for a template root, and both hand the found node to Fill. A
 * failed reference is reported and the loop goes on, so one bad entry does not hide the next.
 */
#include "engine/content/RefResolver.h"

#include "engine/scene/SceneNode.h"

namespace engine::content {
namespace {

// The node itself for a node field; else the component the reference names.
bool Fill(LoadContext& ctx, PendingRef& r, SceneNode& node, std::string_view where) {
  if (r.nodeField) {
    r.ref->SetId(node.Id());
    return true;
  }
  const TypeInfo* want = nullptr;
  if (!r.type.empty()) {
    want = FindBehaviourType(r.type);
    if (!want) return ctx.Fail(r.where + ".type", "unknown component type \"" + r.type + "\"");
  }
  // Tells the two errors apart: a component of the wanted type that the field's accepts check
  // refused, or no such component. The first one passing both tests wins.
  bool typeFound = false;
  for (std::size_t i = 0; i < node.ComponentCount(); ++i) {
    Behaviour* b = node.Component(i);
    if (want && !b->Type().IsA(*want)) continue;
    typeFound = true;
    if (!r.accepts(b)) continue;
    r.ref->SetId(b->Id());
    return true;
  }
  if (typeFound)
    return ctx.Fail(r.where,
                    "the " + r.type + " on " + std::string(where) + " does not fit this field");
  return ctx.Fail(r.where, "dangling reference: no " +
                               (r.type.empty() ? std::string("fitting component") : r.type) +
                               " on " + std::string(where));
}

}  // namespace

bool ResolveTreeRefs(LoadContext& ctx, SceneNode& base) {
  bool ok = true;
  for (PendingRef& r : ctx.refs) {
    SceneNode* node = (r.target.empty() || r.target == ".") ? &base : base.Find(r.target);
    if (!node) {
      ok = ctx.Fail(r.where, "dangling reference: no node \"" + r.target + "\" in this file");
      continue;
    }
    ok &= Fill(ctx, r, *node, "node \"" + r.target + "\"");
  }
  // Emptied even after failures, so a second call does not report the same references again.
  ctx.refs.clear();
  return ok;
}

bool ResolveTemplateRefs(LoadContext& ctx,
                         const std::function<SceneNode*(std::string_view)>& find) {
  bool ok = true;
  for (PendingRef& r : ctx.templateRefs) {
    SceneNode* root = find(r.target);
    if (!root) {
      ok = ctx.Fail(r.where, "dangling reference: no template \"" + r.target + "\"");
      continue;
    }
    ok &= Fill(ctx, r, *root, "template \"" + r.target + "\"");
  }
  return ok;
}

}  // namespace engine::content
