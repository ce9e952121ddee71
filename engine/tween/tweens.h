#pragma once
// The tween facility's static entry points: make tweens, find and end them by target or id.
//
//   Tweens::Scale(t, 1.1f, 0.05f).SetEase(Ease::Linear).SetId("Scale" + name);
//   Tweens::KillById("Scale" + name);
//   co_await Tweens::FillAmount(*image, 0.0f, countdown);      // inside a routine
//
// The facility is the running engine's TweenManager subsystem. It is added on first use, so
// code and tests that just construct an Engine can tween at once; whoever builds the engine may
// add it up front with Tweens::Install(engine) (recommended before any subsystem whose
// callbacks may start the first tween, such as physics). Without an engine, the functions
// that make tweens log an error and return an empty handle; the others do nothing and return 0.
//
// Targets: transform tweens belong to their transform, component tweens to their component;
// value tweens have none until SetTarget. A tween is killed (OnKill runs) when its target or
// the object it writes is destroyed, and it never touches that object again.
//
// Start values are read when a tween starts (after its delay, at its first update), not when
// it is made.

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/transform.h"
#include "engine/tween/detail/accessors.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"

namespace engine {

/// An image-like target with a fill amount 0..1.
template <class T>
concept FillAmountTarget = requires(T& t, float f) {
  { t.FillAmount() } -> std::convertible_to<float>;
  t.SetFillAmount(f);
};
/// A graphic-like target with one colour.
template <class T>
concept ColorTarget = requires(T& t, engine::Color c) {
  { t.GetColor() } -> std::convertible_to<engine::Color>;
  t.SetColor(c);
};
/// A material-like target with colours by property name.
template <class T>
concept NamedColorTarget = requires(T& t, const std::string& name, engine::Color c) {
  { t.GetColor(name) } -> std::convertible_to<engine::Color>;
  t.SetColor(name, c);
};
/// A material-like target with floats by property name.
template <class T>
concept NamedFloatTarget = requires(T& t, const std::string& name, float f) {
  { t.GetFloat(name) } -> std::convertible_to<float>;
  t.SetFloat(name, f);
};
/// The value types of getter/setter tweens.
template <class V>
concept TweenValue = std::same_as<V, float> || std::same_as<V, Vec2> || std::same_as<V, Vec3> ||
                     std::same_as<V, engine::Color>;

class Tweens {
 public:
  /// The running engine's tween manager, added to the engine on first use; nullptr without an engine.
  static TweenManager* Manager();
  /// Adds the tween manager to `engine` unless it has one; returns it.
  static TweenManager& Install(Engine& engine);
  /// Default easing of new tweens (Ease::OutQuad unless changed); Unset restores it.
  static void SetDefaultEase(Ease ease);
  /// The default easing of new tweens (OutQuad when there is no engine).
  static Ease DefaultEase();

  // ---- transforms ------------------------------------------------------------------------
  /// World position to `to` (metres) over `duration` seconds.
  static Tween Move(Transform& t, Vec3 to, float duration);
  /// Local position to `to`.
  static Tween LocalMove(Transform& t, Vec3 to, float duration);
  /// World rotation to the Euler angles `to` (degrees), the way `mode` says.
  static Tween Rotate(Transform& t, Vec3 to, float duration, RotateMode mode = RotateMode::Fast);
  /// Local rotation to the Euler angles `to` (degrees).
  static Tween LocalRotate(Transform& t, Vec3 to, float duration, RotateMode mode = RotateMode::Fast);
  /// World rotation to `to` along the shorter arc.
  static Tween RotateQuaternion(Transform& t, Quat to, float duration);
  /// Local rotation to `to` along the shorter arc.
  static Tween LocalRotateQuaternion(Transform& t, Quat to, float duration);
  /// Local scale to `to` (or to (s, s, s)).
  static Tween Scale(Transform& t, Vec3 to, float duration);
  /// Local scale to (to, to, to).
  static Tween Scale(Transform& t, float to, float duration) { return Scale(t, Vec3{to, to, to}, duration); }
  /// Local position pushed towards start + `punch` and sprung back: `vibrato` swings (≥ 1),
  /// `elasticity` 0..1 how far it swings back past the start. Ends exactly at the start;
  /// never moves further than `punch` on any axis. Linear unless eased otherwise.
  static Tween PunchPosition(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
  /// Local rotation punched by `punch` Euler degrees about the local axes.
  static Tween PunchRotation(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
  /// Local scale punched by `punch`.
  static Tween PunchScale(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
  /// Local position shaken within ±`strength` per axis: `vibrato` swings (≥ 1), each turned up
  /// to `randomness` degrees (0..180) off the opposite of the first; with `fadeOut` the swings
  /// shrink to nothing. Ends exactly at the start. Linear unless eased otherwise.
  static Tween ShakePosition(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90, bool fadeOut = true);
  /// Local position shaken within ±`strength` on every axis.
  static Tween ShakePosition(Transform& t, float duration, float strength = 1, int vibrato = 10, float randomness = 90, bool fadeOut = true) {
    return ShakePosition(t, duration, Vec3{strength, strength, strength}, vibrato, randomness, fadeOut);
  }
  /// Local rotation shaken within ±`strength` Euler degrees per local axis.
  static Tween ShakeRotation(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90, bool fadeOut = true);
  /// Local rotation shaken within ±`strength` degrees about every local axis.
  static Tween ShakeRotation(Transform& t, float duration, float strength = 90, int vibrato = 10, float randomness = 90, bool fadeOut = true) {
    return ShakeRotation(t, duration, Vec3{strength, strength, strength}, vibrato, randomness, fadeOut);
  }
  /// Local scale shaken within ±`strength` per axis.
  static Tween ShakeScale(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90, bool fadeOut = true);
  /// World position to `to` in `jumps` hops (≥ 1) of `power` metres above the straight path
  /// (negative: dips). The easing moves along the path; the hops follow time.
  static Tween Jump(Transform& t, Vec3 to, float power, int jumps, float duration);
  /// As Jump, in local position (hops along the parent's up axis).
  static Tween LocalJump(Transform& t, Vec3 to, float power, int jumps, float duration);

  // ---- rectangles ------------------------------------------------------------------------
  /// Anchored position to `to` (reference pixels).
  static Tween AnchorPos(RectTransform& t, Vec2 to, float duration);
  /// Anchored position to `to` in `jumps` hops of `power` (along +y; negative dips).
  static Tween AnchorJump(RectTransform& t, Vec2 to, float power, int jumps, float duration);
  /// Size delta to `to`.
  static Tween SizeDelta(RectTransform& t, Vec2 to, float duration);

  // ---- UI and render components (any type with the right getter and setter) --------------
  /// Fill amount to `to`; the target is the image.
  template <FillAmountTarget T>
  static Tween FillAmount(T& image, float to, float duration) {
    return Make<T>(image, &detail::FillAccess<T>::kAccess, detail::ToVec4(to), duration);
  }
  /// Whole colour to `to`; the target is the graphic.
  template <ColorTarget T>
  static Tween Color(T& graphic, engine::Color to, float duration) {
    return Make<T>(graphic, &detail::ColorAccess<T>::kAccess, detail::ToVec4(to), duration);
  }
  /// Alpha to `alpha`, red, green and blue left as they are at each step.
  template <ColorTarget T>
  static Tween Fade(T& graphic, float alpha, float duration) {
    return Make<T>(graphic, &detail::AlphaAccess<T>::kAccess, detail::ToVec4(alpha), duration);
  }
  /// Colour property `property` (e.g. "_Color") to `to`; the target is the material.
  template <NamedColorTarget T>
  static Tween MaterialColor(T& material, std::string_view property, engine::Color to, float duration) {
    return Make<T>(material, &detail::NamedColorAccess<T>::kAccess, detail::ToVec4(to), duration, property);
  }
  /// Alpha of colour property `property`.
  template <NamedColorTarget T>
  static Tween MaterialFade(T& material, std::string_view property, float alpha, float duration) {
    return Make<T>(material, &detail::NamedAlphaAccess<T>::kAccess, detail::ToVec4(alpha), duration, property);
  }
  /// Float property `property` to `to`.
  template <NamedFloatTarget T>
  static Tween MaterialFloat(T& material, std::string_view property, float to, float duration) {
    return Make<T>(material, &detail::NamedFloatAccess<T>::kAccess, detail::ToVec4(to), duration, property);
  }

  // ---- values ----------------------------------------------------------------------------
  /// Any float, Vec2, Vec3 or Color through `getter()` (read at start) and `setter(value)`
  /// (every update). No target unless SetTarget; with one, the tween also stops writing
  /// when it is destroyed. Small, trivially copyable setters are stored in the tween itself.
  template <class G, class S, class V = std::decay_t<std::invoke_result_t<G&>>>
    requires TweenValue<V> && std::invocable<S&, V>
  static Tween To(G getter, S setter, std::type_identity_t<V> to, float duration) {
    return MakeValue<V>(std::move(setter), [g = std::move(getter)]() mutable { return detail::ToVec4(static_cast<V>(g())); },
                        detail::ToVec4(to), duration, false, {});
  }
  /// Calls `onValue(v)` with a value going from `from` to `to`; touches nothing else.
  template <class F>
    requires std::invocable<F&, float>
  static Tween Virtual(float from, float to, float duration, F onValue) {
    return MakeValue<float>(std::move(onValue), nullptr, detail::ToVec4(to), duration, true, detail::ToVec4(from));
  }

  // ---- sequences -------------------------------------------------------------------------
  /// An empty sequence (see Sequence).
  static engine::Sequence Sequence();

  // ---- finding and ending ----------------------------------------------------------------
  /// See TweenManager::Kill; returns how many tweens were killed (0 without an engine).
  static int Kill(const Object& target, bool complete = false);
  /// Kills the tweens with this integer id; returns how many.
  static int KillById(int64_t id, bool complete = false);
  /// Kills the tweens with this text id; returns how many.
  static int KillById(std::string_view id, bool complete = false);
  /// Kills every tween; returns how many.
  static int KillAll(bool complete = false);
  /// Ends every tween without any callback (before scene loads, after CompleteAll(false)).
  static void Clear();
  /// See TweenManager::Complete; returns how many tweens completed.
  static int Complete(const Object& target, bool withCallbacks = true);
  /// Completes the tweens with this integer id; returns how many.
  static int CompleteById(int64_t id, bool withCallbacks = true);
  /// Completes the tweens with this text id; returns how many.
  static int CompleteById(std::string_view id, bool withCallbacks = true);
  /// Completes every tween that can end; returns how many.
  static int CompleteAll(bool withCallbacks = true);
  /// Pauses the target's tweens; returns how many were playing.
  static int Pause(const Object& target);
  /// Resumes the target's tweens; returns how many were paused.
  static int Play(const Object& target);
  /// Pauses every tween; returns how many were playing.
  static int PauseAll();
  /// Resumes every tween; returns how many were paused.
  static int PlayAll();
  /// True while the target has an active tween.
  static bool IsTweening(const Object& target);
  /// True while a tween with this integer id is active.
  static bool IsTweeningId(int64_t id);
  /// True while a tween with this text id is active.
  static bool IsTweeningId(std::string_view id);
  /// Active top-level tweens.
  static int ActiveCount();

 private:
  static detail::NewTween New(const detail::TweenDesc& desc);

  template <class T>
  static Tween Make(T& obj, const detail::Accessor* access, Vec4 end, float duration, std::string_view property = {}) {
    detail::TweenDesc desc;
    desc.access = access;
    desc.object = &obj;
    desc.end = end;
    desc.duration = duration;
    if constexpr (std::is_base_of_v<Object, T>) {
      desc.writes = &obj;
      desc.target = &obj;
    }
    detail::NewTween n = New(desc);
    if (n.extra && !property.empty()) n.extra->property.assign(property.data(), property.size());
    return n.handle;
  }

  template <class V, class S, class G>
  static Tween MakeValue(S setter, G getter, Vec4 end, float duration, bool hasFrom, Vec4 from) {
    detail::TweenDesc desc;
    desc.end = end;
    desc.duration = duration;
    desc.flags = detail::kGuardWrite | (hasFrom ? detail::kHasFrom : 0u);
    if constexpr (detail::kInlineSetter<S>) desc.access = &detail::InlineSetterAccess<V, S>::kAccess;
    else desc.access = &detail::HeapSetterAccess::kAccess;
    detail::NewTween n = New(desc);
    if (!n.slot) return n.handle;
    if constexpr (detail::kInlineSetter<S>) {
      ::new (static_cast<void*>(n.slot->p.setter)) S(std::move(setter));
    } else {
      n.extra->setter = [s = std::move(setter)](const Vec4& v) mutable { s(detail::FromVec4<V>(v)); };
    }
    if constexpr (!std::is_same_v<G, std::nullptr_t>) n.extra->getter = std::move(getter);
    if (hasFrom) n.slot->a = from;
    return n.handle;
  }
};

}  // namespace engine
