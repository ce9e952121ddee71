// The collection service's reply to the USER request: the input is the reply body, parsed as
// the SDK parses a 200 answer, logged, and written back.

#include "fuzz/harness_support.h"
#include "wexosdk/datamodels/json_serializer.h"
#include "wexosdk/datamodels/user_response.h"
#include "wexosdk/wexo_logger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (fuzzing::Quiet(), true);
  (void)quiet;
  auto parsed = WexoSDK::DataModels::JsonSerializer::Parse<WexoSDK::DataModels::UserResponse>(fuzzing::Text(data, size));
  if (parsed.value) {
    WexoLogger::PrintUserResponse(*parsed.value);
    (void)WexoSDK::DataModels::JsonSerializer::Serialize(*parsed.value);
  }
  return 0;
}
