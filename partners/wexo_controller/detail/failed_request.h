#pragma once
// The failure reply of a post: the request as the SDK's request JSON. No compatibility promise.

#include <cstdint>
#include <string>

namespace partners::wexo_controller::detail {

/// What "WexoPost" was given.
struct PostCall {
  std::string url, body, appId, signature;
  int32_t tryCount = 0;
  int64_t lastTryTS = 0;
};

/// The SDK's request kind (its number) for an address, by the path it ends with (query and
/// fragment ignored); 8, the kind without an address, when no path matches.
int32_t RequestTypeOfUrl(const std::string& url);

/// The "user_id" text of a JSON object body; "" when the body is no object or has none.
std::string UserIdOfBody(const std::string& body);

/// {"url","data","tryCount","lastTryTS","userId","requestType"} in that order. The user id and
/// kind are recovered from the body and the address: the SDK drops a resent request without a
/// user id and readdresses a saved one by its kind.
std::string FailedRequestJson(const PostCall& call);

/// FailedRequestJson with "status" added last: the reply for a post the service refused.
std::string RejectedRequestJson(const PostCall& call, long status);

/// True for a status that says the request itself is bad and will never be taken (4xx except
/// 408 Request Timeout, 425 Too Early and 429 Too Many Requests, which say "later").
bool IsPermanentRejection(long status);

}  // namespace partners::wexo_controller::detail
