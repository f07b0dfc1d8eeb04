/*
 * Measures the room a soul's figure and its label take up, as Spans that can be compared when
 * souls are spaced out. The figure is measured from its mesh boxes, relative to the soul's
 * position; the label is estimated from its text and font size, around its own centre. Both give
 * an empty Span when nothing is showing.
 */
#include "game/battle/field/SoulLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/render/TextLabel3D.h"
#include "game/battle/souls/Soul.h"
#include "game/battle/souls/StatShow.h"

namespace game {

namespace {
// The label font's digits and signs are at most 0.7 em wide and 0.75 em tall.
constexpr float kGlyphWidthEm = 0.7f;
constexpr float kCapHeightEm = 0.75f;
// The outline, at the zoom of the tallest castles (about 40 pixels a unit).
constexpr float kOutline = 0.1f;

// Counts UTF-8 characters by skipping continuation bytes, so a sign stored in three bytes counts
// once.
int CodePoints(const std::string& text) {
  int n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}
}  // namespace

Span FigureSpan(const Soul& soul, std::vector<engine::MeshRenderer*>& scratch) {
  Span span;
  const engine::SceneNode* root = soul.Node();
  const engine::Vec3 at = root->Position();
  scratch.clear();
  root->GetComponentsInChildren(scratch);
  for (engine::MeshRenderer* mesh : scratch) {
    const engine::SceneNode* node = mesh->Node();
    if (!node->ActiveInHierarchy() || !mesh->Enabled()) continue;
    for (int i = 0; i < 8; ++i) {
      // The bits of i pick the corner: 5 is binary 101, so +x, -y, +z. All eight are needed, as a
      // rotated box can reach furthest at any of them.
      const engine::Vec3 unit{i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f};
      const engine::Vec3 p = node->TransformPoint(mesh->center + engine::Vec3::Scale(unit, mesh->size)) - at;
      if (span.empty) {
        span = {p.x, p.x, p.y, p.y, false};
        continue;
      }
      span.left = std::min(span.left, p.x), span.right = std::max(span.right, p.x);
      span.bottom = std::min(span.bottom, p.y), span.top = std::max(span.top, p.y);
    }
  }
  scratch.clear();
  return span;
}

Span LabelSpan(const StatShow* label) {
  const engine::TextLabel3D* text = label ? label->textLabel.Get() : nullptr;
  if (!text || text->text.empty() || !text->Node()->ActiveInHierarchy()) return {};
  const engine::Vec3 scale = text->Node()->LossyScale();
  const float em = text->fontSize * std::fabs(scale.y);
  // em already contains the y scale, so the ratio swaps it for the x scale. Three digits at size
  // 1, unscaled, give 3 * 0.7 / 2 + 0.1 = 1.15.
  const float halfWidth =
      CodePoints(text->text) * kGlyphWidthEm * em * std::fabs(scale.x / scale.y) / 2 + kOutline;
  const float halfHeight = kCapHeightEm * em / 2 + kOutline;
  return {-halfWidth, halfWidth, -halfHeight, halfHeight, false};
}

}  // namespace game
