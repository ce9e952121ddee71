#pragma once
// How the network layer and the request queue reach the rest of the SDK: the SDK component,
// the device bridge, the remote configuration and the offline dialog. The SDK component
// installs these when it starts; an empty link behaves as if that piece were absent.
// No compatibility promise.

#include <cstdint>
#include <functional>
#include <string>

#include "wexosdk/custom_data.h"
#include "wexosdk/datamodels/init_response.h"
#include "wexosdk/wexo_request.h"

namespace WexoSDK::detail {

struct SdkLinks {
  /// The start-up sequence has finished. Absent: false.
  std::function<bool()> isInit;
  /// Queued posts wait for the network and show the offline dialog. Absent: false.
  std::function<bool()> isNetworkCheckActive;
  /// Starts WexoNetwork::Post for the request as a routine on the SDK component. Absent: the
  /// request is logged as lost.
  std::function<void(WexoRequest)> sendProcessQueue;
  /// Sends a custom event. Absent: an EVENT payload is built and queued directly.
  std::function<void(const std::string& type, const CustomData& data)> sendCustomEvent;
  /// The device bridge's post. Absent: nobody takes the request.
  std::function<void(const std::string& url, const std::string& body, const std::string& gameID,
                     const std::string& auth, int32_t tryCount, int64_t lastTryTS)>
      wexoPost;
  /// Writes the init response to the remote-configuration cache. Absent: nothing.
  std::function<void(const DataModels::InitResponse&)> storeRemoteContainer;
  /// Publishes the init response's configuration. Absent: nothing.
  std::function<void(const DataModels::InitResponse&)> publishRemoteConfigs;
  /// Shows the network-offline dialog. Absent: nothing.
  std::function<void()> showOfflineDialog;
};

/// The installed links (one set per process).
SdkLinks& Links();

bool LinkedIsInit();
bool LinkedNetworkCheckActive();
void LinkedSendProcessQueue(WexoRequest request);
void LinkedSendCustomEvent(const std::string& type, const CustomData& data);

}  // namespace WexoSDK::detail
