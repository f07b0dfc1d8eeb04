/*
 * Measures the world-space height of both sides' castles by growing one span over them. Each floor
 * adds its box and then the power labels of its souls; the span stays marked empty when nothing
 * was added.
 */
#include "game/battle/field/CastleHeights.h"

#include <algorithm>

#include "engine/physics/BoxCollider.h"
#include "engine/render/TextLabel3D.h"
#include "game/battle/field/Castle.h"
#include "game/battle/field/Floor.h"
#include "game/battle/field/MapManager.h"
#include "game/battle/souls/Soul.h"
#include "game/battle/souls/StatShow.h"

namespace game {

namespace {

// The first range replaces the zeros: adding 3 to 5 to a fresh span gives 3 to 5, where a plain
// min would leave the bottom at 0.
void Add(HeightSpan& span, float low, float high) {
  if (span.empty) {
    span = {low, high, false};
    return;
  }
  span.bottom = std::min(span.bottom, low);
  span.top = std::max(span.top, high);
}

void AddFloor(HeightSpan& span, const Floor& floor) {
  const engine::SceneNode* node = floor.Node();
  const engine::BoxCollider* box = floor.boxCollider.Get();
  // A floor without its box is skipped along with its labels.
  if (!node || !box) return;
  const float y = node->Position().y;
  const float scale = node->LossyScale().y;
  // The box is in the node's own units, hence the scale: at y 4 with centre 1, size 2 and scale 1
  // it spans 4 to 6.
  Add(span, y + (box->center.y - box->size.y / 2) * scale,
      y + (box->center.y + box->size.y / 2) * scale);
  for (const engine::Ref<Soul>& ref : floor.Souls()) {
    const Soul* soul = ref.Get();
    const StatShow* label = soul ? soul->GetStatShow() : nullptr;
    const engine::TextLabel3D* text = label ? label->textLabel.Get() : nullptr;
    if (!text || !text->Node()) continue;
    // Middle-aligned text: half its height above its point.
    const float at = text->Node()->Position().y;
    // Font size 2 at world scale 0.5 gives 0.5 either way.
    const float half = text->fontSize * text->Node()->LossyScale().y / 2;
    Add(span, at - half, at + half);
  }
}

void AddCastles(HeightSpan& span, const std::vector<engine::Ref<Castle>>& castles) {
  for (const engine::Ref<Castle>& castle : castles)
    if (const Castle* c = castle.Get())
      for (const engine::Ref<Floor>& floor : c->Floors())
        if (const Floor* f = floor.Get()) AddFloor(span, *f);
}

}  // namespace

HeightSpan CastleHeights(const MapManager& map) {
  HeightSpan span;
  AddCastles(span, map.CompetitorCastles());
  AddCastles(span, map.PlayerCastles());
  return span;
}

}  // namespace game
