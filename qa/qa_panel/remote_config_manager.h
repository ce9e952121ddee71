#pragma once
// Glue to the publisher SDK's remote settings: the remote switch "is_on_qa" puts the build into
// QA mode, which keeps the QA panel across scene loads and shows its buttons.

#include "engine/core/component.h"

/// Authored as {"type": "RemoteConfigManager"}.
class RemoteConfigManager : public engine::Component {
 public:
  /// Remote settings key of the QA switch.
  static constexpr const char* kQaKey = "is_on_qa";

  /// Last value read of "is_on_qa"; false until the settings say otherwise.
  bool isOnQA = false;

  /// Reads "is_on_qa" (the current isOnQA when absent or not a boolean); when true, marks the QA
  /// panel to survive scene loads and switches its buttons on.
  void LoadRemoteConfig();

 protected:
  /// Listens for the settings and applies what the store already holds, so QA mode does not
  /// depend on whether this manager or the SDK started first.
  void OnEnable() override;
  void OnDisable() override;
};
