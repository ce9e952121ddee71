// The device bridge's failure reply (the failed request as JSON): the input is the reply, handed
// to the SDK as the bridge hands it, then the queue is saved and restored.

#include "fuzz/sdk_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzing::SdkWorld w;
  WexoSDK::RequestQueueSystem::HandleFailedRequest(std::string(fuzzing::Text(data, size)));
  WexoSDK::RequestQueueSystem::SaveQueues();
  WexoSDK::RequestQueueSystem::RebuildQueue();
  w.Clear();
  return 0;
}
