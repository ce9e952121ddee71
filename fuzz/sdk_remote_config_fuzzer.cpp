// The SDK's cached remote configuration ("WEXO_REMOTE_DATA"): the input is the file, read at
// start-up, published, and asked for values of every type.

#include "fuzz/sdk_support.h"
#include "wexosdk/datamodels/init_response.h"
#include "wexosdk/wexo_base.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzing::SdkWorld w;
  w.Put(WexoSDK::WexoBase::WEXO_REMOTE_DATA_STR, fuzzing::Text(data, size));
  WexoSDK::RemoteConfigs::TryGetLocalRemoteContainer();
  WexoSDK::RemoteConfigs::SetRemoteConfigsFromLocal();
  if (const auto& configs = WexoSDK::RemoteConfigs::remoteConfigData) {
    for (const auto& entry : *configs) {
      (void)WexoSDK::RemoteConfigs::Get<bool>(entry.key);
      (void)WexoSDK::RemoteConfigs::Get<int32_t>(entry.key);
      (void)WexoSDK::RemoteConfigs::Get<int64_t>(entry.key);
      (void)WexoSDK::RemoteConfigs::Get<float>(entry.key);
      (void)WexoSDK::RemoteConfigs::Get<double>(entry.key);
      (void)WexoSDK::RemoteConfigs::Get<std::string>(entry.key);
    }
  }
  w.Clear();
  return 0;
}
