// The SDK's saved request queue ("MIRSK_REQUEST_QUEUE"): the input is the file, read back the
// way a new session restores it, and saved again.

#include "fuzz/sdk_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzing::SdkWorld w;
  w.Put(WexoSDK::RequestQueueSystem::QUEUE_DATA_FILE, fuzzing::Text(data, size));
  WexoSDK::RequestQueueSystem::RebuildQueue();
  WexoSDK::RequestQueueSystem::SaveQueues();
  w.Clear();
  return 0;
}
