/*
 * Builds animation clips and animator controllers from parsed JSON, reporting problems to the
 * LoadContext with the path of the value at fault. List readers report a bad entry and go on with
 * the next, so one load can show several mistakes. ReadClip fills bone tracks with rotation and
 * position keys. ReadController works in passes, parameters, then states, then the default state
 * and transitions, because conditions look up parameters by name and transitions look up states.
 * Names are turned into indices as they are read.
 */
#include "engine/content/AnimReader.h"

#include <cstdint>

#include "engine/content/FieldReader.h"

namespace engine::content {
namespace {

// Checks one key's time against the last accepted one, which both callers start at 0. Equal times
// pass: 0, 0.5, 0.5 is fine, while 0.5 followed by 0.2 is refused.
bool ReadKeyTime(LoadContext& ctx, const JsonValue& key, const JsonPath& at, float previous,
                 float& time) {
  const JsonValue* t = key.Find("time");
  if (!t) return ctx.Fail(at.Key("time"), "a key needs a time");
  if (!ReadFloat(ctx, *t, at.Key("time"), time)) return false;
  if (time < 0) return ctx.Fail(at.Key("time"), "out of range: a key time cannot be negative");
  if (time < previous) return ctx.Fail(at.Key("time"), "keys must come in time order");
  return true;
}

// Appends complete keys only, in file order; a key that fails any step is left out while the rest
// are still checked.
void ReadRotationKeys(LoadContext& ctx, const JsonValue& v, const JsonPath& at,
                      std::vector<RotationKey>& out) {
  if (!ExpectArray(ctx, v, at)) return;
  float previous = 0;
  for (std::size_t i = 0; i < v.Size(); ++i) {
    const JsonValue& key = v[i];
    JsonPath here = at.Index(i);
    if (!ExpectObject(ctx, key, here) || !CheckKeys(ctx, key, here, {"time", "euler", "quat"}))
      continue;
    RotationKey k;
    if (!ReadKeyTime(ctx, key, here, previous, k.time)) continue;
    // Moves on once the time is good, even if the rotation then fails, so later keys are still
    // held to this time.
    previous = k.time;
    const JsonValue* euler = key.Find("euler");
    const JsonValue* quat = key.Find("quat");
    // True when both are given or both are missing; exactly one form is allowed.
    if ((euler != nullptr) == (quat != nullptr)) {
      ctx.Fail(here, "a rotation key needs either \"euler\" [x, y, z] or \"quat\" [x, y, z, w]");
      continue;
    }
    if (euler) {
      // One ReadRotation call serves both forms, so the count is checked beforehand to hold each
      // key to the form it names: four numbers under "euler" are refused.
      if (!euler->IsArray() || euler->Size() != 3) {
        ctx.Fail(here.Key("euler"),
                 "expected Euler degrees [x, y, z], got " + DescribeJson(*euler));
        continue;
      }
      if (!ReadRotation(ctx, *euler, here.Key("euler"), k.value)) continue;
    } else {
      if (!quat->IsArray() || quat->Size() != 4) {
        ctx.Fail(here.Key("quat"),
                 "expected a quaternion [x, y, z, w], got " + DescribeJson(*quat));
        continue;
      }
      if (!ReadRotation(ctx, *quat, here.Key("quat"), k.value)) continue;
    }
    out.push_back(k);
  }
}

// Follows the same scheme as the rotation keys, with a single form for the value. Each track part
// keeps its own `previous`, so position times are independent of rotation times.
void ReadPositionKeys(LoadContext& ctx, const JsonValue& v, const JsonPath& at,
                      std::vector<PositionKey>& out) {
  if (!ExpectArray(ctx, v, at)) return;
  float previous = 0;
  for (std::size_t i = 0; i < v.Size(); ++i) {
    const JsonValue& key = v[i];
    JsonPath here = at.Index(i);
    if (!ExpectObject(ctx, key, here) || !CheckKeys(ctx, key, here, {"time", "value"})) continue;
    PositionKey k;
    if (!ReadKeyTime(ctx, key, here, previous, k.time)) continue;
    previous = k.time;
    const JsonValue* value = key.Find("value");
    if (!value) {
      ctx.Fail(here.Key("value"), "a position key needs a value [x, y, z]");
      continue;
    }
    if (ReadVec3(ctx, *value, here.Key("value"), k.value)) out.push_back(k);
  }
}

// Exact, case-sensitive match. On a miss `mode` is left as it was and the caller reports the name.
bool ParseMode(std::string_view s, ConditionMode& mode) {
  static constexpr std::pair<std::string_view, ConditionMode> kModes[] = {
      {"true", ConditionMode::True},       {"false", ConditionMode::False},
      {"equals", ConditionMode::Equals},   {"notEquals", ConditionMode::NotEquals},
      {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less}};
  for (auto [name, m] : kModes)
    if (name == s) {
      mode = m;
      return true;
    }
  return false;
}

// Appends to `t` only at the very end, once parameter, mode and value fit together, so a refused
// condition leaves `t` unchanged. The controller's parameters must have been read before.
void ReadCondition(LoadContext& ctx, const AnimatorController& c, const JsonValue& v,
                   const JsonPath& at, AnimatorTransition& t) {
  if (!ExpectObject(ctx, v, at) || !CheckKeys(ctx, v, at, {"parameter", "mode", "value"})) return;
  AnimatorCondition cond;
  std::string param, mode;
  const JsonValue* p = v.Find("parameter");
  const JsonValue* m = v.Find("mode");
  if (!p || !m) {
    ctx.Fail(at, "a condition needs a parameter and a mode");
    return;
  }
  if (!ReadString(ctx, *p, at.Key("parameter"), param) ||
      !ReadString(ctx, *m, at.Key("mode"), mode))
    return;
  // The condition keeps an index into c.parameters instead of the name, so it relies on that order
  // staying as it is.
  cond.parameter = c.FindParameter(param);
  if (cond.parameter < 0) {
    ctx.Fail(at.Key("parameter"), "unknown parameter \"" + param + "\"");
    return;
  }
  if (!ParseMode(mode, cond.mode)) {
    ctx.Fail(at.Key("mode"),
             "unknown mode \"" + mode + "\" (true, false, equals, notEquals, greater, less)");
    return;
  }
  // true and false belong to bool parameters, the four comparisons to int ones. "greater" on a
  // bool gives boolParam true and boolMode false, and is refused.
  const bool boolParam = c.parameters[cond.parameter].type == AnimatorParameterType::Bool;
  const bool boolMode = cond.mode == ConditionMode::True || cond.mode == ConditionMode::False;
  if (boolParam != boolMode) {
    ctx.Fail(at.Key("mode"), "mode \"" + mode + "\" does not suit the " +
                                 (boolParam ? "bool" : "int") + " parameter \"" + param + "\"");
    return;
  }
  const JsonValue* value = v.Find("value");
  // A value that would have no effect is reported instead of ignored.
  if (boolMode && value) {
    ctx.Fail(at.Key("value"), "a bool condition takes no value");
    return;
  }
  if (!boolMode) {
    if (!value) {
      ctx.Fail(at.Key("value"), "an int condition needs a value");
      return;
    }
    if (!ReadInt(ctx, *value, at.Key("value"), cond.threshold, INT32_MIN, INT32_MAX)) return;
  }
  t.conditions.push_back(cond);
}

// `from` is a state index or kAnyState. The target is looked up by name, so the states must be in
// `c` already. An early return appends nothing.
void ReadTransition(LoadContext& ctx, AnimatorController& c, int from, const JsonValue& v,
                    const JsonPath& at) {
  if (!ExpectObject(ctx, v, at) ||
      !CheckKeys(ctx, v, at, {"to", "conditions", "exitTime", "duration", "canTransitionToSelf"}))
    return;
  // Lets the check near the end tell a transition written without conditions from one whose
  // conditions were refused.
  const int failuresBefore = ctx.Failures();
  AnimatorTransition t;
  t.from = from;
  std::string to;
  const JsonValue* toValue = v.Find("to");
  if (!toValue) {
    ctx.Fail(at.Key("to"), "a transition needs a target state");
    return;
  }
  if (!ReadString(ctx, *toValue, at.Key("to"), to)) return;
  t.to = c.FindState(to);
  if (t.to < 0) {
    ctx.Fail(at.Key("to"), "dangling reference: no state \"" + to + "\"");
    return;
  }
  if (const JsonValue* e = v.Find("exitTime")) {
    if (!ReadFloat(ctx, *e, at.Key("exitTime"), t.exitTime)) return;
    if (t.exitTime < 0) {
      ctx.Fail(at.Key("exitTime"), "out of range: an exit time cannot be negative");
      return;
    }
    // Set by the presence of the key, not by its number, so an exit time of 0 counts as one and
    // satisfies the check below.
    t.hasExitTime = true;
  }
  if (const JsonValue* d = v.Find("duration")) {
    if (!ReadFloat(ctx, *d, at.Key("duration"), t.duration)) return;
    if (t.duration < 0) {
      ctx.Fail(at.Key("duration"), "out of range: a duration cannot be negative");
      return;
    }
  }
  if (const JsonValue* s = v.Find("canTransitionToSelf"))
    ReadBool(ctx, *s, at.Key("canTransitionToSelf"), t.canTransitionToSelf);
  if (const JsonValue* cs = v.Find("conditions")) {
    JsonPath here = at.Key("conditions");
    if (ExpectArray(ctx, *cs, here))
      for (std::size_t i = 0; i < cs->Size(); ++i)
        ReadCondition(ctx, c, (*cs)[i], here.Index(i), t);
  }
  // A condition that failed to read has been reported already.
  if (t.conditions.empty() && !t.hasExitTime && ctx.Failures() == failuresBefore) {
    ctx.Fail(at, "a transition needs conditions or an exit time (it would fire every frame)");
    return;
  }
  // Also reached when some conditions were refused: the transition then holds only those that were
  // read, and the failures remain counted in ctx.
  c.transitions.push_back(std::move(t));
}

// Each accepted parameter is added at once, which lets FindParameter catch a repeated name within
// the same array; the first one stands.
void ReadParameters(LoadContext& ctx, AnimatorController& c, const JsonValue& v,
                    const JsonPath& at) {
  if (!ExpectArray(ctx, v, at)) return;
  for (std::size_t i = 0; i < v.Size(); ++i) {
    const JsonValue& p = v[i];
    JsonPath here = at.Index(i);
    if (!ExpectObject(ctx, p, here) || !CheckKeys(ctx, p, here, {"name", "type", "default"}))
      continue;
    std::string name, type;
    const JsonValue* n = p.Find("name");
    const JsonValue* t = p.Find("type");
    if (!n || !t) {
      ctx.Fail(here, "a parameter needs a name and a type (\"bool\" or \"int\")");
      continue;
    }
    if (!ReadString(ctx, *n, here.Key("name"), name) ||
        !ReadString(ctx, *t, here.Key("type"), type))
      continue;
    if (c.FindParameter(name) >= 0) {
      ctx.Fail(here.Key("name"), "parameter \"" + name + "\" given twice");
      continue;
    }
    // Both types store their default as an int: bool true becomes 1, and a missing default gives 0
    // for either type.
    int value = 0;
    const JsonValue* d = p.Find("default");
    if (type == "bool") {
      bool b = false;
      if (d && !ReadBool(ctx, *d, here.Key("default"), b)) continue;
      c.AddParameter(name, AnimatorParameterType::Bool, b ? 1 : 0);
    } else if (type == "int") {
      if (d && !ReadInt(ctx, *d, here.Key("default"), value, INT32_MIN, INT32_MAX)) continue;
      c.AddParameter(name, AnimatorParameterType::Int, value);
    } else {
      ctx.Fail(here.Key("type"), "unknown parameter type \"" + type + "\" (bool or int)");
    }
  }
}

// Creates the behaviour from its type name, fills its fields and hands it to the state, which owns
// it from then on.
void ReadStateBehaviour(LoadContext& ctx, AnimatorState& state, const JsonValue& v,
                        const JsonPath& at) {
  if (!ExpectObject(ctx, v, at) || !CheckKeys(ctx, v, at, {"type", "fields"})) return;
  std::string name;
  const JsonValue* t = v.Find("type");
  if (!t) {
    ctx.Fail(at.Key("type"), "a state behaviour needs a type");
    return;
  }
  if (!ReadString(ctx, *t, at.Key("type"), name)) return;
  const TypeInfo* type = FindBehaviourType(name);
  if (!type) {
    ctx.Fail(at.Key("type"), "unknown state behaviour type \"" + name + "\"");
    return;
  }
  // The cast below holds only for types derived from StateMachineBehaviour, and a type without a
  // create function cannot be instantiated, so both are ruled out first.
  if (!type->IsA(StateMachineBehaviour::StaticType()) || !type->create) {
    ctx.Fail(at.Key("type"), name + " is not a state behaviour");
    return;
  }
  std::unique_ptr<StateMachineBehaviour> b(static_cast<StateMachineBehaviour*>(type->create()));
  if (const JsonValue* fields = v.Find("fields"))
    ReadFields(ctx, *type, b.get(), *fields, at.Key("fields"));
  // Runs whatever ReadFields returned; a field problem does not keep the behaviour out of the
  // state.
  state.behaviours.push_back(std::move(b));
}

}  // namespace

// Reads as much as it can and decides at the end: a failure recorded in ctx turns the result into
// nullptr, so callers do not get a clip with keys or tracks left out. Without "tracks" the clip is
// simply empty.
std::shared_ptr<AnimationClip> ReadClip(LoadContext& ctx, const JsonValue& v, std::string name) {
  JsonPath root;
  if (!ExpectObject(ctx, v, root) || !CheckKeys(ctx, v, root, {"length", "tracks"})) return nullptr;
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::move(name);
  if (const JsonValue* tracks = v.Find("tracks")) {
    JsonPath at = root.Key("tracks");
    if (ExpectArray(ctx, *tracks, at)) {
      for (std::size_t i = 0; i < tracks->Size(); ++i) {
        const JsonValue& t = (*tracks)[i];
        JsonPath here = at.Index(i);
        if (!ExpectObject(ctx, t, here) ||
            !CheckKeys(ctx, t, here, {"bone", "rotation", "position"}))
          continue;
        BoneTrack track;
        const JsonValue* bone = t.Find("bone");
        if (!bone) {
          ctx.Fail(here.Key("bone"), "a track needs a bone name");
          continue;
        }
        if (!ReadString(ctx, *bone, here.Key("bone"), track.bone)) continue;
        // Both parts are optional; a track with neither is kept with no keys.
        if (const JsonValue* r = t.Find("rotation"))
          ReadRotationKeys(ctx, *r, here.Key("rotation"), track.rotation);
        if (const JsonValue* p = t.Find("position"))
          ReadPositionKeys(ctx, *p, here.Key("position"), track.position);
        clip->tracks.push_back(std::move(track));
      }
    }
  }
  // Runs once the tracks are in and before "length" is read, so a given length above 0 replaces
  // the fitted one.
  clip->FitLengthToKeys();
  if (const JsonValue* l = v.Find("length")) {
    float length = 0;
    if (ReadFloat(ctx, *l, root.Key("length"), length)) {
      if (length <= 0)
        ctx.Fail(root.Key("length"), "out of range: a clip length must be above 0");
      else
        clip->length = length;
    }
  }
  return ctx.Failed() ? nullptr : clip;
}

// Gives nullptr only when the root object or the list of states is unusable. Smaller errors are
// reported and the controller still comes back, so a non-null result alone does not mean a clean
// load. `findClip` maps a clip name to a clip, with null taken as unknown.
std::shared_ptr<AnimatorController> ReadController(
    LoadContext& ctx, const JsonValue& v, std::string name,
    const std::function<std::shared_ptr<const AnimationClip>(std::string_view)>& findClip) {
  JsonPath root;
  if (!ExpectObject(ctx, v, root) ||
      !CheckKeys(ctx, v, root, {"parameters", "defaultState", "states", "anyState"}))
    return nullptr;
  auto c = std::make_shared<AnimatorController>();
  c->name = std::move(name);
  if (const JsonValue* p = v.Find("parameters"))
    ReadParameters(ctx, *c, *p, root.Key("parameters"));

  const JsonValue* states = v.Find("states");
  JsonPath statesAt = root.Key("states");
  if (!states || !states->IsArray() || states->Size() == 0) {
    ctx.Fail(statesAt, "a controller needs at least one state");
    return nullptr;
  }
  // States first, so transitions can name any of them.
  for (std::size_t i = 0; i < states->Size(); ++i) {
    const JsonValue& s = (*states)[i];
    JsonPath here = statesAt.Index(i);
    if (!ExpectObject(ctx, s, here) ||
        !CheckKeys(ctx, s, here, {"name", "clip", "speed", "loop", "behaviours", "transitions"}))
      continue;
    std::string stateName;
    const JsonValue* n = s.Find("name");
    if (!n) {
      ctx.Fail(here.Key("name"), "a state needs a name");
      continue;
    }
    if (!ReadString(ctx, *n, here.Key("name"), stateName)) continue;
    // Transitions and the default state refer to states by name, so a name may stand for one state
    // only.
    if (c->FindState(stateName) >= 0) {
      ctx.Fail(here.Key("name"), "state \"" + stateName + "\" given twice");
      continue;
    }
    std::shared_ptr<const AnimationClip> clip;
    // A missing or null clip is allowed and leaves the state without one. An unknown clip name is
    // reported, yet the state is still added, so transitions that name it do not raise further
    // errors.
    if (const JsonValue* cl = s.Find("clip"); cl && !cl->IsNull()) {
      std::string clipName;
      if (ReadString(ctx, *cl, here.Key("clip"), clipName)) {
        clip = findClip(clipName);
        if (!clip) ctx.Fail(here.Key("clip"), "dangling reference: no clip \"" + clipName + "\"");
      }
    }
    float speed = 1;
    if (const JsonValue* sp = s.Find("speed"); sp && ReadFloat(ctx, *sp, here.Key("speed"), speed))
      if (speed < 0) ctx.Fail(here.Key("speed"), "out of range: a state speed cannot be negative");
    bool loop = true;
    if (const JsonValue* l = s.Find("loop")) ReadBool(ctx, *l, here.Key("loop"), loop);
    int index = c->AddState(stateName, clip, speed, loop);
    if (const JsonValue* bs = s.Find("behaviours")) {
      JsonPath at = here.Key("behaviours");
      if (ExpectArray(ctx, *bs, at))
        for (std::size_t j = 0; j < bs->Size(); ++j)
          ReadStateBehaviour(ctx, c->states[index], (*bs)[j], at.Index(j));
    }
  }
  // Read after the states, since the name has to resolve to an index.
  if (const JsonValue* d = v.Find("defaultState")) {
    std::string def;
    if (ReadString(ctx, *d, root.Key("defaultState"), def)) {
      c->defaultState = c->FindState(def);
      if (c->defaultState < 0) {
        ctx.Fail(root.Key("defaultState"), "dangling reference: no state \"" + def + "\"");
        // Replaces the negative lookup result, so defaultState does not keep an invalid index
        // after the report.
        c->defaultState = 0;
      }
    }
  }
  if (const JsonValue* any = v.Find("anyState")) {
    JsonPath at = root.Key("anyState");
    if (ExpectArray(ctx, *any, at))
      for (std::size_t i = 0; i < any->Size(); ++i)
        ReadTransition(ctx, *c, AnimatorTransition::kAnyState, (*any)[i], at.Index(i));
  }
  // Second pass over the same array, now that a transition in the first state can name the last
  // one.
  for (std::size_t i = 0; i < states->Size(); ++i) {
    const JsonValue& s = (*states)[i];
    const JsonValue* ts = s.IsObject() ? s.Find("transitions") : nullptr;
    const JsonValue* n = s.IsObject() ? s.Find("name") : nullptr;
    // A state without a usable name, or one that was not added, gives a negative index; its
    // transitions are skipped without a second report.
    int from = n && n->IsString() ? c->FindState(n->AsString()) : -1;
    if (!ts || from < 0) continue;
    JsonPath at = statesAt.Index(i).Key("transitions");
    if (ExpectArray(ctx, *ts, at))
      for (std::size_t j = 0; j < ts->Size(); ++j)
        ReadTransition(ctx, *c, from, (*ts)[j], at.Index(j));
  }
  // Comes last because ReadTransition appends in reading order, any-state transitions before those
  // of single states.
  c->SortTransitions();
  return c;
}

}  // namespace engine::content
