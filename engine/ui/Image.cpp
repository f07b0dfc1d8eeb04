/*
 * Turns an image's settings into triangles and draws them in one colour. Draw has BuildGeometry
 * fill scratch.shape in the image's own space, then passes that list on with the element's screen
 * transform. The scratch buffers are shared working space, so their contents hold only until the
 * next user clears them.
 */
#include "engine/ui/Image.h"

#include "engine/content/EnumNames.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiDraw.h"

namespace engine {

BX_REGISTER(Image, Graphic, BX_FIELD(shape), BX_FIELD(cornerRadius), BX_FIELD(thickness),
            BX_FIELD(points), BX_FIELD(innerRatio), BX_FIELD(type), BX_FIELD(fillMethod),
            BX_FIELD(fillOrigin), BX_FIELD(fillClockwise), BX_FIELD(fillAmount));

// Content may name the values ("RoundedRect") instead of numbering them.
BX_ENUM_NAMES(ImageShape, {"Rect", ImageShape::Rect}, {"RoundedRect", ImageShape::RoundedRect},
              {"Circle", ImageShape::Circle}, {"Ring", ImageShape::Ring},
              {"Star", ImageShape::Star}, {"Arrow", ImageShape::Arrow},
              {"Triangle", ImageShape::Triangle}, {"Heart", ImageShape::Heart});
BX_ENUM_NAMES(ImageType, {"Simple", ImageType::Simple}, {"Filled", ImageType::Filled});
BX_ENUM_NAMES(FillMethod, {"Horizontal", FillMethod::Horizontal},
              {"Vertical", FillMethod::Vertical}, {"Radial360", FillMethod::Radial360});

void Image::BuildGeometry(const Rect& local, UiDrawScratch& scratch) const {
  ShapeParams p;
  p.cornerRadius = cornerRadius;
  p.thickness = thickness;
  p.points = points;
  p.innerRatio = innerRatio;
  // BuildShape appends, so leftovers from the previous user would be drawn too.
  scratch.shape.clear();
  BuildShape(shape, local, p, scratch.shape);
  if (type == ImageType::Filled) {
    scratch.clipped.clear();
    // The cut reads one list while appending to the other, so they must be different vectors. The
    // swap then leaves the result in scratch.shape for either image type.
    CutToFill(scratch.shape, local, {fillMethod, fillOrigin, fillClockwise, fillAmount},
              scratch.clipped);
    scratch.shape.swap(scratch.clipped);
  }
}

void Image::Draw(const UiElement& e, RenderDevice& device, UiDrawScratch& scratch) {
  Color c = DrawColor(e.alpha);
  if (c.a <= 0) return;
  BuildGeometry(e.local, scratch);
  DrawTriangles(scratch.shape, e.toScreen, c, device, scratch);
}

}  // namespace engine
