#pragma once
// Fades a group of UI graphics together while each keeps its own transparency: a graphic shows
// its base alpha times the group's value.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"

/// Authored as {"type": "AlphaGroup", "includeSelf": false, "excludeList": [{"ref": 7}]}.
class AlphaGroup : public engine::Component {
 public:
  /// The graphics of the group and their base alphas, same order.
  std::vector<engine::Ref<engine::Graphic>> graphics;
  std::vector<float> graphicAlphas;
  /// Whether the object's own graphic belongs to the group.
  bool includeSelf = false;
  /// Graphics to leave alone.
  std::vector<engine::Ref<engine::Graphic>> excludeList;

  /// Every graphic's alpha = its base alpha × `value` (sets the group up first if never done).
  void SetAlpha(float value);
  /// Collects every graphic of the object and its children (inactive ones too), without the
  /// object's own unless includeSelf and without excludeList, and records their alphas.
  void Setup();
  /// Records each graphic's current alpha as its base alpha.
  void SetCurrentAlphaValue();
  /// Adds `graphic` with its current alpha as base (a graphic already in the group is kept once).
  void Add(engine::Graphic* graphic);
  /// Takes `graphic` and its base alpha out; not an error when it is not in the group.
  void Remove(engine::Graphic* graphic);
  /// SetAlpha(1) and SetAlpha(0), for trying a group out.
  void Aplha1Test() { SetAlpha(1); }
  void Aplha0Test() { SetAlpha(0); }

  void Fields(engine::FieldArchive& a) override;

 private:
  bool _isSetup = false;
};
