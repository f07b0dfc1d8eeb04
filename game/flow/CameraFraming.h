#pragma once
// The game camera's vertical framing. The HUD covers the top of the screen
// and the banner its bottom, so the castles must stand in the band between
// them: the camera's size and height are worked out from the tallest castle
// of the level and that band, while its x stays what the pans make it.
namespace game {

// A horizontal band of the game view, in pixels from its top (y down).
struct ScreenBand {
  float top = 0;
  float bottom = 0;
  float Height() const { return bottom - top; }
};

struct VerticalFrame {
  float orthographicSize = 0;  // half the view's height in world units
  float y = 0;                 // the camera's world y
};

// The frame that shows world heights bottom..top inside `band` of a view
// `viewHeight` pixels tall, with `bottom` on the band's lower edge. It is
// never closer than `minSize` (the content's own size): a short castle is
// not blown up, it just stands on the same ground line. A band thinner than
// a pixel stands for the whole view.
VerticalFrame FrameHeights(float bottom, float top, ScreenBand band, float viewHeight,
                           float minSize);

}  // namespace game
