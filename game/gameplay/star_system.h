#pragma once
// The label showing the persisted star count (raised by cleared gold pieces).

#include "engine/core/field_archive.h"
#include "engine/core/object.h"
#include "shell/singleton.h"

namespace engine { class Text; }

namespace Main::Scripts::GamePlay::StarSystem {

/// Authored as {"type": "StarSystem", "text": {"ref": n}}.
class StarSystem : public Singleton<StarSystem> {
 public:
  engine::Ref<engine::Text> text;
  /// Shows the stored star count.
  void UpgradeStarText();
  void Fields(engine::FieldArchive& a) override;

 protected:
  void Awake() override { UpgradeStarText(); }
};

}  // namespace Main::Scripts::GamePlay::StarSystem
