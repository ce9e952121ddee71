/*
 * Each Linked function tests one slot of the shared link set before calling it, since calling an
 * empty std::function throws std::bad_function_call.
 */
#include "wexosdk/detail/sdk_links.h"

#include "wexosdk/datamodels/event_data.h"
#include "wexosdk/detail/platform.h"
#include "wexosdk/request_queue_system.h"
#include "wexosdk/utilities.h"

namespace WexoSDK::detail {

SdkLinks& Links() {
  static SdkLinks links;
  return links;
}

bool LinkedIsInit() { return Links().isInit && Links().isInit(); }

bool LinkedNetworkCheckActive() { return Links().isNetworkCheckActive && Links().isNetworkCheckActive(); }

void LinkedSendProcessQueue(WexoRequest request) {
  if (Links().sendProcessQueue) {
    // The request is moved away here, so this path must return before the error text below reads
    // requestType.
    Links().sendProcessQueue(std::move(request));
    return;
  }
  platform::LogError("(Wexo) No SDK component to post " + WexoRequest::RequestTypeName(request.requestType) +
                     " request; it is lost");
}

void LinkedSendCustomEvent(const std::string& type, const CustomData& data) {
  if (Links().sendCustomEvent) {
    Links().sendCustomEvent(type, data);
    return;
  }
  // Unlike a post, which is given up with an error, an event without a link still reaches the
  // request queue, its data turned to JSON first.
  DataModels::EventData event = DataModels::EventData::CreateEventData();
  event.type = type;
  event.custom_data = Utilities::BuildCustomJson(data);
  RequestQueueSystem::AddToQueue(WexoRequest(WexoRequest::RequestType::EVENT, event));
}

}  // namespace WexoSDK::detail
