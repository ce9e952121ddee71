#pragma once
// Placement of a scene object: local position/rotation/scale under a parent; rect data for UI.

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;

enum class Space { World, Self };

namespace detail { class HierarchyBuilder; }
class Transform : public Object {
 public:
  explicit Transform(GameObject& owner) : gameObject_(&owner) {}
  ~Transform() override = default;

  GameObject& gameObject() const { return *gameObject_; }

  /// The parent, or nullptr for a scene root.
  Transform* Parent() const { return parent_; }
  /// Moves under `parent` (nullptr: to the root of the object's scene). With worldPositionStays
  /// the world placement is kept; otherwise the local values are kept. Cycles are refused.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* Root();

  int ChildCount() const { return static_cast<int>(children_.size()); }
  /// Child at index, or nullptr when out of range.
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return children_; }
  /// Makes room for `count` children in all, so that objects moved under this one up to that
  /// many (a pool's copies handed out under it) are added without allocating.
  void ReserveChildren(int count) {
    if (count > 0) children_.reserve(static_cast<size_t>(count));
  }
  /// Finds a descendant by a name path "a/b/c" (direct children for a plain name); nullptr when absent.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  /// Moves among its siblings; an index past the end means last, below 0 means first.
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  bool IsChildOf(const Transform& ancestor) const;

  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; Touch(); }
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) { localRotation_ = q.Normalized(); Touch(); }
  Vec3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; Touch(); }

  /// World position (metres).
  Vec3 Position() const;
  void SetPosition(Vec3 p);
  Quat Rotation() const;
  void SetRotation(Quat q);
  Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
  /// Approximate world scale (product of local scales; exact without rotated non-uniform parents).
  Vec3 LossyScale() const;
  void SetPositionAndRotation(Vec3 p, Quat q) { SetPosition(p); SetRotation(q); }

  Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
  Vec3 Right() const { return Rotation() * Vec3::Right(); }
  Vec3 Up() const { return Rotation() * Vec3::Up(); }

  Mat4 LocalToWorldMatrix() const;
  Mat4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
  /// A local point in world space (and back), a level at a time: scale, turn and move by each
  /// transform up the chain, without building the matrices.
  Vec3 TransformPoint(Vec3 p) const;
  Vec3 InverseTransformPoint(Vec3 p) const;
  Vec3 TransformDirection(Vec3 d) const { return Rotation() * d; }
  Vec3 InverseTransformDirection(Vec3 d) const { return Rotation().Inverse() * d; }

  void Translate(Vec3 delta, Space space = Space::Self);
  /// Rotates by Euler degrees about the local (Self) or world axes.
  void Rotate(Vec3 euler, Space space = Space::Self);
  void LookAt(Vec3 worldPoint, Vec3 up = Vec3::Up());

  /// Grows by one on every change of this transform's local values or parent (not ancestors').
  uint64_t Version() const { return version_; }
  /// The world's UiVersion at this transform's last UI-relevant change of values (0: none).
  uint64_t UiStamp() const { return uiStamp_; }
  /// The newest UiStamp of this transform and its descendants: a walk that has seen every change
  /// up to version V can skip a subtree whose stamp is not above V.
  uint64_t UiSubtreeStamp() const { return uiSubtreeStamp_; }
  /// On a root: the world's UiVersion at the last change of UI structure anywhere below it (UI
  /// added, moved in, switched, removed); 0 when none since it became a root. A walk of the UI
  /// that found no UI below a root at version V can pass over it while this is not above V.
  uint64_t UiStructureStamp() const { return uiStructureStamp_; }
  /// The children whose UiSubtreeStamp rose above `since`, for a walk that saw every change up
  /// to `since`: all of them are in the list (with, maybe, a few that moved before it, which
  /// the walk passes over by their stamps), in no particular order. Nothing when the list began
  /// after `since` (a change to the children, or more moved than it keeps): the walk has to look
  /// at every child.
  std::optional<std::span<Transform* const>> StampedChildrenAfter(uint64_t since) const {
    if (since < stampedKidsFrom_) return std::nullopt;
    return std::span<Transform* const>(stampedKids_.data(), stampedKidCount_);
  }

  /// True for a UI element's transform (a RectTransform): a field, read on every move.
  bool IsRect() const { return isRect_; }

 protected:
  struct RectKind {};
  Transform(GameObject& owner, RectKind) : gameObject_(&owner), isRect_(true) {}

  /// Records a change of this transform's values (and tells the world when UI may move).
  void Touch();

 private:
  friend class GameObject;
  friend class World;
  friend class detail::HierarchyBuilder;
  // The ways the list of children grows and shrinks (the order changes in SetSiblingIndex);
  // each starts the stamped children's list again.
  void AddChild(Transform& child);
  void RemoveChild(Transform& child);
  // After any change to the list of children: the stamped children's list starts again, empty,
  // at the world's UiVersion (no child is stamped above it, and none it held can dangle).
  void RestartStampedChildren();
  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  uint64_t version_ = 0;
  // Read with the fields above on every move (for the transform and each parent), so kept beside them.
  const bool isRect_ = false;
  uint64_t uiStamp_ = 0;
  uint64_t uiSubtreeStamp_ = 0;
  uint64_t uiStructureStamp_ = 0;
  // Every child whose subtree stamp rose above stampedKidsFrom_, once each (see
  // StampedChildrenAfter): a walk of moves visits these instead of all the children. Read once
  // per walked parent, so kept behind the fields read per transform; kept in place, so that
  // listing a child never allocates.
  static constexpr size_t kStampedKids = 8;
  std::array<Transform*, kStampedKids> stampedKids_{};
  uint8_t stampedKidCount_ = 0;
  uint64_t stampedKidsFrom_ = 0;
};

/// Transform of a UI element: a rectangle relative to its parent rectangle. Layout maths is in engine/ui.
class RectTransform : public Transform {
 public:
  explicit RectTransform(GameObject& owner) : Transform(owner, RectKind{}) {}

  Vec2 AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vec2 v) { anchorMin_ = v; Touch(); }
  Vec2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vec2 v) { anchorMax_ = v; Touch(); }
  Vec2 Pivot() const { return pivot_; }
  void SetPivot(Vec2 v) { pivot_ = v; Touch(); }
  /// Position of the pivot relative to the anchors' reference point (reference pixels).
  Vec2 AnchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vec2 v) { anchoredPosition_ = v; Touch(); }
  /// Size relative to the distance between the anchors (equals the size when anchors coincide).
  Vec2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vec2 v) { sizeDelta_ = v; Touch(); }

 private:
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{};
  Vec2 sizeDelta_{100, 100};
};

}  // namespace engine
