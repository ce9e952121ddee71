/*
 * Maps linear progress to eased progress through one switch over the easing kind, and converts
 * kinds to and from authored names or numbers. Progress is not clamped, so the formulas also run
 * outside 0..1. The name table is indexed by the enum's number and serves both EaseName and
 * ParseEase, which keeps written and parsed names in step. The field reader accepts either form
 * and throws on unknown values.
 */
#include "engine/tween/ease.h"

#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr float kHalfPi = kPi * 0.5f;

// Four parabolas joined where they touch 1. At t = 1/2.75 the first reaches 1, and the second
// starts there at 0.25 + 0.75 = 1; the last one ends at 0.015625 + 0.984375 = 1.
float OutBounce(float t) {
  constexpr float n1 = 7.5625f, d1 = 2.75f;
  if (t < 1.0f / d1) return n1 * t * t;
  if (t < 2.0f / d1) { t -= 1.5f / d1; return n1 * t * t + 0.75f; }
  if (t < 2.5f / d1) { t -= 2.25f / d1; return n1 * t * t + 0.9375f; }
  t -= 2.625f / d1;
  return n1 * t * t + 0.984375f;
}

// Elastic with explicit amplitude and period. An amplitude below 1 cannot reach the end value,
// so it is raised to 1 (the shift then becomes a quarter period).
struct ElasticShape {
  float a, p, s;
};
// The shift `s` makes a * sin(2π * s / p) equal 1, so the wave meets the curve's fixed end.
// Amplitude 2 with period 0.3 gives s = 0.025, a twelfth of a period, where the sine is 0.5. The
// negated comparison sends a NaN amplitude to the raised case too.
ElasticShape Elastic(const EaseParams& params, float defaultPeriod) {
  float p = params.period > 0 ? params.period : defaultPeriod;
  float a = params.amplitude;
  float s;
  if (!(a >= 1.0f)) {
    a = 1.0f;
    s = p / 4.0f;
  } else {
    s = p / (2.0f * kPi) * std::asin(1.0f / a);
  }
  return {a, p, s};
}

// Progress outside 0..1 makes the circle formulas take the root of a negative number; treating it
// as 0 avoids NaN, so InCirc at 1.2 gives 1.
float Sqrt0(float v) { return std::sqrt(v > 0 ? v : 0.0f); }

// Order must match the Ease enum exactly. A missing name would still compile and leave an empty
// string at the end of the table.
constexpr std::array<std::string_view, kLastEase + 1> kNames = {
    "Unset",
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InElastic", "OutElastic", "InOutElastic",
    "InBack", "OutBack", "InOutBack",
    "InBounce", "OutBounce", "InOutBounce",
};

}  // namespace

float Evaluate(Ease ease, float t, const EaseParams& params) {
  switch (ease) {
    case Ease::Unset:
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) * 0.5f;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    // The second half is the first turned about (0.5, 0.5): t = 0.25 gives 0.125 and t = 0.75
    // gives 0.875. The cubic, quartic and quintic forms do the same, with factors 4, 8 and 16 so
    // that both halves meet at 0.5.
    case Ease::InOutQuad: {
      if (t < 0.5f) return 2.0f * t * t;
      float u = -2.0f * t + 2.0f;
      return 1.0f - u * u * 0.5f;
    }
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { float u = 1.0f - t; return 1.0f - u * u * u; }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      float u = -2.0f * t + 2.0f;
      return 1.0f - u * u * u * 0.5f;
    }
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: { float u = 1.0f - t; return 1.0f - u * u * u * u; }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8.0f * t * t * t * t;
      float u = -2.0f * t + 2.0f;
      return 1.0f - u * u * u * u * 0.5f;
    }
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: { float u = 1.0f - t; return 1.0f - u * u * u * u * u; }
    case Ease::InOutQuint: {
      if (t < 0.5f) return 16.0f * t * t * t * t * t;
      float u = -2.0f * t + 2.0f;
      return 1.0f - u * u * u * u * u * 0.5f;
    }
    // The exponential family never quite reaches its ends by formula; the ends are pinned.
    case Ease::InExpo: return t == 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
    // Unpinned, t = 1 would give 1 - 2^-10, about 0.999, and the value would stop short of its
    // end.
    case Ease::OutExpo: return t == 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
      if (t == 0.0f) return 0.0f;
      if (t == 1.0f) return 1.0f;
      return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f : (2.0f - std::exp2(-20.0f * t + 10.0f)) * 0.5f;
    case Ease::InCirc: return 1.0f - Sqrt0(1.0f - t * t);
    case Ease::OutCirc: return Sqrt0(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.0f - Sqrt0(1.0f - 4.0f * t * t)) * 0.5f
                      : (Sqrt0(1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f)) + 1.0f) * 0.5f;
    case Ease::InElastic: {
      if (t == 0.0f) return 0.0f;
      if (t == 1.0f) return 1.0f;
      auto e = Elastic(params, 0.3f);
      return -(e.a * std::exp2(10.0f * (t - 1.0f)) * std::sin((t - 1.0f - e.s) * 2.0f * kPi / e.p));
    }
    case Ease::OutElastic: {
      if (t == 0.0f) return 0.0f;
      if (t == 1.0f) return 1.0f;
      auto e = Elastic(params, 0.3f);
      return e.a * std::exp2(-10.0f * t) * std::sin((t - e.s) * 2.0f * kPi / e.p) + 1.0f;
    }
    case Ease::InOutElastic: {
      if (t == 0.0f) return 0.0f;
      if (t == 1.0f) return 1.0f;
      auto e = Elastic(params, 0.45f);
      // u runs from -1 to 1, with the wave growing before 0 and decaying after it; both branches
      // give 0.5 at u = 0.
      float u = 2.0f * t - 1.0f;
      float wave = std::sin((u - e.s) * 2.0f * kPi / e.p);
      if (u < 0.0f) return -0.5f * e.a * std::exp2(10.0f * u) * wave;
      return 0.5f * e.a * std::exp2(-10.0f * u) * wave + 1.0f;
    }
    case Ease::InBack: {
      // c3 - c1 is 1, so the curve still ends at 1. It is negative while t < c1 / c3, about 0.63
      // with the default overshoot, which makes the pull back.
      float c1 = params.overshoot, c3 = c1 + 1.0f;
      return c3 * t * t * t - c1 * t * t;
    }
    case Ease::OutBack: {
      float c1 = params.overshoot, c3 = c1 + 1.0f, u = t - 1.0f;
      return 1.0f + c3 * u * u * u + c1 * u * u;
    }
    case Ease::InOutBack: {
      // Whatever c2 is, the halves meet at 0.5, because u = 1 in the first and u = -1 in the
      // second both cancel it.
      float c2 = params.overshoot * 1.525f;
      if (t < 0.5f) {
        float u = 2.0f * t;
        return u * u * ((c2 + 1.0f) * u - c2) * 0.5f;
      }
      float u = 2.0f * t - 2.0f;
      return (u * u * ((c2 + 1.0f) * u + c2) + 2.0f) * 0.5f;
    }
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
  }
  // Reached only by a value that is no enumerator, such as one cast from a larger number; it then
  // acts as linear.
  return t;
}

std::string_view EaseName(Ease ease) {
  int i = static_cast<int>(ease);
  return (i >= 0 && i <= kLastEase) ? kNames[i] : kNames[0];
}

std::optional<Ease> ParseEase(std::string_view name) {
  for (int i = 0; i <= kLastEase; ++i)
    if (kNames[i] == name) return static_cast<Ease>(i);
  return std::nullopt;
}

// `v` is assigned only after the input has been accepted, so a name or number that throws leaves
// the old value in place.
void FieldCodec<Ease>::Read(const Json& j, Ease& v, FieldArchive&) {
  if (j.is_string()) {
    auto e = ParseEase(j.get<std::string>());
    if (!e) throw FieldError("unknown easing '" + j.get<std::string>() + "'");
    v = *e;
    return;
  }
  if (j.is_number_integer()) {
    // The range check runs on the wide integer, before narrowing: 258 cast straight to the 8-bit
    // enum would turn into 2, InSine.
    auto n = j.get<int64_t>();
    if (n < 0 || n > kLastEase) throw FieldError("easing number " + std::to_string(n) + " is out of range");
    v = static_cast<Ease>(n);
    return;
  }
  detail::ThrowType("an easing name or number", j);
}

}  // namespace engine
