/*
 * Lists the stored fields of both image components, each after those of the Graphic base.
 */
#include "engine/ui/image.h"

namespace engine {

void Image::Fields(FieldArchive& a) {
  Graphic::Fields(a);
  a("sprite", sprite_);
  a("imageType", type_);
  a("fillAmount", fillAmount_);
  a("fillMethod", fillMethod_);
  a("fillOrigin", fillOrigin_);
  a("fillClockwise", fillClockwise_);
  a("preserveAspect", preserveAspect_);
  // Reading wrote the member directly; the setter clamps it, turning 1.5 into 1.
  if (a.Reading()) SetFillAmount(fillAmount_);
}

void RawImage::Fields(FieldArchive& a) {
  Graphic::Fields(a);
  a("texture", texture_);
  a("uvRect", uvRect_);
}

}  // namespace engine
