#pragma once
// Materials: a shader name and named colour and float properties, read by the renderer and
// animated by game code (corner colours of a bar, a ring's radius).

#include <map>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/scene/asset.h"

namespace engine {

/// A material asset, loaded by name ("Materials/Red" from assets/resources/Materials/Red.json):
///   { "shader": "Standard", "color": "#E04040", "colors": {"_TopLeftColor": [1,0,0,1]}, "floats": {"_R": 0} }
/// "color" is shorthand for the "_Color" property.
class Material : public Asset {
 public:
  /// An empty material on the "Standard" shader (or the given one), with no properties.
  Material() = default;
  explicit Material(std::string shader) : shader_(std::move(shader)) {}
  /// A per-object copy: same shader and properties, named "<name> (Instance)"; IsInstance() is true.
  Material(const Material& other);
  Material& operator=(const Material&) = delete;

  /// Stable id of a property name for this process (ids start at 1 and are never reused). The
  /// name table is process-wide, like the shader property table of a GPU driver: ids can be
  /// computed once into statics and stay valid for the whole run, across engines.
  static int PropertyToID(std::string_view name);
  /// The name of an id from PropertyToID; "" for an id never handed out.
  static const std::string& PropertyName(int id);

  /// Name of the shader the drawing backend uses ("Standard" unless authored).
  const std::string& Shader() const { return shader_; }
  void SetShader(std::string shader) { shader_ = std::move(shader); }

  /// The colour property; (0, 0, 0, 0) when the material has none of that name.
  Color GetColor(std::string_view name) const { return GetColor(PropertyToID(name)); }
  Color GetColor(int id) const;
  /// Sets (or adds) a colour property.
  void SetColor(std::string_view name, Color value) { SetColor(PropertyToID(name), value); }
  void SetColor(int id, Color value) { colors_[id] = value; }
  /// The float property; 0 when the material has none of that name.
  float GetFloat(std::string_view name) const { return GetFloat(PropertyToID(name)); }
  float GetFloat(int id) const;
  void SetFloat(std::string_view name, float value) { SetFloat(PropertyToID(name), value); }
  void SetFloat(int id, float value) { floats_[id] = value; }
  /// True when the material carries a colour or float property of that name (authored or set).
  bool HasProperty(std::string_view name) const { return HasProperty(PropertyToID(name)); }
  bool HasProperty(int id) const { return colors_.count(id) != 0 || floats_.count(id) != 0; }

  /// The main colour, the "_Color" property (white when absent, so an untinted material draws as is).
  Color color() const;
  void SetColor(Color value);

  /// True for a copy made from another material (a renderer's or graphic's own copy).
  bool IsInstance() const { return instance_; }

  /// Every colour and float property by id, for renderers.
  const std::map<int, Color>& Colors() const { return colors_; }
  const std::map<int, float>& Floats() const { return floats_; }

  void Fields(FieldArchive& a) override;

 private:
  std::string shader_ = "Standard";
  std::map<int, Color> colors_;
  std::map<int, float> floats_;
  bool instance_ = false;
};

}  // namespace engine
