/*
 * Converts JSON values into range-checked numbers, vectors, rotations, rectangles and colours, and
 * throws FieldError when a value does not fit. Integer reads first get a signed or unsigned 64-bit
 * value from Whole, then test it against the caller's bounds. The codecs pass arrays through
 * ReadFloats, which checks the length and hands each element to ReadFloat. Each codec fills a
 * local array and assigns its target last, so a read that throws leaves the target as it was.
 */
#include "engine/core/field_archive.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace engine {
namespace detail {

[[noreturn]] void ThrowType(const char* expected, const Json& got) {
  throw FieldError(std::string("expected ") + expected + ", got " + got.type_name());
}

float ReadFloat(const Json& j) {
  if (!j.is_number()) ThrowType("a number", j);
  // NaN fails every comparison, so the negated test below rejects it along with values that are
  // too large.
  double d = j.get<double>();
  // Beyond float range the value would silently become infinity.
  if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
    throw FieldError("expected a number within single-precision range, got " + j.dump());
  return static_cast<float>(d);
}

namespace {
[[noreturn]] void ThrowRange(const Json& j, const std::string& lo, const std::string& hi) {
  throw FieldError("expected a whole number from " + lo + " to " + hi + ", got " +
                   (j.is_number() ? j.dump() : std::string(j.type_name())));
}

// The value as a signed or an unsigned 64-bit whole number; false when it is neither (text,
// fraction, NaN, infinity, or a float beyond 64 bits). Floats are range-checked before the cast:
// casting 1e308 to an integer is undefined.
bool Whole(const Json& j, int64_t& s, uint64_t& u, bool& isUnsigned) {
  // Must come before the next test: is_number_integer is also true for unsigned values, and
  // reading those as int64_t would wrap above 2^63 - 1.
  if (j.is_number_unsigned()) { u = j.get<uint64_t>(); isUnsigned = true; return true; }
  if (j.is_number_integer()) { s = j.get<int64_t>(); isUnsigned = false; return true; }
  if (!j.is_number_float()) return false;
  double d = j.get<double>();
  if (!std::isfinite(d) || d != std::trunc(d)) return false;
  // Both powers of two are exact as doubles, while the largest 64-bit integers are not, hence the
  // strict upper bounds. 3.0 comes out signed, 1e19 lies between the two limits and comes out
  // unsigned, and 2.5 has already been turned away.
  constexpr double kTwo63 = 9223372036854775808.0, kTwo64 = 18446744073709551616.0;
  if (d >= -kTwo63 && d < kTwo63) { s = static_cast<int64_t>(d); isUnsigned = false; return true; }
  if (d >= 0 && d < kTwo64) { u = static_cast<uint64_t>(d); isUnsigned = true; return true; }
  return false;
}
}  // namespace

int64_t ReadInteger(const Json& j, int64_t lo, int64_t hi) {
  if (!j.is_number()) ThrowType("an integer", j);
  int64_t s = 0;
  uint64_t u = 0;
  bool isUnsigned = false;
  bool ok = Whole(j, s, u, isUnsigned);
  if (ok && isUnsigned) {
    // The std::cmp functions compare by value. With a plain >=, a lo of -128 would convert to a
    // huge unsigned number and 5 would fail.
    ok = std::cmp_less_equal(u, hi) && std::cmp_greater_equal(u, lo);
    // May wrap for a large u, but ok is then false because hi is an int64_t, so the result is
    // never returned.
    s = static_cast<int64_t>(u);
  } else if (ok) {
    ok = s >= lo && s <= hi;
  }
  if (!ok) ThrowRange(j, std::to_string(lo), std::to_string(hi));
  return s;
}

uint64_t ReadUnsigned(const Json& j, uint64_t hi) {
  if (!j.is_number()) ThrowType("an integer", j);
  int64_t s = 0;
  uint64_t u = 0;
  bool isUnsigned = false;
  bool ok = Whole(j, s, u, isUnsigned);
  if (ok && !isUnsigned) {
    ok = s >= 0;
    u = static_cast<uint64_t>(s);
  }
  if (!ok || u > hi) ThrowRange(j, "0", std::to_string(hi));
  return u;
}

namespace {
void ReadFloats(const Json& j, float* out, size_t min, size_t max, const char* what) {
  if (!j.is_array() || j.size() < min || j.size() > max) ThrowType(what, j);
  for (size_t i = 0; i < j.size(); ++i) out[i] = ReadFloat(j[i]);
}
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace
}  // namespace detail

void FieldCodec<Vec2>::Read(const Json& j, Vec2& v, FieldArchive&) {
  float f[2]; detail::ReadFloats(j, f, 2, 2, "[x, y]"); v = {f[0], f[1]};
}
void FieldCodec<Vec3>::Read(const Json& j, Vec3& v, FieldArchive&) {
  // Two numbers are enough: [1, 2] gives z = 0.
  float f[3] = {0, 0, 0}; detail::ReadFloats(j, f, 2, 3, "[x, y, z]"); v = {f[0], f[1], f[2]};
}
void FieldCodec<Vec4>::Read(const Json& j, Vec4& v, FieldArchive&) {
  float f[4]; detail::ReadFloats(j, f, 4, 4, "[x, y, z, w]"); v = {f[0], f[1], f[2], f[3]};
}
void FieldCodec<Quat>::Read(const Json& j, Quat& v, FieldArchive&) {
  float f[4] = {0, 0, 0, 0};
  detail::ReadFloats(j, f, 3, 4, "Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
  // The element count picks the meaning: three are Euler angles, four are quaternion components,
  // normalized here.
  v = j.size() == 3 ? Quat::Euler(f[0], f[1], f[2]) : Quat(f[0], f[1], f[2], f[3]).Normalized();
}
void FieldCodec<Rect>::Read(const Json& j, Rect& v, FieldArchive&) {
  float f[4]; detail::ReadFloats(j, f, 4, 4, "[x, y, width, height]"); v = {f[0], f[1], f[2], f[3]};
}
void FieldCodec<Color>::Read(const Json& j, Color& v, FieldArchive&) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') throw FieldError("expected \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
    float ch[4] = {0, 0, 0, 1};
    // Each pass reads the two digits after position i, and i / 2 is the channel. "#FF8000" stops
    // after i = 4 with 1, 128/255 and 0, leaving alpha at its preset 1; nine characters allow a
    // fourth pass for alpha.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
      int hi = detail::Hex(s[i + 1]), lo = detail::Hex(s[i + 2]);
      if (hi < 0 || lo < 0) throw FieldError("bad hex colour \"" + s + "\"");
      ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    v = {ch[0], ch[1], ch[2], ch[3]};
    return;
  }
  float f[4] = {0, 0, 0, 1};
  detail::ReadFloats(j, f, 3, 4, "[r, g, b, a] or \"#RRGGBB\"");
  v = {f[0], f[1], f[2], f[3]};
}

}  // namespace engine
