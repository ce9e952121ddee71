/*
 * Places objects in a tree and converts between local and world placement. Only local values are
 * stored; world position, rotation and scale are worked out through the parent links on each call,
 * and the world setters convert back through the parent. Changes to values, parent or sibling
 * order end in Touch(), which raises the version and tells the world. Changes to a child list also
 * restart the parent's list of stamped children.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // Walks up the tree run until a null parent, so a cycle would keep them from ending. IsChildOf
  // also covers `parent == this`.
  if (parent == this || (parent && parent->IsChildOf(*this))) return;  // would make a cycle
  // A destroyed object's memory goes at the end of the frame; a child placed under it would be left dangling.
  if (!IsAlive() || (parent && !parent->IsAlive())) {
    Log::Error("SetParent on or under a destroyed object of '" + gameObject_->Name() + "' ignored");
    return;
  }
  // World values depend on the parent chain, so they are read before the old link is cut.
  Vec3 wp = Position();
  Quat wr = Rotation();
  Vec3 ws = LossyScale();
  bool wasActive = gameObject_->ActiveInHierarchy();
  Transform* from = parent_;
  // Taken before RemoveChild, so they describe the old list with this child still in it. A former
  // root reports 0 and 0.
  const size_t index = from ? static_cast<size_t>(GetSiblingIndex()) : 0, count = from ? from->children_.size() : 0;
  if (parent_) parent_->RemoveChild(*this);
  else gameObject_->world().RemoveRoot(*gameObject_);
  SceneData* scene = gameObject_->Scene();
  parent_ = parent;
  if (parent_) parent_->AddChild(*this);
  else gameObject_->world().AddRoot(*gameObject_, scene);
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vec3 ps = parent_ ? parent_->LossyScale() : Vec3::One();
    // A world scale of 6 under a parent scale of 2 gives a local 3; under a parent scale near 0
    // the 6 is kept undivided.
    auto div = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
    localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
  }
  // Needed even after the setters above: localScale_ was written directly, and without
  // worldPositionStays no setter ran.
  Touch();
  gameObject_->world().OnParentChanged(*gameObject_, wasActive, from, index, count);
}

void Transform::Touch() {
  // Descendants keep their own versions, so a cached world placement has to compare the version of
  // each parent too.
  ++version_;
  gameObject_->world().NotePoseChange();
  // A change reaches UI layout when it is on a UI element, above one, or right below one.
  bool ui = false;
  for (const Transform* t = this; t && !ui; t = t->parent_) ui = t->IsRect();
  for (size_t i = 0; i < children_.size() && !ui; ++i) ui = children_[i]->IsRect();
  if (ui) gameObject_->world().NoteUiMove(*this);
}

void Transform::AddChild(Transform& child) {
  children_.push_back(&child);
  RestartStampedChildren();
}

void Transform::RemoveChild(Transform& child) {
  // The erase branch keeps the order of the remaining children, which is their sibling index.
  if (!children_.empty() && children_.back() == &child) children_.pop_back();  // the last, in one step
  else children_.erase(std::remove(children_.begin(), children_.end(), &child), children_.end());
  RestartStampedChildren();
}

void Transform::RestartStampedChildren() {
  // After a restart at version 40, a query since 39 gets nullopt and one since 40 gets an empty
  // span.
  stampedKidCount_ = 0;
  stampedKidsFrom_ = gameObject_->world().UiVersion();
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    // The first child with a matching name is taken without backtracking: for "a/b" with two
    // children "a", only the first is searched for "b".
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject().Name() == part) { next = c; break; }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur == this ? nullptr : cur);
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  SceneData* s = gameObject_->Scene();
  if (!s) return 0;
  auto it = std::find(s->roots.begin(), s->roots.end(), gameObject_);
  return static_cast<int>(it - s->roots.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto move = [&](auto& list, auto* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the erase, so the index is the final place: moving A to 2 in [A, B, C] leaves
    // [B, C] and gives [B, C, A].
    size_t i = index < 0 ? 0 : std::min(static_cast<size_t>(index), list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), item);
  };
  if (parent_) {
    move(parent_->children_, this);
    parent_->RestartStampedChildren();
  } else if (SceneData* s = gameObject_->Scene()) {
    move(s->roots, gameObject_);
  }
  Touch();
  gameObject_->world().NoteStructure(*gameObject_);  // the drawing order changes
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Vec3 Transform::Position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }
void Transform::SetPosition(Vec3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Touch();
}
Quat Transform::Rotation() const { return parent_ ? (parent_->Rotation() * localRotation_).Normalized() : localRotation_; }
void Transform::SetRotation(Quat q) {
  // Inverse() only negates x, y and z, which is a true inverse just for unit quaternions, hence
  // the normalizing.
  localRotation_ = parent_ ? (parent_->Rotation().Inverse() * q).Normalized() : q.Normalized();
  Touch();
}
Vec3 Transform::LossyScale() const { return parent_ ? Scale(parent_->LossyScale(), localScale_) : localScale_; }

Vec3 Transform::TransformPoint(Vec3 p) const {
  // With scale 2 and position 3, unrotated, a local 1 becomes 3 + 2 * 1 = 5, which the parent then
  // takes as its local point.
  for (const Transform* t = this; t; t = t->parent_) p = t->localPosition_ + t->localRotation_ * Scale(t->localScale_, p);
  return p;
}

Vec3 Transform::InverseTransformPoint(Vec3 p) const {
  // The outermost ancestor is undone first, the reverse of TransformPoint.
  if (parent_) p = parent_->InverseTransformPoint(p);
  const Vec3 q = localRotation_.Inverse() * (p - localPosition_);
  return {q.x / localScale_.x, q.y / localScale_.y, q.z / localScale_.z};
}

Mat4 Transform::LocalToWorldMatrix() const {
  Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->LocalToWorldMatrix() * local : local;
}

void Transform::Translate(Vec3 delta, Space space) {
  // The delta is turned but not scaled, so its length is in world units even under a scaled
  // parent.
  if (space == Space::Self) SetPosition(Position() + TransformDirection(delta));
  else SetPosition(Position() + delta);
}

void Transform::Rotate(Vec3 euler, Space space) {
  Quat r = Quat::Euler(euler);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self) SetLocalRotation(localRotation_ * r);
  else SetRotation(r * Rotation());
}

void Transform::LookAt(Vec3 worldPoint, Vec3 up) {
  Vec3 d = worldPoint - Position();
  // A target within about 1e-6 of the position gives no usable direction, so the rotation stays.
  if (d.SqrLength() < 1e-12f) return;
  SetRotation(Quat::LookRotation(d, up));
}

}  // namespace engine
