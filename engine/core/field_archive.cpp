#include "engine/core/field_archive.h"

#include <cstdio>

namespace engine {
namespace detail {

[[noreturn]] void ThrowType(const char* expected, const Json& got) {
  throw FieldError(std::string("expected ") + expected + ", got " + got.type_name());
}

float ReadFloat(const Json& j) {
  if (!j.is_number()) ThrowType("a number", j);
  return j.get<float>();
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
  float f[3] = {0, 0, 0}; detail::ReadFloats(j, f, 2, 3, "[x, y, z]"); v = {f[0], f[1], f[2]};
}
void FieldCodec<Vec4>::Read(const Json& j, Vec4& v, FieldArchive&) {
  float f[4]; detail::ReadFloats(j, f, 4, 4, "[x, y, z, w]"); v = {f[0], f[1], f[2], f[3]};
}
void FieldCodec<Quat>::Read(const Json& j, Quat& v, FieldArchive&) {
  float f[4] = {0, 0, 0, 0};
  detail::ReadFloats(j, f, 3, 4, "Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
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
