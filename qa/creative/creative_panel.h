#pragma once
// The creative build's panel: what it shows is scene data; the component keeps it across scene
// loads.

#include "engine/core/component.h"

namespace Qarv::Vantle::CreativeBuild {

/// Authored as {"type": "CreativePanel"}; its object (root) survives scene loads.
class CreativePanel : public engine::Component {
 protected:
  void Awake() override;
};

}  // namespace Qarv::Vantle::CreativeBuild
