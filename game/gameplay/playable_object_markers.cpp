/*
 * Ties the markers' fields to their archive names; the corner runs the base part's Fields first,
 * so it carries the playableObject reference too.
 */
#include "game/gameplay/playable_object_markers.h"

#include "game/gameplay/playable_object.h"

namespace Main::Scripts::GamePlay::Object {

void PlayableObjectPart::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("playableObject", playableObject);
}

void PlayableObjectCorner::Fields(engine::FieldArchive& a) {
  PlayableObjectPart::Fields(a);
  a("movementCorner", movementCorner);
  a("colliderId", colliderId);
}

}  // namespace Main::Scripts::GamePlay::Object
