#pragma once
// Shared surface colours. Renderers name a material; every renderer naming
// the same one draws with its colour, so one change (a skin colour, say)
// recolours all of them, in battle and in the UI avatar alike.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/Math.h"

namespace engine {

class Material {
 public:
  explicit Material(std::string name, Color color = Color::White())
      : m_name(std::move(name)), m_color(color) {}
  Material(const Material&) = delete;
  Material& operator=(const Material&) = delete;

  const std::string& Name() const { return m_name; }
  Color GetColor() const { return m_color; }
  void SetColor(Color color) { m_color = color; }
  // Edge colour of the outline; alpha 0 means "a darker shade of the colour".
  Color OutlineColor() const { return m_outline; }
  void SetOutlineColor(Color color) { m_outline = color; }

 private:
  std::string m_name;
  Color m_color;
  Color m_outline = Color::Clear();
};

// Materials by name, for the whole program (content defines them once at
// load). Pointers stay valid until Clear().
namespace MaterialLibrary {
// The named material, or nullptr.
Material* Find(std::string_view name);
// The named material, made white when it does not exist yet.
Material& Get(std::string_view name);
// Makes or updates a material's colour.
Material& Define(std::string_view name, Color color);
std::size_t Count();
// Drops every material; renderers resolve their names again afterwards.
void Clear();
// Bumped by Clear, so cached pointers know they are stale.
std::uint64_t Generation();
}  // namespace MaterialLibrary

}  // namespace engine
