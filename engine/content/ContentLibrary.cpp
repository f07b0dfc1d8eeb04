/*
 * Turns a folder of JSON files into layer names, materials, clips, controllers and inactive
 * template trees, and builds scenes from JSON on request. Load reads clips before the controllers
 * that look them up, and reads the templates before references to them are resolved. Templates and
 * controllers wait in a list of PendingTemplate until ResolveTemplateReferences keeps or drops
 * them. Each file has its own LoadContext, which gathers failures and unresolved references and is
 * built on the shared m_errors. Scenes resolve against the templates stored at that moment and are
 * handed over whole or not at all.
 */
#include "engine/content/ContentLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/anim/AnimationSystem.h"
#include "engine/base/Log.h"
#include "engine/content/AnimReader.h"
#include "engine/content/FieldReader.h"
#include "engine/content/LoadContext.h"
#include "engine/content/NodeReader.h"
#include "engine/content/RefResolver.h"
#include "engine/json/JsonParse.h"
#include "engine/render/Material.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"

namespace fs = std::filesystem;

namespace engine {

using content::LoadContext;

// A loaded file whose template references wait for every template.
struct ContentLibrary::PendingTemplate {
  // Outlives the reading of the file, because its templateRefs and failure count are needed again
  // in every round of ResolveTemplateReferences.
  std::unique_ptr<LoadContext> ctx;
  std::string templateName;                        // a template file, or
  std::shared_ptr<AnimatorController> controller;  // a controller file
  // Set when a template reference fails. Later rounds then pass the entry over, and a controller
  // so marked is not registered.
  bool broken = false;
};

namespace {
struct ContentFile {
  std::string path;    // on disk
  std::string source;  // relative to the content folder, for messages
  std::string name;    // file name without .json
};

// A syntax error keeps its line and column: "file:3:17: why".
void ParseFailed(LoadContext& ctx, const JsonDocument& doc) {
  // ContentError keeps the file in a field of its own, so a leading file name is cut here:
  // "a.json:3:17: why" becomes "3:17: why". The digit left in front is what ContentError::ToString
  // looks for to join the parts with a bare colon.
  std::string_view e = doc.Error();
  const std::string& file = ctx.File();
  if (e.substr(0, file.size()) == file) e.remove_prefix(file.size());
  while (!e.empty() && (e.front() == ':' || e.front() == ' ')) e.remove_prefix(1);
  ctx.Fail("", std::string(e));
}

// The .json files below `folder`, in a fixed order.
std::vector<ContentFile> ListJson(const std::string& root, std::string_view folder) {
  std::vector<ContentFile> out;
  std::error_code ec;
  fs::path base = fs::path(root) / folder;
  // A missing folder gives an empty list and no error, so each content subfolder is optional.
  if (!fs::is_directory(base, ec)) return out;
  for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (it->path().extension() != ".json") continue;
    // Anything else named so (a folder, a FIFO, a link to a device or to nothing) is read too,
    // and fails with a line that names it instead of vanishing from the content.
    if (it->is_directory(ec)) it.disable_recursion_pending();
    // For root "content", the file content/templates/rig/Humanoid.json gets the source
    // "templates/rig/Humanoid.json" and the name "Humanoid". Subfolders are not part of the name,
    // so files in different subfolders can clash.
    out.push_back({it->path().string(), it->path().lexically_relative(root).generic_string(),
                   it->path().stem().string()});
  }
  // Directory iteration has no specified order. Sorting by source fixes which of two templates or
  // clips with the same name is read first and so kept, and also the order of the errors.
  std::sort(out.begin(), out.end(),
            [](const ContentFile& a, const ContentFile& b) { return a.source < b.source; });
  return out;
}
}  // namespace

ContentLibrary::ContentLibrary(World& world) : m_world(world) {}

ContentLibrary::~ContentLibrary() {
  // The templates hang under the holder and go with it. The world is reached through the live
  // node, so nothing touches it when the holder is already gone.
  if (SceneNode* holder = m_holder.Get()) holder->GetWorld().DestroyImmediate(holder);
}

std::string ContentLibrary::DefaultDirectory() {
  // A variable that is set but empty counts as unset and falls through to the built-in choice.
  if (const char* env = std::getenv("BRAWNIX_CONTENT_DIR"); env && *env) return env;
#ifdef BRAWNIX_SOURCE_CONTENT_DIR
  return BRAWNIX_SOURCE_CONTENT_DIR;
#else
  return "content";
#endif
}

SceneNode* ContentLibrary::Holder() {
  // Made on first use, and made again if the earlier holder has been destroyed.
  if (!m_holder) m_holder = m_world.CreateNode("<content>", &m_world.Storage());
  return m_holder.Get();
}

// ---- loading the folder -----------------------------------------------------

bool ContentLibrary::Load(const std::string& directory) {
  // The flag is set before the folder is checked, so a call with a missing folder also uses up the
  // one load.
  if (m_loaded) return false;
  m_loaded = true;
  m_directory = directory;
  // m_errors may already hold problems from LoadTemplateText or a scene, so success is judged by
  // growth during this call, not by emptiness.
  const std::size_t before = m_errors.size();
  std::error_code ec;
  if (!fs::is_directory(directory, ec)) {
    LoadContext(directory, m_errors).Fail("", "content folder not found");
    return false;
  }
  std::vector<PendingTemplate> pending;
  LoadLayers();
  LoadMaterials();
  LoadClips();
  for (const ContentFile& f : ListJson(directory, "anim/controllers")) {
    JsonDocument doc = ParseFile(f.path, f.source);
    auto ctx = std::make_unique<LoadContext>(f.source, m_errors);
    if (!doc) {
      ParseFailed(*ctx, doc);
      continue;
    }
    // Tree references are resolved only against the nodes of a template or scene, and a controller
    // file has no such tree.
    ctx->treeRefsAllowed = false;
    auto clip = [this](std::string_view n) { return Clip(n); };
    auto c = content::ReadController(*ctx, doc.Root(), f.name, clip);
    if (ctx->Failed() || !c) continue;
    if (m_controllers.count(f.name)) {
      ctx->Fail("", "a second controller named \"" + f.name + "\"; skipped");
      continue;
    }
    pending.push_back({std::move(ctx), {}, std::move(c)});
  }
  for (const ContentFile& f : ListJson(directory, "templates")) {
    JsonDocument doc = ParseFile(f.path, f.source);
    if (!doc) {
      LoadContext ctx(f.source, m_errors);
      ParseFailed(ctx, doc);
      continue;
    }
    BuildTemplate(f.name, f.source, doc.Root(), pending);
  }
  // Runs once every template file has been read, so a template may refer to one that sorts after
  // it.
  ResolveTemplateReferences(pending);
  return m_errors.size() == before;
}

void ContentLibrary::LoadLayers() {
  const std::string source = "layers.json";
  std::error_code ec;
  if (!fs::exists(fs::path(m_directory) / source, ec)) return;
  JsonDocument doc = ParseFile((fs::path(m_directory) / source).string(), source);
  LoadContext ctx(source, m_errors);
  if (!doc) {
    ParseFailed(ctx, doc);
    return;
  }
  JsonPath root;
  if (!content::ExpectObject(ctx, doc.Root(), root)) return;
  std::string used[Layers::kCount];
  for (const JsonMember& m : doc.Root().Members()) {
    int index = 0;
    // The range check also guards the indexing of used[]. A bad entry is skipped alone: with {"A":
    // 3, "B": 3}, A names layer 3 and B is reported.
    if (!content::ReadInt(ctx, m.value, root.Key(m.key), index, 0, Layers::kCount - 1)) continue;
    if (!used[index].empty()) {
      ctx.Fail(root.Key(m.key),
               "layer " + std::to_string(index) + " is named \"" + used[index] + "\" already");
      continue;
    }
    used[index] = m.key;
    Layers::SetName(index, m.key);
  }
}

// Named surface colours: {"Name": colour} or {"Name": {"color": c, "outline": c}}.
void ContentLibrary::LoadMaterials() {
  const std::string source = "materials.json";
  std::error_code ec;
  if (!fs::exists(fs::path(m_directory) / source, ec)) return;
  JsonDocument doc = ParseFile((fs::path(m_directory) / source).string(), source);
  LoadContext ctx(source, m_errors);
  if (!doc) {
    ParseFailed(ctx, doc);
    return;
  }
  JsonPath root;
  if (!content::ExpectObject(ctx, doc.Root(), root)) return;
  for (const JsonMember& m : doc.Root().Members()) {
    const JsonPath at = root.Key(m.key);
    Color color = Color::White();
    Color outline = Color::Clear();
    if (m.value.IsObject()) {
      if (!content::CheckKeys(ctx, m.value, at, {"color", "outline"})) continue;
      const JsonValue* c = m.value.Find("color");
      if (!c) {
        ctx.Fail(at, "a material needs a \"color\"");
        continue;
      }
      if (!content::ReadColorValue(ctx, *c, at.Key("color"), color)) continue;
      if (const JsonValue* o = m.value.Find("outline");
          o && !content::ReadColorValue(ctx, *o, at.Key("outline"), outline))
        continue;
    } else if (!content::ReadColorValue(ctx, m.value, at, color)) {
      continue;
    }
    // Reached only when each colour given was read, so a bad outline keeps the whole entry from
    // being defined. An entry without an outline gets the clear colour.
    MaterialLibrary::Define(m.key, color).SetOutlineColor(outline);
  }
}

void ContentLibrary::LoadClips() {
  for (const ContentFile& f : ListJson(m_directory, "anim/clips")) {
    JsonDocument doc = ParseFile(f.path, f.source);
    LoadContext ctx(f.source, m_errors);
    if (!doc) {
      ParseFailed(ctx, doc);
      continue;
    }
    auto clip = content::ReadClip(ctx, doc.Root(), f.name);
    if (!clip) continue;
    // The clip read first stays; a later one with the same name is reported and discarded.
    if (m_clips.count(f.name)) {
      ctx.Fail("", "a second clip named \"" + f.name + "\"; skipped");
      continue;
    }
    m_clips.emplace(f.name, std::move(clip));
  }
}

bool ContentLibrary::BuildTemplate(std::string name, const std::string& source,
                                   const JsonValue& root, std::vector<PendingTemplate>& pending) {
  auto ctx = std::make_unique<LoadContext>(source, m_errors);
  // Checked before any node is made, so a duplicate leaves nothing to clean up.
  if (m_templates.count(name))
    return ctx->Fail("", "a second template named \"" + name + "\"; skipped");
  SceneNode* node = content::ReadNode(*ctx, m_world, root, JsonPath(), Holder(), name);
  // Tree references point inside this file and can be filled now; template references wait in ctx
  // for ResolveTemplateReferences.
  if (node) content::ResolveTreeRefs(*ctx, *node);
  // Covers failures from both the reader and the tree references. A partly built node must be
  // destroyed here, since it is not yet in m_templates.
  if (ctx->Failed()) {
    if (node) m_world.DestroyImmediate(node);
    Log::Error("template " + name + " (" + source + ") skipped");
    return false;
  }
  // The map takes a copy of the name before the next line moves it into the pending entry.
  m_templates.emplace(name, Ref<SceneNode>(node));
  pending.push_back({std::move(ctx), std::move(name), nullptr});
  return true;
}

void ContentLibrary::ResolveTemplateReferences(std::vector<PendingTemplate>& pending) {
  auto find = [this](std::string_view n) { return Template(n); };
  // A file that fails takes its template away, which may break files that
  // refer to it: go round until nothing more breaks.
  for (bool again = true; again;) {
    again = false;
    for (PendingTemplate& p : pending) {
      if (p.broken || p.ctx->templateRefs.empty()) continue;
      const int before = p.ctx->Failures();
      content::ResolveTemplateRefs(*p.ctx, find);
      if (p.ctx->Failures() == before) continue;
      p.broken = again = true;
      if (!p.templateName.empty()) {
        // The lookup relies on BuildTemplate having stored the name before queuing the entry, and
        // on broken keeping this branch from running twice for it.
        auto it = m_templates.find(p.templateName);
        if (SceneNode* n = it->second.Get()) m_world.DestroyImmediate(n);
        m_templates.erase(it);
        Log::Error("template " + p.templateName + " (" + p.ctx->File() + ") skipped");
      }
    }
  }
  // Controllers are registered only after the rounds settle, because a later round can still break
  // one that passed earlier.
  for (PendingTemplate& p : pending) {
    if (p.broken || !p.controller) continue;
    m_world.System<AnimationSystem>().AddController(p.controller);
    m_controllers.emplace(p.controller->name, p.controller);
  }
}

bool ContentLibrary::LoadTemplateText(std::string_view name, std::string_view json,
                                      std::string_view source) {
  JsonDocument doc = Parse(json, source);
  if (!doc) {
    LoadContext ctx(std::string(source), m_errors);
    ParseFailed(ctx, doc);
    return false;
  }
  std::vector<PendingTemplate> pending;
  if (!BuildTemplate(std::string(name), std::string(source), doc.Root(), pending)) return false;
  ResolveTemplateReferences(pending);
  // BuildTemplate succeeded, so pending holds exactly one entry and front() is valid; the entry
  // may still have broken while its references were resolved.
  return !pending.front().broken;
}

// ---- lookups -----------------------------------------------------------------

SceneNode* ContentLibrary::Template(std::string_view name) const {
  auto it = m_templates.find(name);
  // An entry can outlast its node, so null means either an unknown name or a stored template that
  // has been destroyed.
  return it == m_templates.end() ? nullptr : it->second.Get();
}

std::vector<std::string> ContentLibrary::TemplateNames() const {
  std::vector<std::string> out;
  // Names come out in the map's sorted order, without those whose node is gone.
  for (const auto& [name, ref] : m_templates)
    if (ref) out.push_back(name);
  return out;
}

SceneNode* ContentLibrary::Instantiate(std::string_view name, SceneNode* parent) {
  SceneNode* t = Template(name);
  if (!t) {
    Log::Error("no template named \"" + std::string(name) + "\"");
    return nullptr;
  }
  return m_world.Instantiate(*t, parent);
}

std::shared_ptr<const AnimatorController> ContentLibrary::Controller(std::string_view name) const {
  auto it = m_controllers.find(name);
  return it == m_controllers.end() ? nullptr : it->second;
}

std::shared_ptr<const AnimationClip> ContentLibrary::Clip(std::string_view name) const {
  auto it = m_clips.find(name);
  return it == m_clips.end() ? nullptr : it->second;
}

// ---- scenes --------------------------------------------------------------------

bool ContentLibrary::LoadScene(std::string_view name, std::vector<SceneNode*>* roots) {
  const std::string source = "scenes/" + std::string(name) + ".json";
  // Relies on the folder recorded by Load; before that m_directory is empty and the path is
  // relative to the working directory.
  JsonDocument doc = ParseFile((fs::path(m_directory) / source).string(), source);
  if (!doc) {
    LoadContext ctx(source, m_errors);
    ParseFailed(ctx, doc);
    return false;
  }
  return BuildScene(doc.Root(), source, roots);
}

bool ContentLibrary::LoadSceneText(std::string_view json, std::string_view source,
                                   std::vector<SceneNode*>* roots) {
  JsonDocument doc = Parse(json, source);
  if (!doc) {
    LoadContext ctx(std::string(source), m_errors);
    ParseFailed(ctx, doc);
    return false;
  }
  return BuildScene(doc.Root(), std::string(source), roots);
}

bool ContentLibrary::BuildScene(const JsonValue& root, const std::string& source,
                                std::vector<SceneNode*>* roots) {
  LoadContext ctx(source, m_errors);
  JsonPath at;
  if (!content::ExpectObject(ctx, root, at) || !content::CheckKeys(ctx, root, at, {"nodes"}))
    return false;
  const JsonValue* nodes = root.Find("nodes");
  if (!nodes) return ctx.Fail(at.Key("nodes"), "a scene needs its \"nodes\"");
  JsonPath nodesAt = at.Key("nodes");
  if (!content::ExpectArray(ctx, *nodes, nodesAt)) return false;
  // Built asleep under the storage; woken only once every reference is in.
  SceneNode* holder = m_world.CreateNode("<scene>", &m_world.Storage());
  // Reading goes on after a bad node, so one attempt can report problems from several nodes.
  for (std::size_t i = 0; i < nodes->Size(); ++i)
    content::ReadNode(ctx, m_world, (*nodes)[i], nodesAt.Index(i), holder, std::string());
  // "." is a file's own root; a scene has none (its holder goes away below).
  std::erase_if(ctx.refs, [&ctx](const content::PendingRef& r) {
    // The predicate reports as well as removes. The failure it records makes the whole scene fail
    // at the check below, after the remaining references have been tried too.
    if (!r.target.empty() && r.target != ".") return false;
    ctx.Fail(r.where, "dangling reference: a scene has no node \"" + r.target +
                          "\"; name one of its root nodes");
    return true;
  });
  // Resolving from the shared holder lets a node under one scene root refer to another root.
  content::ResolveTreeRefs(ctx, *holder);
  content::ResolveTemplateRefs(ctx, [this](std::string_view n) { return Template(n); });
  if (ctx.Failed()) {
    m_world.DestroyImmediate(holder);
    Log::Error("scene " + source + " not loaded");
    return false;
  }
  // The children are listed first because reparenting takes them out of the holder. Moving child 0
  // while indexing would turn child 1 into the new child 0 and skip it.
  std::vector<SceneNode*> made;
  for (std::size_t i = 0; i < holder->ChildCount(); ++i) made.push_back(holder->Child(i));
  for (SceneNode* n : made) n->SetParent(nullptr, false);
  // Must follow the reparenting, or the finished nodes would be destroyed with their holder.
  m_world.DestroyImmediate(holder);
  // Appends, so nodes the caller already had in the list stay; a failed scene leaves the list
  // untouched.
  if (roots) roots->insert(roots->end(), made.begin(), made.end());
  return true;
}

}  // namespace engine
