#include "partners/olvanta/olvanta_ui.h"

#include "engine/core/log.h"
#include "partners/olvanta/remote_config.h"

namespace OlvantaSDK {

// A new SDK object starts from scratch, so readiness left by an earlier run of the engine in the
// same process (tests) does not leak into this one.
void OlvantaUI::Awake() { isSDKReady = false; }

void OlvantaUI::Start() {
  RemoteConfig::GetInstance().Load();
  isSDKReady = true;
  engine::Log::Info("(Olvanta) SDK ready");
}

void OlvantaUI::OnDestroy() { isSDKReady = false; }

}  // namespace OlvantaSDK
