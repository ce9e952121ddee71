#pragma once
// Marker components on a piece's child colliders: they let the board's screw volumes find the
// piece a collider belongs to.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/field_archive.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace Main::Scripts::GamePlay::Object {

class PlayableObject;

/// Base of the markers: the piece the collider belongs to. Authored as {"playableObject": {"ref": n}}.
class PlayableObjectPart : public engine::Component {
 public:
  engine::Ref<PlayableObject> playableObject;
  void Fields(engine::FieldArchive& a) override;
};

/// A rest-position marker: when it reaches a board screw the piece snaps to `movementCorner`.
class PlayableObjectCorner : public PlayableObjectPart {
 public:
  /// World position the piece snaps to while this marker is the current one.
  engine::Vec3 movementCorner{};
  /// 1-based marker number.
  int32_t colliderId = 1;
  void Fields(engine::FieldArchive& a) override;
};

/// The collider of the piece's own screw: reaching a board screw clears the piece.
class PlayableObjectScrewCollider : public PlayableObjectPart {};

/// The collider whose overlap with a board screw halts the piece.
class PlayableObjectTrigger : public PlayableObjectPart {};

/// Marks the piece's body collider; nothing reads it.
class PlayableObjectCollider : public PlayableObjectPart {};

}  // namespace Main::Scripts::GamePlay::Object
