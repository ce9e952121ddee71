/*
 * Evaluates curves through timed keys by cubic Hermite interpolation, and reads and writes them as
 * JSON. Everything rests on the keys being sorted by time: the constructor sorts them, AddKey
 * inserts in place, and Evaluate finds its segment by binary search. Loading builds a new curve
 * through the constructor, so keys in a file may come in any order.
 */
#include "engine/tween/animation_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { Sort(); }

AnimationCurve AnimationCurve::Linear01() { return Line(0, 0, 1, 1); }

AnimationCurve AnimationCurve::Line(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero below. Only the first value is kept, so Line(2, 5, 2, 9) is 5
  // everywhere.
  if (t0 == t1) return AnimationCurve({Keyframe{t0, v0, 0, 0}});
  float slope = (v1 - v0) / (t1 - t0);
  return AnimationCurve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float value) { return AnimationCurve({Keyframe{0, value, 0, 0}}); }

void AnimationCurve::Sort() {
  // Stability matters for keys of equal time: their given order decides which value comes before
  // the jump and which after.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (!(time > keys_.front().time)) return keys_.front().value;  // also NaN
  // Past both guards, time lies strictly between the first and last key, so the search below can
  // return neither begin nor end and next - 1 is valid.
  if (time >= keys_.back().time) return keys_.back().value;
  // First key strictly after `time`; keys of equal time make a jump, never a zero-length segment.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& k1 = *next;
  const Keyframe& k0 = *(next - 1);
  float dt = k1.time - k0.time;
  float m0 = k0.outTangent, m1 = k1.inTangent;
  // An infinite tangent on either side makes the segment a step that holds k0's value until k1's
  // time.
  if (!std::isfinite(m0) || !std::isfinite(m1)) return k0.value;
  float s = (time - k0.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so dt scales them to the segment. With keys (0, 0) and
  // (2, 4) and zero tangents, time 0.5 gives s = 0.25, h01 = 0.15625 and the result 0.625.
  return h00 * k0.value + h10 * dt * m0 + h01 * k1.value + h11 * dt * m1;
}

int AnimationCurve::AddKey(Keyframe key) {
  // A key goes after those of equal time: adding time 1 to times 0, 1, 1, 2 returns index 3.
  // Indices from there on shift up by one.
  auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time, [](float t, const Keyframe& k) { return t < k.time; });
  auto it = keys_.insert(at, key);
  return static_cast<int>(it - keys_.begin());
}

bool AnimationCurve::RemoveKey(int index) {
  if (index < 0 || index >= Length()) return false;
  keys_.erase(keys_.begin() + index);
  return true;
}

void AnimationCurveAsset::Fields(FieldArchive& a) {
  // Works on a copy because loaded keys must pass through the constructor to be sorted.
  std::vector<Keyframe> keys = curve.Keys();
  a("keys", keys);
  if (a.Reading()) curve = AnimationCurve(std::move(keys));
}

// ---- codecs -------------------------------------------------------------------------------

namespace {
// JSON has no infinity; a stepped tangent is written as the text "inf" / "-inf".
float ReadTangent(const Json& j) {
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (s == "inf" || s == "+inf") return std::numeric_limits<float>::infinity();
    if (s == "-inf") return -std::numeric_limits<float>::infinity();
    throw FieldError("tangent '" + s + "' is not a number, \"inf\" or \"-inf\"");
  }
  return detail::ReadFloat(j);
}
Json WriteTangent(float v) {
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  return v;
}
}  // namespace

void FieldCodec<Keyframe>::Read(const Json& j, Keyframe& v, FieldArchive&) {
  if (!j.is_array() || (j.size() != 2 && j.size() != 4)) detail::ThrowType("a key [time, value] or [time, value, in, out]", j);
  // Filled apart from v, so a key that throws halfway leaves v as it was. With two elements the
  // tangents keep Keyframe's defaults.
  Keyframe k;
  k.time = detail::ReadFloat(j[0]);
  k.value = detail::ReadFloat(j[1]);
  // A NaN time would break the ordering that sorting and searching rely on.
  if (!std::isfinite(k.time) || !std::isfinite(k.value)) throw FieldError("key time and value must be finite");
  if (j.size() == 4) {
    k.inTangent = ReadTangent(j[2]);
    k.outTangent = ReadTangent(j[3]);
  }
  v = k;
}

Json FieldCodec<Keyframe>::Write(const Keyframe& v, FieldArchive&) {
  return Json::array({v.time, v.value, WriteTangent(v.inTangent), WriteTangent(v.outTangent)});
}

void FieldCodec<AnimationCurve>::Read(const Json& j, AnimationCurve& v, FieldArchive& a) {
  // Accepts a bare array of keys as well as an object with "keys"; Write produces the object form.
  const Json* keys = &j;
  if (j.is_object()) {
    auto it = j.find("keys");
    if (it == j.end()) throw FieldError("a curve needs \"keys\"");
    keys = &*it;
  }
  std::vector<Keyframe> parsed;
  FieldCodec<std::vector<Keyframe>>::Read(*keys, parsed, a);
  v = AnimationCurve(std::move(parsed));
}

Json FieldCodec<AnimationCurve>::Write(const AnimationCurve& v, FieldArchive& a) {
  return Json{{"keys", FieldCodec<std::vector<Keyframe>>::Write(v.Keys(), a)}};
}

}  // namespace engine
