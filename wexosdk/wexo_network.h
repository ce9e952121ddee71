#pragma once
// Moves payloads to the collection service: the three start-up requests directly over HTTP,
// every other request through the device bridge.

#include <memory>

#include "engine/core/object.h"
#include "engine/net/http_client.h"
#include "engine/routine/routine.h"
#include "wexosdk/datamodels/base_data.h"
#include "wexosdk/datamodels/init_data.h"
#include "wexosdk/datamodels/init_response.h"
#include "wexosdk/datamodels/user_response.h"
#include "wexosdk/wexo_request.h"

namespace WexoSDK {

class NetworkOfflinePrompt;

class WexoNetwork {
 public:
  // Start-up state of this run; only the routines below set these.
  static inline bool isUserRequestDone = false;
  static inline bool isUserRequestSuccess = false;
  static inline bool isInitRequestDone = false;
  static inline bool isInitRequestSuccess = false;
  static inline bool isOpenRequestProcessing = false;
  static inline bool isOpenRequestSuccess = false;
  /// The offline dialog, once created.
  static inline engine::Ref<NetworkOfflinePrompt> _networkOfflinePrompt;

  /// Starts the direct POST of the request (JSON body, signature and app id headers), logs
  /// the body, stores the client request in `request` and returns it for the caller to wait on.
  static std::shared_ptr<engine::net::HttpRequest> SendWebRequest(const WexoRequest& wexoRequest,
                                                                std::shared_ptr<engine::net::HttpRequest>& request);

  /// Routine: the USER request; keeps a parsed 200 answer as WexoBase::_UserResponse and
  /// always ends with isUserRequestDone set.
  static engine::Routine PostWithUserResponse(DataModels::BaseData baseData);
  /// Routine: the INIT request; keeps a parsed 200 answer as WexoBase::_InitResponse and
  /// always ends with isInitRequestDone set.
  static engine::Routine PostWithInitResponse(DataModels::InitData initData);
  /// Routine: the OPEN request; isOpenRequestSuccess tells whether queued traffic may flow.
  static engine::Routine DirectPost(WexoRequest wexoRequest);
  /// Routine: hands one queued request to the device bridge; one without a user id is dropped.
  static engine::Routine Post(WexoRequest wexoRequest);

  /// Applies the start-up responses: the current session's response fields, then the
  /// remote-configuration cache and its publication.
  static void SetupOpenResponse(const DataModels::InitResponse& initResponse,
                                const DataModels::UserResponse& userResponse);
  /// Shows the network-offline dialog: the existing one again, else a copy of the
  /// "NetworkOfflinePrompt" template under the SDK's scene object.
  static void ShowNetworkOfflineDialog();

  /// Clears the start-up state, for a fresh start of the SDK (tests).
  static void Reset();
};

}  // namespace WexoSDK
