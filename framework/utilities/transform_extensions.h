#pragma once
// Helpers on a scene object's placement: single-axis moves, copies, clearing children, layers.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace Qarv::Vantle::Utilities {

class TransformExtensions {
 public:
  TransformExtensions() = delete;

  /// Sets the world x (y, z) and keeps the other two; returns the new world position.
  static engine::Vec3 ChangeX(engine::Transform& trans, float x);
  static engine::Vec3 ChangeY(engine::Transform& trans, float y);
  static engine::Vec3 ChangeZ(engine::Transform& trans, float z);

  /// Copies the object under the same parent, at world `newPosition` (the world origin when
  /// none, not the source's position), named `name` (the source's name when none, never with
  /// a copy suffix). Returns the copy's transform; nullptr when the copy fails (logged).
  static engine::Transform* CloneTransform(engine::Transform& transform, std::optional<engine::Vec3> newPosition = std::nullopt,
                                           std::optional<std::string> name = std::nullopt);
  /// The same under `newParent` (nullptr: the scene root).
  static engine::Transform* CloneTransform(engine::Transform& transform, engine::Transform* newParent,
                                           std::optional<engine::Vec3> newPosition = std::nullopt,
                                           std::optional<std::string> name = std::nullopt);

  /// Destroys (at the end of the frame) the object of every direct child.
  static void DestroyChildren(engine::Transform& parent);
  /// The same, except children whose name equals an entry of `ignoreArr` exactly.
  static void DestroyChildren(engine::Transform& parent, const std::vector<std::string>& ignoreArr);
  /// Sets `layer` on the object and every descendant.
  static void SetAllChildrenLayer(engine::Transform& parent, int layer);
  /// World position (0, 0, 0), local rotation identity, local scale (1, 1, 1).
  static void ResetTransformation(engine::Transform& trans);
};

}  // namespace Qarv::Vantle::Utilities
