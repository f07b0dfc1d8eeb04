#pragma once
// Everything a designer authors, loaded once from the content folder:
//   layers.json              layer names
//   anim/clips/*.json        animation clips (name = file name)
//   anim/controllers/*.json  animator controllers (registered with the world)
//   templates/**/*.json      node trees (name = file name), kept inactive
//   scenes/*.json            scenes, built on request with LoadScene
// Bad content is reported (Errors(), and Log::Error) with the file, the
// JSON path and what is wrong; a broken file is skipped, the rest loads.
// The format is described in docs/CONTENT.md.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/content/ContentError.h"
#include "engine/scene/Object.h"

namespace engine {

class SceneNode;
class World;

namespace content {
class LoadContext;
}

class ContentLibrary {
 public:
  explicit ContentLibrary(World& world);
  // Destroys the stored templates (when the world is still there).
  ~ContentLibrary();
  ContentLibrary(const ContentLibrary&) = delete;
  ContentLibrary& operator=(const ContentLibrary&) = delete;

  // For tests and tools without the app: $BRAWNIX_CONTENT_DIR when set, else the source tree's
  // content/. The app resolves its own folder and hands it to the game through the world's
  // services.
  static std::string DefaultDirectory();

  // Loads the folder (once; a second call does nothing and returns false).
  // True when every file loaded cleanly.
  bool Load(const std::string& directory);
  const std::string& Directory() const { return m_directory; }

  // One template given as text (tests, tools); `source` names it in errors.
  // Template references resolve against the templates loaded so far.
  bool LoadTemplateText(std::string_view name, std::string_view json, std::string_view source);

  // The stored template (inactive; do not change it), or nullptr.
  SceneNode* Template(std::string_view name) const;
  std::vector<std::string> TemplateNames() const;
  // A fresh copy of a template under `parent` (a scene root when none), or
  // nullptr with an error logged for an unknown name.
  SceneNode* Instantiate(std::string_view name, SceneNode* parent = nullptr);

  // Builds scenes/<name>.json into the world, active; its roots go to `roots`.
  // Nothing is built when the file has any error.
  bool LoadScene(std::string_view name, std::vector<SceneNode*>* roots = nullptr);
  bool LoadSceneText(std::string_view json, std::string_view source,
                     std::vector<SceneNode*>* roots = nullptr);

  std::shared_ptr<const AnimatorController> Controller(std::string_view name) const;
  std::shared_ptr<const AnimationClip> Clip(std::string_view name) const;

  // Every problem found so far, oldest first.
  const std::vector<ContentError>& Errors() const { return m_errors; }

 private:
  struct PendingTemplate;

  void LoadLayers();
  void LoadMaterials();
  void LoadClips();
  void LoadControllers();
  void LoadTemplates();
  void ResolveTemplateReferences(std::vector<PendingTemplate>& pending);
  bool BuildTemplate(std::string name, const std::string& source, const class JsonValue& root,
                     std::vector<PendingTemplate>& pending);
  bool BuildScene(const class JsonValue& root, const std::string& source,
                  std::vector<SceneNode*>* roots);
  SceneNode* Holder();

  World& m_world;
  std::string m_directory;
  bool m_loaded = false;
  Ref<SceneNode> m_holder;  // inactive node under the world's storage
  std::map<std::string, Ref<SceneNode>, std::less<>> m_templates;
  std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> m_clips;
  std::map<std::string, std::shared_ptr<AnimatorController>, std::less<>> m_controllers;
  std::vector<ContentError> m_errors;
};

}  // namespace engine
