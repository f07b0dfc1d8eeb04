#pragma once
// Where a UI rectangle stands when its panel is shown, worked out from the
// layout fields alone: a panel that slides out of view when hidden (and is
// then inactive) still tells where it will cover the screen. Scales and
// turns are left out: they are the panels' animations, not their places.
#include "engine/base/Math.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/RectTransform.h"

namespace game {

// The rectangle in canvas units (origin bottom-left, y up) with `rect`'s
// anchored position taken as `anchored`.
engine::Rect ShownCanvasRect(const engine::RectTransform& rect, engine::Vec2 anchored);
// The lowest edge, in screen pixels from the top of the view (y down), that
// `rect` and its active children reach there; -1 when it is under no canvas.
float ShownScreenBottom(const engine::RectTransform& rect, engine::Vec2 anchored);

}  // namespace game
