/*
 * Sends signed requests by two routes: USER, INIT and OPEN go directly through an HTTP client,
 * while queued payloads go to the device controller. The direct routines wait for the reply and
 * leave the outcome in static flags; user and init responses are also stored in WexoBase. Post
 * works with RequestQueueSystem, which takes back requests that lack a user id or find no
 * controller. SetupOpenResponse needs both stored responses, so it belongs after the two startup
 * requests have succeeded.
 */
#include "wexosdk/wexo_network.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/net/http_system.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "wexosdk/datamodels/json_serializer.h"
#include "wexosdk/network_offline_prompt.h"
#include "wexosdk/remote_configs.h"
#include "wexosdk/request_queue_system.h"
#include "wexosdk/detail/platform.h"
#include "wexosdk/utilities.h"
#include "wexosdk/wexo.h"
#include "wexosdk/wexo_android_plugin.h"
#include "wexosdk/wexo_base.h"
#include "wexosdk/wexo_logger.h"

namespace WexoSDK {

namespace {

// The wait objects below are named locals on purpose: g++ 12 destroys a lambda-holding
// temporary of a co_await expression twice.

using engine::net::HttpRequest;
using engine::net::HttpResult;

// The signature covers exactly the bytes sent as the body, so the data must not be changed between
// signing and posting.
std::shared_ptr<HttpRequest> StartPost(const WexoRequest& request) {
  // Header order is part of the protocol: content type, signature, application id.
  std::vector<engine::net::HttpHeader> headers = {
      {"Content-Type", "application/json"},
      {"x-authorization", Utilities::SignString(request.data, WexoBase::AppSecret())},
      {"x-app-id", WexoBase::AppID()},
  };
  Wexo* sdk = Wexo::Instance();
  // Without an SDK instance the post still goes out, through the engine's shared client.
  engine::net::HttpClient& client = sdk ? sdk->DirectClient() : engine::net::HttpSystem::Get().Client();
  return client.Post(request.url, request.data, std::move(headers));
}

// A misconfigured id or secret must show: a refusal is a warning, with the status.
void WarnIfRefused(const char* kind, const HttpRequest& web) {
  // Statuses below 400 are not refusals; the callers log those outcomes themselves.
  if (web.Status() >= 400)
    detail::platform::LogWarning(std::string("(Wexo) The service refused the ") + kind + " request with status " +
                                 std::to_string(web.Status()) + ": " + WexoLogger::Excerpt(web.Body()));
}

bool Is2xx(long status) { return status >= 200 && status < 300; }

// A reply without its essential field is no answer: a user reply must name the user.
bool HasEssentials(const DataModels::UserResponse& user) { return !user.user_id.empty(); }
// The overload is picked by the response type in PostAndKeepResponse, so a new response type needs
// its own. An init reply has no field it must carry.
bool HasEssentials(const DataModels::InitResponse&) { return true; }

/// What differs between the USER and INIT requests.
template <class Response>
struct StartupRequest {
  const char* kind;
  const char* successLine;
  // Set once the request has ended, whatever the outcome, while success is set only for a stored
  // response. Both point to static flags, so they stay valid while the routine is suspended.
  bool* done;
  bool* success;
  std::optional<Response>* stored;
  void (*print)(const Response&);
};

// Request and description are taken by value because the routine outlives the call that creates
// it; references to the callers' temporaries would dangle after the first wait.
template <class Response>
engine::Routine PostAndKeepResponse(WexoRequest request, StartupRequest<Response> how) {
  std::shared_ptr<HttpRequest> web;
  WexoNetwork::SendWebRequest(request, web);
  engine::WaitUntil finished([web] { return web->IsDone(); });
  co_await finished;

  WexoLogger::Log(std::string("Request Result ") + engine::net::ToString(web->Result()));
  WexoLogger::Log("Request Code " + std::to_string(web->Status()));
  if (web->Result() != HttpResult::Success) {
    WarnIfRefused(how.kind, *web);
    WexoLogger::Log(web->Error());
  } else if (web->Status() == 200) {
    // A reply whose fields have the wrong types is a failed reply, not an empty record.
    auto parsed = DataModels::JsonSerializer::ParseStrict<Response>(web->Body());
    // A well-formed user reply without an id is turned into a failed parse here, so it takes the
    // warning path and is neither stored nor counted as a success.
    if (parsed.status == DataModels::ParseStatus::Ok && !HasEssentials(*parsed.value)) {
      parsed.status = DataModels::ParseStatus::Error;
      parsed.error = "the reply has no user id";
    }
    // This branch leaves early and so has to set done itself, or code waiting for that flag would
    // never go on. A parse status that is neither Error nor Ok passes both checks and ends as done
    // without success.
    if (parsed.status == DataModels::ParseStatus::Error) {
      detail::platform::LogWarning(std::string("(Wexo) Unusable ") + how.kind + " reply: " + parsed.error);
      *how.done = true;
      co_return;
    }
    if (parsed.status == DataModels::ParseStatus::Ok) {
      *how.stored = std::move(parsed.value);
      WexoLogger::Log("(Wexo Raw) " + WexoLogger::Excerpt(web->Body()));
      WexoLogger::Log(how.successLine);
      // Printed from the store because parsed.value has been moved from. Success is set after the
      // store is filled, so code that sees the flag can read the response.
      how.print(**how.stored);
      *how.success = true;
    }
  } else {
    // Only status 200 is parsed; a 204, for example, ends as done without success.
    WexoLogger::Log(std::to_string(web->Status()));
  }
  *how.done = true;
  WexoLogger::Log("Init Request Complete");
}

}  // namespace

// The out parameter and the result share ownership of the same request, so a caller may ignore the
// returned pointer.
std::shared_ptr<HttpRequest> WexoNetwork::SendWebRequest(const WexoRequest& wexoRequest,
                                                         std::shared_ptr<HttpRequest>& request) {
  WexoLogger::Log("(Wexo) Request Data: " + WexoLogger::Excerpt(wexoRequest.data));
  request = StartPost(wexoRequest);
  return request;
}

engine::Routine WexoNetwork::PostWithUserResponse(DataModels::BaseData baseData) {
  // This method is not a coroutine itself: the request is built at the moment of the call, and the
  // returned routine does the sending.
  return PostAndKeepResponse<DataModels::UserResponse>(
      WexoRequest(WexoRequest::RequestType::USER, baseData),
      {"user", "User Request Success", &isUserRequestDone, &isUserRequestSuccess, &WexoBase::_UserResponse,
       &WexoLogger::PrintUserResponse});
}

engine::Routine WexoNetwork::PostWithInitResponse(DataModels::InitData initData) {
  return PostAndKeepResponse<DataModels::InitResponse>(
      WexoRequest(WexoRequest::RequestType::INIT, initData),
      {"init", "Init Request Success", &isInitRequestDone, &isInitRequestSuccess, &WexoBase::_InitResponse,
       &WexoLogger::PrintInitResponse});
}

engine::Routine WexoNetwork::DirectPost(WexoRequest wexoRequest) {
  isOpenRequestProcessing = true;
  // Changes only the routine's own copy; the caller's request keeps its old count and time.
  wexoRequest.tryCount += 1;
  wexoRequest.lastTryTS = Utilities::Timestamp();
  WexoLogger::Log("OPEN Request: " + WexoLogger::Excerpt(wexoRequest.data));
  const std::shared_ptr<HttpRequest> web = StartPost(wexoRequest);
  engine::WaitUntil finished([web] { return web->IsDone(); });
  co_await finished;

  WexoLogger::Log(engine::net::ToString(web->Result()));
  WexoLogger::Log(std::to_string(web->Status()));
  // Only a 2xx reply means the service took it: a redirect that is not followed delivered nothing.
  isOpenRequestSuccess = web->Result() == HttpResult::Success && Is2xx(web->Status());
  WarnIfRefused("open", *web);
  WexoLogger::Log("(Wexo) Open Status Code: " + std::to_string(web->Status()));
  // Cleared only after isOpenRequestSuccess is set, so code that waits for processing to end reads
  // the final outcome.
  isOpenRequestProcessing = false;
  co_await engine::NextFrame();
}

engine::Routine WexoNetwork::Post(WexoRequest wexoRequest) {
  const int64_t now = Utilities::Timestamp();
  // Logged before the count and time are updated, so the line shows the earlier tries and the time
  // since the last one.
  WexoLogger::Log(std::to_string(wexoRequest.tryCount) + " - " + std::to_string(now - wexoRequest.lastTryTS) +
                  " -> " + wexoRequest.url);
  wexoRequest.tryCount += 1;
  wexoRequest.lastTryTS = now;
  if (wexoRequest.userId.empty()) {
    // Built before the user id was known: it waits for it instead of being dropped.
    RequestQueueSystem::AwaitUserId(wexoRequest);
    // Leaves before RecordAttempt, so waiting for a user id is not recorded as an attempt.
    co_return;
  }
  // Comes before the offline wait, which may last many frames, so the attempt is already recorded
  // with its new count and time.
  RequestQueueSystem::RecordAttempt(wexoRequest);
  if (const Wexo* sdk = Wexo::Instance(); sdk && sdk->isNetworkCheckActive) {
    // The dialog is asked for once, then the connection is polled each frame. With
    // isNetworkCheckActive off, the request goes on at once even without a connection.
    if (!Utilities::IsConnected()) ShowNetworkOfflineDialog();
    while (!Utilities::IsConnected()) co_await engine::NextFrame();
  }
  if (WexoAndroidPlugin::HasController()) {
    // Nothing is awaited here: the controller answers later through the SDK's scene object, so
    // this routine ends without knowing the result.
    WexoAndroidPlugin::WexoPost(wexoRequest.url, wexoRequest.data, WexoBase::AppID(),
                                Utilities::SignString(wexoRequest.data, WexoBase::AppSecret()), wexoRequest.tryCount,
                                wexoRequest.lastTryTS);
  } else {
    WexoLogger::Log("No device bridge: request kept for a retry -> " + wexoRequest.url);
    RequestQueueSystem::ReturnUnsent(wexoRequest);
  }
  co_await engine::NextFrame();
}

void WexoNetwork::SetupOpenResponse(const DataModels::InitResponse& initResponse,
                                    const DataModels::UserResponse& userResponse) {
  WexoBase::CurrentSession().SetResponseData(initResponse, userResponse);
  RemoteConfigs::TrySetLocalRemoteContainer(initResponse);
  RemoteConfigs::SetRemoteConfigs(initResponse);
}

void WexoNetwork::ShowNetworkOfflineDialog() {
  // An existing prompt is only shown again, which keeps repeated offline periods from piling up
  // copies.
  if (NetworkOfflinePrompt* prompt = _networkOfflinePrompt.Get()) {
    prompt->gameObject().SetActive(true);
    return;
  }
  const auto* dialog = engine::Resources::Load<engine::Template>(NetworkOfflinePrompt::TEMPLATE_NAME);
  if (!dialog) return;  // the loader has logged what is missing
  Wexo* sdk = Wexo::Instance();
  // With an SDK instance the copy is placed under its transform; otherwise it gets no parent.
  engine::GameObject* copy = Wexo::WexoInstantiate(*dialog, sdk ? &sdk->transform() : nullptr);
  if (!copy) return;
  _networkOfflinePrompt = copy->GetComponentInChildren<NetworkOfflinePrompt>(true);
  if (!_networkOfflinePrompt) {
    // Without its component the copy could never be found again: every call would add one.
    engine::Log::Error("(Wexo) The NetworkOfflinePrompt template has no NetworkOfflinePrompt component");
    engine::Destroy(*copy);
  }
}

// Call it when no routine is under way: one that is still waiting keeps writing to these same
// flags when its reply comes.
void WexoNetwork::Reset() {
  isUserRequestDone = false;
  isUserRequestSuccess = false;
  isInitRequestDone = false;
  isInitRequestSuccess = false;
  isOpenRequestProcessing = false;
  isOpenRequestSuccess = false;
  _networkOfflinePrompt.Reset();
}

}  // namespace WexoSDK
