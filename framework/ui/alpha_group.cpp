/*
 * Scales the alpha of many graphics by one value without losing their individual transparency.
 * Setup fills two parallel vectors, graphics and base alphas, and SetAlpha multiplies from those
 * bases rather than from the current colours, so repeated fades do not add up.
 */
#include "framework/ui/alpha_group.h"

#include <algorithm>

#include "engine/core/field_archive.h"
#include "engine/core/game_object.h"

void AlphaGroup::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("includeSelf", includeSelf);
  a("excludeList", excludeList);
}

void AlphaGroup::Setup() {
  _isSetup = true;
  // Rebuilding drops graphics that were joined through Add, unless the search below finds them
  // again.
  graphics.clear();
  for (engine::Graphic* g : gameObject().GetComponentsInChildren<engine::Graphic>(true)) {
    if (!includeSelf && &g->gameObject() == &gameObject()) continue;
    const bool excluded = std::any_of(excludeList.begin(), excludeList.end(), [&](const auto& e) { return e.Get() == g; });
    if (!excluded) graphics.emplace_back(g);
  }
  SetCurrentAlphaValue();
}

// Call this while the group shows its full value: after SetAlpha(0) it would record 0 as every
// living graphic's base. A destroyed graphic gets a placeholder so that the indexes still match.
void AlphaGroup::SetCurrentAlphaValue() {
  graphicAlphas.clear();
  for (const auto& g : graphics) graphicAlphas.push_back(g ? g->GetColor().a : 1.0f);
}

void AlphaGroup::SetAlpha(float value) {
  if (!_isSetup) Setup();
  for (size_t i = 0; i < graphics.size() && i < graphicAlphas.size(); ++i) {
    engine::Graphic* g = graphics[i].Get();
    if (!g) continue;  // destroyed since it joined
    engine::Color c = g->GetColor();
    c.a = graphicAlphas[i] * value;
    g->SetColor(c);
  }
}

void AlphaGroup::Add(engine::Graphic* graphic) {
  if (!graphic) return;
  if (!_isSetup) Setup();
  if (std::any_of(graphics.begin(), graphics.end(), [&](const auto& g) { return g.Get() == graphic; })) return;
  graphics.emplace_back(graphic);
  graphicAlphas.push_back(graphic->GetColor().a);
}

void AlphaGroup::Remove(engine::Graphic* graphic) {
  for (size_t i = 0; i < graphics.size(); ++i) {
    if (graphics[i].Get() != graphic) continue;
    graphics.erase(graphics.begin() + static_cast<std::ptrdiff_t>(i));
    // Both vectors must lose the same index, or later graphics would take their neighbour's base
    // alpha.
    if (i < graphicAlphas.size()) graphicAlphas.erase(graphicAlphas.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}
