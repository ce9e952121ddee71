#pragma once
// Sample components showing each field annotation on a few fields. They do nothing at run
// time; their authored values are the defaults below.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"

/// References the editor fills in. The engine's mesh renderer also holds the mesh, so the mesh
/// filter slot names a mesh renderer too.
class AutoGetExample : public engine::Component {
 public:
  engine::Ref<engine::MeshRenderer> meshRenderer;
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::MeshRenderer> meshFilter;
  void Fields(engine::FieldArchive& a) override;
};

class LayerExample : public engine::Component {
 public:
  int32_t layer = 0;
  std::vector<int32_t> layers;
  void Fields(engine::FieldArchive& a) override;
};

/// Both ranges between 1 and 10: a whole-number pair and a float pair.
class MinMaxSliderExample : public engine::Component {
 public:
  std::array<int32_t, 2> intExample{1, 10};
  engine::Vec2 floatExample{1, 10};
  void Fields(engine::FieldArchive& a) override;
};

/// Read-only fields beside editable ones of the same kinds.
class QarvReadOnlyExample : public engine::Component {
 public:
  std::string readOnlyText = "Read only";
  int32_t readOnlyInt = 2022;
  float readOnlyFloat = 3.5f;
  bool readOnlyBool = true;
  std::string editableText = " - - - - ";
  int32_t editableInt = 2022;
  float editableFloat = 3.5f;
  bool editableBool = true;
  void Fields(engine::FieldArchive& a) override;
};

/// Separators of three sizes and colours above three fields.
class SeparatorExample : public engine::Component {
 public:
  int32_t intField = 2022;
  bool boolField = true;
  std::string empty;
  void Fields(engine::FieldArchive& a) override;
};

class TagExample : public engine::Component {
 public:
  std::string selectedTag;
  std::vector<std::string> tags;
  void Fields(engine::FieldArchive& a) override;
};
