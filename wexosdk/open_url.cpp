#include "wexosdk/open_url.h"

#include "engine/core/field_archive.h"
#include "wexosdk/detail/platform.h"
#include "wexosdk/wexo_android_plugin.h"

namespace WexoSDK {

void OpenUrl::Fields(engine::FieldArchive& a) {
  Component::Fields(a);
  a("link", link);
}

void OpenUrl::OpenLink() {
  if (link.empty()) {
    detail::platform::LogWarning("(Wexo) OpenUrl has no link to open");
    return;
  }
  // The desktop engine has no address opener of its own; the bridge's controller is the one
  // place that opens pages outside the game, and it checks the address first.
  if (!WexoAndroidPlugin::HasController()) {
    detail::platform::LogWarning("(Wexo) No device bridge to open " + link);
    return;
  }
  WexoAndroidPlugin::OpenWebPage(link);
}

}  // namespace WexoSDK
