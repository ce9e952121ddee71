#pragma once
// Animation curves: values over time from keyframes joined by cubic Hermite segments, clamped
// to the first and last key outside their range. Used as custom easings and by components
// that shape an animation by hand. Authored as {"keys": [[time, value, inTangent, outTangent], ...]}.

#include <string>
#include <vector>

#include "engine/core/field_archive.h"
#include "engine/scene/asset.h"

namespace engine {

/// One key of a curve: the value at a time, and the slopes (value per second) arriving at and
/// leaving the key. An infinite slope holds the previous value up to the next key (a step).
struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  constexpr bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
 public:
  /// An empty curve (evaluates to 0 everywhere).
  AnimationCurve() = default;
  /// A curve through `keys`; they are sorted by time (keys of equal time keep their order).
  explicit AnimationCurve(std::vector<Keyframe> keys);
  AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

  /// The straight line from (0, 0) to (1, 1), clamped outside: the neutral easing curve.
  static AnimationCurve Linear01();
  /// A straight line from (t0, v0) to (t1, v1); a single key at t0 when the times are equal.
  static AnimationCurve Line(float t0, float v0, float t1, float v1);
  /// A constant curve.
  static AnimationCurve Constant(float value);

  /// The value at `time`: the first key's value before it, the last key's after it, 0 when empty.
  float Evaluate(float time) const;
  float operator()(float time) const { return Evaluate(time); }

  /// Adds a key in time order; returns its index.
  int AddKey(Keyframe key);
  int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
  /// Removes the key at `index`; false when out of range.
  bool RemoveKey(int index);
  /// Makes room for `count` keys, so that copying a curve of up to that many into this one
  /// allocates nothing.
  void Reserve(int count) { keys_.reserve(count > 0 ? static_cast<size_t>(count) : 0); }
  const std::vector<Keyframe>& Keys() const { return keys_; }
  int Length() const { return static_cast<int>(keys_.size()); }
  bool Empty() const { return keys_.empty(); }
  /// Time of the first and last key (0 when empty).
  float StartTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
  float EndTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

  bool operator==(const AnimationCurve& o) const { return keys_ == o.keys_; }

 private:
  void Sort();
  std::vector<Keyframe> keys_;
};

/// A curve in its own asset file (assets/resources/<name>.json holding {"keys": [...]}),
/// loaded with Resources::Load<AnimationCurveAsset>(name).
class AnimationCurveAsset : public Asset {
 public:
  AnimationCurve curve;
  void Fields(FieldArchive& a) override;
};

/// A key is authored as [time, value] (flat tangents) or [time, value, inTangent, outTangent].
template <>
struct FieldCodec<Keyframe> {
  static void Read(const Json& j, Keyframe& v, FieldArchive&);
  static Json Write(const Keyframe& v, FieldArchive&);
};

/// A curve is authored as {"keys": [key, ...]} (a bare array of keys is accepted too).
template <>
struct FieldCodec<AnimationCurve> {
  static void Read(const Json& j, AnimationCurve& v, FieldArchive& a);
  static Json Write(const AnimationCurve& v, FieldArchive& a);
};

}  // namespace engine
