#pragma once
// The SDK's "no connection" dialog: the component of the UI template "NetworkOfflinePrompt",
// registered under the type name "NetworkOfflinePrompt". Authored as
//   {"type": "NetworkOfflinePrompt", "targetButton": {"ref": <id of the retry Button>}}
// The SDK instantiates the template under its own scene object on first need and afterwards
// only shows and hides it.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class Button;
}

namespace WexoSDK {

class NetworkOfflinePrompt : public engine::Component {
 public:
  /// Type name in scene and template files.
  static constexpr const char* TYPE_NAME = "NetworkOfflinePrompt";
  /// Name of the UI template the SDK loads.
  static constexpr const char* TEMPLATE_NAME = "NetworkOfflinePrompt";

  /// The dialog's retry button (authored).
  engine::Ref<engine::Button> targetButton;

  /// The retry: hides the dialog's object and asks the SDK to check the connection again
  /// (which shows the dialog again while still offline).
  void Retry();

  void Fields(engine::FieldArchive& a) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::Button> _subscribedButton;
  engine::SubscriberKey _clickKey;
};

}  // namespace WexoSDK
