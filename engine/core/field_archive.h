#pragma once
// Authored fields: a component or asset lists its fields once, in Fields(FieldArchive&);
// the same list serves loading from scene/asset JSON and copying objects.
//
//   void Fields(engine::FieldArchive& a) override {
//     Base::Fields(a);
//     a("speed", speed);
//     a("target", target);      // engine::Ref<Transform>: a reference inside the scene
//     a("material", material);  // Material*: an asset by name
//   }

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <limits>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

using Json = nlohmann::json;

class Asset;
class FieldArchive;
class FieldVisitor;  // engine/core/field_metadata.h

/// A type that annotates a field for tools (engine/core/field_metadata.h).
template <class A>
concept FieldAnnotationType = requires { typename A::FieldAnnotationTag; };

/// A field that failed to load: wrong JSON type, unresolved reference, bad value.
class FieldError : public std::runtime_error {
 public:
  explicit FieldError(const std::string& what) : std::runtime_error(what) {}
};

/// Makes a fresh asset of a known type; used when an asset is referenced by name.
using AssetFactory = std::function<std::unique_ptr<Asset>()>;

/// Maps references to and from their JSON form: ids inside a file or a copied hierarchy,
/// assets by name.
class RefResolver {
 public:
  virtual ~RefResolver() = default;
  /// The object a JSON reference names; nullptr for null; throws FieldError when unresolvable.
  virtual Object* ResolveObject(const Json& ref) = 0;
  virtual Json EncodeObject(const Object* obj) = 0;
  /// The asset a JSON value names (typically its name); nullptr for null or a missing asset.
  virtual Asset* ResolveAsset(const Json& ref, const std::string& typeName, const AssetFactory& make) = 0;
  virtual Json EncodeAsset(const Asset* asset) = 0;
};

template <class T, class Enable = void>
struct FieldCodec;

/// The values a field accepts, both ends included: `a("Size", size, FieldLimits<int32_t>{0, 10000})`.
template <class T>
struct FieldLimits {
  T min, max;
};

class FieldArchive {
 public:
  enum class Mode { Read, Write };
  FieldArchive(Mode mode, Json& node, RefResolver* resolver, std::string context = {})
      : mode_(mode), node_(&node), resolver_(resolver), context_(std::move(context)) {}
  /// A reading archive over JSON it never changes (no copy of the node is needed).
  FieldArchive(const Json& node, RefResolver* resolver, std::string context = {})
      : mode_(Mode::Read), node_(const_cast<Json*>(&node)), resolver_(resolver), context_(std::move(context)) {}

  bool Reading() const { return mode_ == Mode::Read; }
  bool Writing() const { return mode_ == Mode::Write; }
  RefResolver* Resolver() const { return resolver_; }
  /// Where this archive reads, for error messages ("Scene.json: object 'Bar' / FillBar").
  const std::string& Context() const { return context_; }

  /// Reads (when present) or writes one field. Missing keys keep the current value.
  template <class T>
  void operator()(const char* name, T& value) {
    if (Reading()) {
      if (!node_->is_object()) return;
      auto it = node_->find(name);
      if (it == node_->end()) return;
      try {
        FieldCodec<T>::Read(*it, value, *this);
      } catch (const FieldError& e) {
        throw FieldError(std::string("field '") + name + "': " + e.what());
      } catch (const nlohmann::json::exception& e) {
        throw FieldError(std::string("field '") + name + "': " + e.what());
      }
    } else {
      (*node_)[name] = FieldCodec<T>::Write(value, *this);
    }
  }

  /// As above, and a read value outside `limits` throws FieldError naming the field and the limits
  /// (the value is left unchanged then).
  template <class T>
  void operator()(const char* name, T& value, FieldLimits<T> limits) {
    if (!Reading() || !node_->is_object() || !node_->contains(name)) return (*this)(name, value);
    T read = value;
    (*this)(name, read);
    if (!(read >= limits.min && read <= limits.max))
      throw FieldError(std::string("field '") + name + "': " + Json(read).dump() + " is outside the limits " +
                       Json(limits.min).dump() + " to " + Json(limits.max).dump());
    value = read;
  }

  /// As the plain form, and hands the field's annotations to the visitor, if any; defined in
  /// engine/core/field_metadata.h (include it to annotate).
  template <class T, FieldAnnotationType A, FieldAnnotationType... More>
  void operator()(const char* name, T& value, const A& first, const More&... more);
  /// Tools that read annotations set a visitor for one pass over the fields; nullptr for none.
  void SetVisitor(FieldVisitor* visitor) { visitor_ = visitor; }

 private:
  Mode mode_;
  Json* node_;
  RefResolver* resolver_;
  std::string context_;
  FieldVisitor* visitor_ = nullptr;
};

namespace detail {
[[noreturn]] void ThrowType(const char* expected, const Json& got);
float ReadFloat(const Json& j);
/// The whole number `j` holds when it lies in [lo, hi] (an integral float such as 3.0 counts);
/// anything else, 1e308 and NaN included, throws FieldError naming the range.
int64_t ReadInteger(const Json& j, int64_t lo, int64_t hi);
uint64_t ReadUnsigned(const Json& j, uint64_t hi);

template <class T>
T ReadWhole(const Json& j) {
  if constexpr (std::is_signed_v<T>) {
    return static_cast<T>(ReadInteger(j, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
  } else {
    return static_cast<T>(ReadUnsigned(j, std::numeric_limits<T>::max()));
  }
}
}  // namespace detail

// ---- codecs -------------------------------------------------------------------------------

template <>
struct FieldCodec<bool> {
  static void Read(const Json& j, bool& v, FieldArchive&) {
    if (!j.is_boolean()) detail::ThrowType("a boolean", j);
    v = j.get<bool>();
  }
  static Json Write(bool v, FieldArchive&) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(const Json& j, T& v, FieldArchive&) { v = detail::ReadWhole<T>(j); }
  static Json Write(T v, FieldArchive&) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Read(const Json& j, T& v, FieldArchive&) {
    if constexpr (std::is_same_v<T, float>) {
      v = detail::ReadFloat(j);
    } else {
      if (!j.is_number()) detail::ThrowType("a number", j);
      v = j.get<T>();
    }
  }
  static Json Write(T v, FieldArchive&) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void Read(const Json& j, T& v, FieldArchive&) {
    if (!j.is_number_integer()) detail::ThrowType("an enumeration number", j);
    v = static_cast<T>(detail::ReadWhole<std::underlying_type_t<T>>(j));
  }
  static Json Write(T v, FieldArchive&) { return static_cast<std::underlying_type_t<T>>(v); }
};

template <>
struct FieldCodec<std::string> {
  static void Read(const Json& j, std::string& v, FieldArchive&) {
    if (!j.is_string()) detail::ThrowType("a text", j);
    v = j.get<std::string>();
  }
  static Json Write(const std::string& v, FieldArchive&) { return v; }
};

template <>
struct FieldCodec<Vec2> {
  static void Read(const Json& j, Vec2& v, FieldArchive&);
  static Json Write(const Vec2& v, FieldArchive&) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vec3> {
  static void Read(const Json& j, Vec3& v, FieldArchive&);
  static Json Write(const Vec3& v, FieldArchive&) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Vec4> {
  static void Read(const Json& j, Vec4& v, FieldArchive&);
  static Json Write(const Vec4& v, FieldArchive&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
/// Quaternions are authored as Euler degrees [x, y, z] or as [x, y, z, w].
template <>
struct FieldCodec<Quat> {
  static void Read(const Json& j, Quat& v, FieldArchive&);
  static Json Write(const Quat& v, FieldArchive&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
/// Colours are [r, g, b] / [r, g, b, a] in 0..1 or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
  static void Read(const Json& j, Color& v, FieldArchive&);
  static Json Write(const Color& v, FieldArchive&) { return Json::array({v.r, v.g, v.b, v.a}); }
};
template <>
struct FieldCodec<Rect> {
  static void Read(const Json& j, Rect& v, FieldArchive&);
  static Json Write(const Rect& v, FieldArchive&) { return Json::array({v.x, v.y, v.width, v.height}); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(const Json& j, std::vector<T>& v, FieldArchive& a) {
    if (!j.is_array()) detail::ThrowType("an array", j);
    std::vector<T> out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        FieldCodec<T>::Read(j[i], out[i], a);
      } catch (const FieldError& e) {
        throw FieldError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
    v = std::move(out);
  }
  static Json Write(const std::vector<T>& v, FieldArchive& a) {
    Json out = Json::array();
    for (const auto& e : v) out.push_back(FieldCodec<T>::Write(e, a));
    return out;
  }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
  static void Read(const Json& j, std::array<T, N>& v, FieldArchive& a) {
    if (!j.is_array()) detail::ThrowType("an array", j);
    for (size_t i = 0; i < N && i < j.size(); ++i) FieldCodec<T>::Read(j[i], v[i], a);
  }
  static Json Write(const std::array<T, N>& v, FieldArchive& a) {
    Json out = Json::array();
    for (const auto& e : v) out.push_back(FieldCodec<T>::Write(e, a));
    return out;
  }
};

template <class T>
struct FieldCodec<std::optional<T>> {
  static void Read(const Json& j, std::optional<T>& v, FieldArchive& a) {
    if (j.is_null()) { v.reset(); return; }
    T t{};
    FieldCodec<T>::Read(j, t, a);
    v = std::move(t);
  }
  static Json Write(const std::optional<T>& v, FieldArchive& a) { return v ? FieldCodec<T>::Write(*v, a) : Json(); }
};

/// A plain record listed with `void Fields(FieldArchive&)` nested inside a field, as an object.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_class_v<T> && !std::is_base_of_v<Object, T> &&
                                      std::is_same_v<decltype(std::declval<T&>().Fields(std::declval<FieldArchive&>())), void>>> {
  static void Read(const Json& j, T& v, FieldArchive& a) {
    if (!j.is_object()) detail::ThrowType("an object", j);
    FieldArchive inner(j, a.Resolver(), a.Context());
    v.Fields(inner);
  }
  static Json Write(const T& v, FieldArchive& a) {
    Json out = Json::object();
    FieldArchive inner(FieldArchive::Mode::Write, out, a.Resolver(), a.Context());
    const_cast<T&>(v).Fields(inner);
    return out;
  }
};

}  // namespace engine

// References to scene objects, components, transforms and assets need the full types.
#include "engine/core/detail/ref_codecs.h"
