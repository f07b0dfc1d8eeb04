#pragma once
// What a soul takes up on its floor as drawn: its figure (every mesh under it,
// props and the weapon's glow included) and its power label, in world units
// around the soul's own point. The floor lays its souls out from these, so
// that no figure or label covers another.
#include <algorithm>
#include <vector>

#include "engine/render/MeshRenderer.h"

namespace game {

class Soul;
class StatShow;

struct Span {
  float left = 0, right = 0, bottom = 0, top = 0;  // offsets from the soul's point
  bool empty = true;
  float HalfWidth() const { return empty ? 0 : std::max(-left, right); }
};

// The figure as drawn now. `scratch` keeps the mesh list between calls.
Span FigureSpan(const Soul& soul, std::vector<engine::MeshRenderer*>& scratch);
// The label's box around its own point: the text's width as the font sets
// digits and signs, its cap height, and the outline; empty without a label.
Span LabelSpan(const StatShow* label);

}  // namespace game
