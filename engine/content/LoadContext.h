#pragma once
// What the readers of one content file share: the file's name, the error
// list it adds to, and the references it could only note down (they point
// at nodes and components that exist once the whole file is built).
#include <string>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/json/JsonPath.h"
#include "engine/scene/Object.h"

namespace engine::content {

struct PendingRef {
  enum class To { Node, Component, Template };
  RefBase* ref = nullptr;  // the field (or list element) to fill
  bool nodeField = true;   // a Ref<SceneNode>; else a behaviour reference
  bool (*accepts)(const Object*) = nullptr;
  To to = To::Node;
  std::string target;  // node path, or template name
  std::string type;    // behaviour type name; may be empty
  std::string where;   // JSON path of the field
};

class LoadContext {
 public:
  LoadContext(std::string file, std::vector<ContentError>& errors)
      : m_file(std::move(file)), m_errors(errors) {}

  const std::string& File() const { return m_file; }
  // Always returns false, so readers can `return ctx.Fail(...)`.
  bool Fail(const JsonPath& at, std::string message) { return Fail(at.Text(), std::move(message)); }
  bool Fail(std::string path, std::string message);
  bool Failed() const { return m_failures > 0; }
  int Failures() const { return m_failures; }

  // References inside the file (node paths) and to templates by name.
  std::vector<PendingRef> refs;
  std::vector<PendingRef> templateRefs;
  // Files without a node tree (controllers) take template references only.
  bool treeRefsAllowed = true;

 private:
  std::string m_file;
  std::vector<ContentError>& m_errors;
  int m_failures = 0;
};

}  // namespace engine::content
