#pragma once
// How high the map's castles stand in the world now: from the lowest floor's
// base to the highest of the floors' tops and the power labels over their
// souls. The camera frames this span, so every floor and label is in view.
namespace game {

class MapManager;

struct HeightSpan {
  float bottom = 0;
  float top = 0;
  bool empty = true;  // no floor at all
};

HeightSpan CastleHeights(const MapManager& map);

}  // namespace game
