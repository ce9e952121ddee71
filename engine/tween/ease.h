#pragma once
// Easing functions: map the linear progress of a tween (0..1) to the progress of its value.
// The standard families (sine … bounce) in their in, out and in-out forms; back and elastic
// take their shape parameters.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/field_archive.h"

namespace engine {

/// Easing kinds. The numbers are stable: authored data may store them.
enum class Ease : uint8_t {
  Unset = 0,  ///< use the tween facility's default (see TweenDefaults)
  Linear = 1,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

/// Number of the last easing kind, for tables and range checks.
inline constexpr int kLastEase = static_cast<int>(Ease::InOutBounce);

/// Overshoot of the back family when none is given (about 10 % past the end).
inline constexpr float kDefaultOvershoot = 1.70158f;
/// Amplitude of the elastic family when none is given (1 = reach the end value exactly at the peaks).
inline constexpr float kDefaultAmplitude = 1.0f;

/// Shape parameters: `overshoot` for the back family, `amplitude` and `period` for the elastic
/// family (period 0 means the standard one: 0.3 for in/out, 0.45 for in-out). Others ignore them.
struct EaseParams {
  float overshoot = kDefaultOvershoot;
  float amplitude = kDefaultAmplitude;
  float period = 0.0f;
};

/// Eased progress for linear progress `t` (normally 0..1; values outside are evaluated by the
/// same formula). Unset counts as linear here; the default easing is resolved by the tween.
float Evaluate(Ease ease, float t, const EaseParams& params = {});

/// The kind's name as in code ("OutQuad"); "Unset" for values out of range.
std::string_view EaseName(Ease ease);
/// The kind named `name` (exact, case-sensitive, as EaseName writes it); nullopt when unknown.
std::optional<Ease> ParseEase(std::string_view name);

/// Authored easing fields: the kind's name ("OutQuad") or its number.
template <>
struct FieldCodec<Ease> {
  static void Read(const Json& j, Ease& v, FieldArchive&);
  static Json Write(const Ease& v, FieldArchive&) { return std::string(EaseName(v)); }
};

}  // namespace engine
