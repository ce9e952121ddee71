/*
 * Connects Transform and RectTransform properties to the read and write function pairs that a
 * tween calls. Each function casts the slot's untyped object pointer to its component and carries
 * the value in a Vec4, so positions, rotations and sizes share one signature. Neither function
 * checks the pointer, so the object must be alive and of the expected type before the call.
 */
#include "engine/tween/detail/accessors.h"

#include "engine/core/transform.h"

namespace engine::detail {
namespace {

Transform& T(TweenSlot& s) { return *static_cast<Transform*>(s.object); }
RectTransform& R(TweenSlot& s) { return *static_cast<RectTransform*>(s.object); }
Vec3 V3(const Vec4& v) { return {v.x, v.y, v.z}; }
Vec2 V2(const Vec4& v) { return {v.x, v.y}; }
Quat Q(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }

}  // namespace

// A namespace-scope const has internal linkage by default; the extern declarations in the included
// header are what let other files link to these definitions.
const Accessor kPositionAccess{
    [](TweenSlot& s, TweenExtra&) { return ToVec4(T(s).Position()); },
    [](TweenSlot& s, TweenExtra&, const Vec4& v) { T(s).SetPosition(V3(v)); }};
const Accessor kLocalPositionAccess{
    [](TweenSlot& s, TweenExtra&) { return ToVec4(T(s).LocalPosition()); },
    [](TweenSlot& s, TweenExtra&, const Vec4& v) { T(s).SetLocalPosition(V3(v)); }};
// Euler tweens blend plain angles and build the quaternion only on write, so 0 to 360 degrees can
// make a full turn, although both ends are the same rotation.
const Accessor kEulerAccess{
    [](TweenSlot& s, TweenExtra&) { return ToVec4(T(s).EulerAngles()); },
    [](TweenSlot& s, TweenExtra&, const Vec4& v) { T(s).SetRotation(Quat::Euler(V3(v))); }};
const Accessor kLocalEulerAccess{
    [](TweenSlot& s, TweenExtra&) { return ToVec4(T(s).LocalEulerAngles()); },
    [](TweenSlot& s, TweenExtra&, const Vec4& v) { T(s).SetLocalRotation(Quat::Euler(V3(v))); }};
const Accessor kRotationAccess{
    [](TweenSlot& s, TweenExtra&) { return ToVec4(T(s).Rotation()); },
    [](TweenSlot& s, TweenExtra&, const Vec4& v) { T(s).SetRotation(Q(v)); }};
const Accessor kLocalRotationAccess{
    [](TweenSlot& s, TweenExtra&) { return ToVec4(T(s).LocalRotation()); },
    [](TweenSlot& s, TweenExtra&, const Vec4& v) { T(s).SetLocalRotation(Q(v)); }};
const Accessor kLocalScaleAccess{
    [](TweenSlot& s, TweenExtra&) { return ToVec4(T(s).LocalScale()); },
    [](TweenSlot& s, TweenExtra&, const Vec4& v) { T(s).SetLocalScale(V3(v)); }};
const Accessor kAnchorPosAccess{
    [](TweenSlot& s, TweenExtra&) { return ToVec4(R(s).AnchoredPosition()); },
    [](TweenSlot& s, TweenExtra&, const Vec4& v) { R(s).SetAnchoredPosition(V2(v)); }};
const Accessor kSizeDeltaAccess{
    [](TweenSlot& s, TweenExtra&) { return ToVec4(R(s).SizeDelta()); },
    [](TweenSlot& s, TweenExtra&, const Vec4& v) { R(s).SetSizeDelta(V2(v)); }};

}  // namespace engine::detail
