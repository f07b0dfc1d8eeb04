#pragma once
// Where a finger aims on the battlefield, and when a person would wait: shared by the bot
// (Autoplay) and the page's next-move probe, so both press and drop where a player would.
#include "engine/base/Math.h"

namespace engine {
class SceneNode;
}

namespace game {
class Floor;
class GameController;
struct Drop;
}  // namespace game

namespace app {

// A world point on the game camera's screen (its pixels), or (0, 0) without a camera.
engine::Vec2 ScreenOf(engine::Vec3 world);
// The middle of a node's collider in the world (its position when it has none).
engine::Vec3 MiddleOf(const engine::SceneNode& node);
// The live floor built from record (castle, floor) of the map's level copy, or none.
game::Floor* LiveFloor(const game::Drop& drop);
// No control, an encounter running, the camera panning, floors sliding, the tower rising or a
// key flying: a person waits for the game to hold still before the next drop.
bool GameBusy(game::GameController& gc);

}  // namespace app
