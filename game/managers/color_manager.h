#pragma once
// The material of each piece colour.

#include <vector>

#include "engine/core/field_archive.h"
#include "game/gameplay/playable_object_color.h"
#include "shell/singleton.h"

namespace engine { class Material; }

namespace Main::Scripts::Managers::Color {

/// Authored as {"type": "ColorManager", "materials": ["Materials/Pieces/Orange", …]} in colour order.
class ColorManager : public Singleton<ColorManager> {
 public:
  std::vector<engine::Material*> materials;
  /// The material at the colour's number; nullptr for a colour without an entry.
  engine::Material* GetMaterial(Utilities::PlayableObjectColor color) const;
  void Fields(engine::FieldArchive& a) override;
};

}  // namespace Main::Scripts::Managers::Color
