#include "wexosdk/wexo_network.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/http_system.h"
#include "wexosdk/datamodels/json_serializer.h"
#include "wexosdk/detail/sdk_links.h"
#include "wexosdk/utilities.h"
#include "wexosdk/wexo_base.h"
#include "wexosdk/wexo_logger.h"

namespace WexoSDK {

namespace {

// The wait objects below are named locals on purpose: g++ 12 destroys a lambda-holding
// temporary of a co_await expression twice.

using engine::net::HttpRequest;
using engine::net::HttpResult;

std::shared_ptr<HttpRequest> StartPost(const WexoRequest& request) {
  // Header order is part of the protocol: content type, signature, application id.
  std::vector<engine::net::HttpHeader> headers = {
      {"Content-Type", "application/json"},
      {"x-authorization", Utilities::SignString(request.data, WexoBase::AppSecret())},
      {"x-app-id", WexoBase::AppID()},
  };
  return engine::net::HttpSystem::Get().Client().Post(request.url, request.data, std::move(headers));
}

/// What differs between the USER and INIT requests.
template <class Response>
struct StartupRequest {
  const char* successLine;
  bool* done;
  bool* success;
  std::optional<Response>* stored;
  void (*print)(const Response&);
};

template <class Response>
engine::Routine PostAndKeepResponse(WexoRequest request, StartupRequest<Response> how) {
  std::shared_ptr<HttpRequest> web;
  WexoNetwork::SendWebRequest(request, web);
  engine::WaitUntil finished([web] { return web->IsDone(); });
  co_await finished;

  WexoLogger::Log(std::string("Request Result ") + engine::net::ToString(web->Result()));
  WexoLogger::Log("Request Code " + std::to_string(web->Status()));
  if (web->Result() != HttpResult::Success) {
    WexoLogger::Log(web->Error());
  } else if (web->Status() == 200) {
    auto parsed = DataModels::JsonSerializer::Parse<Response>(web->Body());
    if (parsed.status == DataModels::ParseStatus::Error) {
      *how.done = true;
      co_return;
    }
    if (parsed.status == DataModels::ParseStatus::Ok) {
      *how.stored = std::move(parsed.value);
      WexoLogger::Log("(Wexo Raw) " + web->Body());
      WexoLogger::Log(how.successLine);
      how.print(**how.stored);
      *how.success = true;
    }
  } else {
    WexoLogger::Log(std::to_string(web->Status()));
  }
  *how.done = true;
  WexoLogger::Log("Init Request Complete");
}

}  // namespace

std::shared_ptr<HttpRequest> WexoNetwork::SendWebRequest(const WexoRequest& wexoRequest,
                                                         std::shared_ptr<HttpRequest>& request) {
  WexoLogger::Log("(Wexo) Request Data: " + wexoRequest.data);
  request = StartPost(wexoRequest);
  return request;
}

engine::Routine WexoNetwork::PostWithUserResponse(DataModels::BaseData baseData) {
  return PostAndKeepResponse<DataModels::UserResponse>(
      WexoRequest(WexoRequest::RequestType::USER, baseData),
      {"User Request Success", &isUserRequestDone, &isUserRequestSuccess, &WexoBase::_UserResponse,
       &WexoLogger::PrintUserResponse});
}

engine::Routine WexoNetwork::PostWithInitResponse(DataModels::InitData initData) {
  return PostAndKeepResponse<DataModels::InitResponse>(
      WexoRequest(WexoRequest::RequestType::INIT, initData),
      {"Init Request Success", &isInitRequestDone, &isInitRequestSuccess, &WexoBase::_InitResponse,
       &WexoLogger::PrintInitResponse});
}

engine::Routine WexoNetwork::DirectPost(WexoRequest wexoRequest) {
  isOpenRequestProcessing = true;
  wexoRequest.tryCount += 1;
  wexoRequest.lastTryTS = Utilities::Timestamp();
  WexoLogger::Log("OPEN Request: " + wexoRequest.data);
  const std::shared_ptr<HttpRequest> web = StartPost(wexoRequest);
  engine::WaitUntil finished([web] { return web->IsDone(); });
  co_await finished;

  WexoLogger::Log(engine::net::ToString(web->Result()));
  WexoLogger::Log(std::to_string(web->Status()));
  isOpenRequestSuccess = web->Result() == HttpResult::Success;
  WexoLogger::Log("(Wexo) Open Status Code: " + std::to_string(web->Status()));
  isOpenRequestProcessing = false;
  co_await engine::NextFrame();
}

engine::Routine WexoNetwork::Post(WexoRequest wexoRequest) {
  const int64_t now = Utilities::Timestamp();
  WexoLogger::Log(std::to_string(wexoRequest.tryCount) + " - " + std::to_string(now - wexoRequest.lastTryTS) +
                  " -> " + wexoRequest.url);
  wexoRequest.tryCount += 1;
  wexoRequest.lastTryTS = now;
  if (wexoRequest.userId.empty()) {
    WexoLogger::Log("Request without user id dropped -> " + wexoRequest.url);
    co_return;
  }
  if (detail::LinkedNetworkCheckActive()) {
    if (!Utilities::IsConnected()) ShowNetworkOfflineDialog();
    while (!Utilities::IsConnected()) co_await engine::NextFrame();
  }
  if (const auto& wexoPost = detail::Links().wexoPost) {
    wexoPost(wexoRequest.url, wexoRequest.data, WexoBase::AppID(),
             Utilities::SignString(wexoRequest.data, WexoBase::AppSecret()), wexoRequest.tryCount,
             wexoRequest.lastTryTS);
  } else {
    WexoLogger::Log("No device bridge: request lost -> " + wexoRequest.url);
  }
  co_await engine::NextFrame();
}

void WexoNetwork::SetupOpenResponse(const DataModels::InitResponse& initResponse,
                                    const DataModels::UserResponse& userResponse) {
  WexoBase::CurrentSession().SetResponseData(initResponse, userResponse);
  if (const auto& store = detail::Links().storeRemoteContainer) store(initResponse);
  if (const auto& publish = detail::Links().publishRemoteConfigs) publish(initResponse);
}

void WexoNetwork::ShowNetworkOfflineDialog() {
  if (const auto& show = detail::Links().showOfflineDialog) show();
}

void WexoNetwork::Reset() {
  isUserRequestDone = false;
  isUserRequestSuccess = false;
  isInitRequestDone = false;
  isInitRequestSuccess = false;
  isOpenRequestProcessing = false;
  isOpenRequestSuccess = false;
}

}  // namespace WexoSDK
