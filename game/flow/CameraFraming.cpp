#include "game/flow/CameraFraming.h"

#include <algorithm>
#include <cmath>

namespace game {

VerticalFrame FrameHeights(float bottom, float top, ScreenBand band, float viewHeight,
                           float minSize) {
  VerticalFrame frame;
  frame.orthographicSize = minSize;
  if (!(viewHeight > 0) || !(minSize > 0)) return frame;
  // A band outside the view, or one too thin to hold anything, is the whole view.
  band.top = std::clamp(band.top, 0.0f, viewHeight);
  band.bottom = std::clamp(band.bottom, 0.0f, viewHeight);
  if (band.Height() < 1) band = {0, viewHeight};
  const float span = std::isfinite(top - bottom) ? std::max(top - bottom, 0.0f) : 0.0f;
  // span * pixelsPerUnit must fit in the band, pixelsPerUnit = viewHeight / (2 * size).
  frame.orthographicSize = std::max(minSize, span * viewHeight / (2 * band.Height()));
  const float pixelsPerUnit = viewHeight / (2 * frame.orthographicSize);
  // Screen y of world y is viewHeight / 2 - (y - cameraY) * pixelsPerUnit.
  frame.y = bottom + (band.bottom - viewHeight / 2) / pixelsPerUnit;
  return frame;
}

}  // namespace game
