/*
 * Stores material colours and floats under integer ids, with one process-wide table translating
 * between property names and ids. Lookups by id avoid string work, while saved data uses names,
 * because ids depend on the order in which names were first asked for. Fields therefore converts
 * ids to names when writing and back again when reading, through two small table types with their
 * own codecs.
 */
#include "engine/render/material.h"

#include <map>

#include <optional>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

// The two containers mirror each other: a name's id is its index in names, so entries are only
// appended, never removed or reordered.
struct PropertyTable {
  std::map<std::string, int, std::less<>> ids;  // found by string_view: a look-up allocates nothing
  std::vector<std::string> names{std::string()};  // id 0 is never handed out
};

PropertyTable& Table() {
  // Built on first use, so ids can be requested even while other static objects are being
  // initialised.
  static PropertyTable table;
  return table;
}

// Property tables as authored: {"name": value, ...}. Own types, so the codecs cannot collide
// with any the core may add for maps.
struct ColorTable { std::map<std::string, Color> entries; };
struct FloatTable { std::map<std::string, float> entries; };

}  // namespace

template <>
struct FieldCodec<ColorTable> {
  static void Read(const Json& j, ColorTable& v, FieldArchive& a) {
    if (!j.is_object()) detail::ThrowType("an object of colours", j);
    for (auto it = j.begin(); it != j.end(); ++it) {
      Color c;
      try {
        FieldCodec<Color>::Read(it.value(), c, a);
      } catch (const FieldError& e) {
        // Rethrown with the key in front, so the message tells which colour of the table was
        // malformed.
        throw FieldError("'" + it.key() + "': " + e.what());
      }
      v.entries[it.key()] = c;
    }
  }
  static Json Write(const ColorTable& v, FieldArchive& a) {
    Json out = Json::object();
    for (auto& [k, c] : v.entries) out[k] = FieldCodec<Color>::Write(c, a);
    return out;
  }
};

template <>
struct FieldCodec<FloatTable> {
  static void Read(const Json& j, FloatTable& v, FieldArchive&) {
    if (!j.is_object()) detail::ThrowType("an object of numbers", j);
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!it.value().is_number()) throw FieldError("'" + it.key() + "': expected a number");
      v.entries[it.key()] = it.value().get<float>();
    }
  }
  static Json Write(const FloatTable& v, FieldArchive&) {
    Json out = Json::object();
    for (auto& [k, f] : v.entries) out[k] = f;
    return out;
  }
};

int Material::PropertyToID(std::string_view name) {
  PropertyTable& t = Table();
  auto it = t.ids.find(name);
  if (it != t.ids.end()) return it->second;
  std::string key(name);
  // Taken before the push, the size is the index the new name will get: with only the empty slot
  // present, the first name receives id 1.
  int id = static_cast<int>(t.names.size());
  t.names.push_back(key);
  t.ids.emplace(std::move(key), id);
  return id;
}

const std::string& Material::PropertyName(int id) {
  PropertyTable& t = Table();
  // Unknown ids fall back to the reserved empty name in slot 0.
  if (id <= 0 || static_cast<size_t>(id) >= t.names.size()) return t.names[0];
  return t.names[static_cast<size_t>(id)];
}

// Copies the shader and property values but starts from a fresh Asset base, then marks the result
// as an instance. A material named "Red" yields "Red (Instance)", and copying that adds the suffix
// again.
Material::Material(const Material& other)
    : Asset(), shader_(other.shader_), colors_(other.colors_), floats_(other.floats_), instance_(true) {
  SetName(other.Name().empty() ? std::string("Material (Instance)") : other.Name() + " (Instance)");
}

Color Material::GetColor(int id) const {
  auto it = colors_.find(id);
  return it == colors_.end() ? Color(0, 0, 0, 0) : it->second;
}

float Material::GetFloat(int id) const {
  auto it = floats_.find(id);
  return it == floats_.end() ? 0.0f : it->second;
}

// Unlike GetColor(id), which gives transparent black for a missing entry, an unset main colour
// reads as white.
Color Material::color() const {
  // The static resolves the name once; later calls reuse the id.
  static const int kColor = PropertyToID("_Color");
  auto it = colors_.find(kColor);
  return it == colors_.end() ? Color::White() : it->second;
}

void Material::SetColor(Color value) {
  static const int kColor = PropertyToID("_Color");
  colors_[kColor] = value;
}

void Material::Fields(FieldArchive& a) {
  Asset::Fields(a);
  a("shader", shader_);
  ColorTable colors;
  FloatTable floats;
  if (a.Writing()) {
    for (auto& [id, c] : colors_) colors.entries[PropertyName(id)] = c;
    for (auto& [id, f] : floats_) floats.entries[PropertyName(id)] = f;
  }
  a("colors", colors);
  a("floats", floats);
  if (a.Reading()) {
    // Loaded entries are set one by one over the existing values, so properties absent from the
    // data keep what they had.
    for (auto& [name, c] : colors.entries) SetColor(name, c);
    for (auto& [name, f] : floats.entries) SetFloat(name, f);
    // The optional distinguishes an absent "color" from a given one. It is applied after the
    // tables, so it wins over "_Color" in "colors"; writing puts the main colour only in that
    // table.
    std::optional<Color> main;
    a("color", main);
    if (main) SetColor(*main);
  }
}

}  // namespace engine
