/*
 * Ties the retry button's click to the dialog for the life of the component: Awake subscribes and
 * keeps the key and the button, and OnDestroy removes that same subscription.
 */
#include "wexosdk/network_offline_prompt.h"

#include "engine/core/field_archive.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "wexosdk/detail/platform.h"
#include "wexosdk/wexo.h"

namespace WexoSDK {

void NetworkOfflinePrompt::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("targetButton", targetButton);
}

void NetworkOfflinePrompt::Awake() {
  engine::Button* button = targetButton.Get();
  if (!button) {
    detail::platform::LogWarning("(Wexo) NetworkOfflinePrompt has no targetButton: the dialog cannot be retried");
    return;
  }
  _clickKey = button->onClick.Add([this] { Retry(); });
  _subscribedButton = button;
}

void NetworkOfflinePrompt::OnDestroy() {
  // The handler captures this, so it must not outlive the component. The remembered button is used
  // because targetButton may have changed since Awake.
  if (engine::Button* button = _subscribedButton.Get()) button->onClick.Remove(_clickKey);
  _subscribedButton.Reset();
}

void NetworkOfflinePrompt::Retry() {
  // Hidden first: the SDK's check may show the dialog again, and hiding afterwards would undo
  // that.
  gameObject().SetActive(false);
  if (Wexo* sdk = Wexo::Instance()) sdk->UserCallbackAction("RETRY_CONNECTION");
}

}  // namespace WexoSDK
