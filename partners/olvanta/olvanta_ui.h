#pragma once
// The publisher SDK's scene object: it finishes the SDK's start-up on its first frame (remote
// settings loaded, ready flag set).

#include "engine/core/component.h"

namespace OlvantaSDK {

class OlvantaUI : public engine::Component {
 public:
  /// True once the publisher SDK has finished its start-up (the first frame of this component);
  /// false again when the component goes.
  static inline bool isSDKReady = false;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace OlvantaSDK
