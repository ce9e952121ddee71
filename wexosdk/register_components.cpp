/*
 * Readies an engine for the SDK: the component types go into its registry, then the device
 * controller goes onto its native bridge. The shorter Install only supplies default settings to
 * the full one.
 */
#include "wexosdk/register_components.h"

#include "engine/core/engine.h"
#include "engine/device/native_bridge.h"
#include "partners/wexo_controller/wexo_controller.h"
#include "wexosdk/network_offline_prompt.h"
#include "wexosdk/open_url.h"
#include "wexosdk/wexo.h"

namespace WexoSDK {

// These strings are what scene files refer to, so changing one breaks the files that use it.
void RegisterComponents(engine::ComponentRegistry& registry) {
  registry.Add<Wexo>("Wexo");
  registry.Add<NetworkOfflinePrompt>(NetworkOfflinePrompt::TYPE_NAME);
  registry.Add<OpenUrl>(OpenUrl::TYPE_NAME);
}

std::shared_ptr<partners::wexo_controller::WexoControllerHost> Install(engine::Engine& engine) {
  return Install(engine, partners::wexo_controller::ControllerSettings{});
}

std::shared_ptr<partners::wexo_controller::WexoControllerHost> Install(
    engine::Engine& engine, const partners::wexo_controller::ControllerSettings& settings) {
  RegisterComponents(engine.Registry());
  auto* bridge = engine.GetSubsystem<engine::device::NativeBridge>();
  // An existing bridge is reused; otherwise one is added, so the dereference below has a valid
  // target.
  if (!bridge) bridge = &engine.AddSubsystem<engine::device::NativeBridge>();
  return partners::wexo_controller::RegisterWexoController(*bridge, settings);
}

}  // namespace WexoSDK
