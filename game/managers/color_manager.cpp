/*
 * Finds a colour's material by using its number as an index into the authored list.
 */
#include "game/managers/color_manager.h"

#include "engine/render/material.h"

namespace Main::Scripts::Managers::Color {

engine::Material* ColorManager::GetMaterial(Utilities::PlayableObjectColor color) const {
  const auto i = static_cast<int32_t>(color);
  // The list may be short: with five entries, colour 5 gives nullptr.
  if (i < 0 || i > 7 || static_cast<size_t>(i) >= materials.size()) return nullptr;
  return materials[static_cast<size_t>(i)];
}

void ColorManager::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("materials", materials);
}

}  // namespace Main::Scripts::Managers::Color
