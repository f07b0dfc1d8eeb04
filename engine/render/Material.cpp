/*
 * Keeps one process-wide list of materials, searched linearly by name and filled on first request.
 * Growing it leaves earlier references valid, since each material is allocated separately; Clear
 * destroys them all.
 */
#include "engine/render/Material.h"

#include <memory>
#include <vector>

namespace engine::MaterialLibrary {

namespace {

struct Library {
  std::vector<std::unique_ptr<Material>> materials;
  std::uint64_t generation = 1;
};

Library& Lib() {
  static Library lib;
  return lib;
}

}  // namespace

Material* Find(std::string_view name) {
  for (auto& m : Lib().materials)
    if (m->Name() == name) return m.get();
  return nullptr;
}

Material& Get(std::string_view name) {
  if (Material* m = Find(name)) return *m;
  Lib().materials.push_back(std::make_unique<Material>(std::string(name)));
  return *Lib().materials.back();
}

Material& Define(std::string_view name, Color color) {
  Material& m = Get(name);
  m.SetColor(color);
  return m;
}

std::size_t Count() { return Lib().materials.size(); }

void Clear() {
  Lib().materials.clear();
  // Lets holders of cached material pointers notice, by comparing generations, that those pointers
  // now dangle.
  ++Lib().generation;
}

std::uint64_t Generation() { return Lib().generation; }

}  // namespace engine::MaterialLibrary
