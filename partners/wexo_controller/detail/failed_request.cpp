/*
 * Turns a post and its outcome into JSON replies and decides which refusals are final.
 * RequestObject gathers the fields, deriving the user id from the body and the kind from the
 * address; FailedRequestJson writes them as they are and RejectedRequestJson adds the status. No
 * state is kept between calls.
 */
#include "partners/wexo_controller/detail/failed_request.h"

#include <array>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace partners::wexo_controller::detail {

namespace {

// The collection service's paths by request kind number; 8 has no address.
constexpr std::array<std::pair<int32_t, std::string_view>, 9> kPaths = {{
    {0, "/v2/user"},
    {1, "/v2/open/init"},
    {2, "/v2/data/session"},
    {3, "/v2/open"},
    {4, "/v2/data/progression"},
    {5, "/v2/data/event"},
    {6, "/v2/data/monitoring"},
    {7, "/v2/data/revenue"},
    {9, "/v2/data/transaction"},
}};
constexpr int32_t kNoAddressKind = 8;

// The result points into url and is empty when no path follows the host: "h/v2/open?x=1" gives
// "/v2/open", while "h?x=/v2/open" gives nothing.
std::string_view PathOf(std::string_view url) {
  const size_t scheme = url.find("://");
  const size_t hostStart = scheme == std::string_view::npos ? 0 : scheme + 3;
  // The host ends at the first of "/?#"; only a "/" there starts a path.
  const size_t pathStart = url.find_first_of("/?#", hostStart);
  if (pathStart == std::string_view::npos || url[pathStart] != '/') return {};
  std::string_view path = url.substr(pathStart);
  return path.substr(0, path.find_first_of("?#"));
}

}  // namespace

int32_t RequestTypeOfUrl(const std::string& url) {
  const std::string_view path = PathOf(url);
  // Table order does not matter, as no listed path is the end of another: "/v2/open/init" does not
  // end with "/v2/open".
  for (const auto& [kind, suffix] : kPaths)
    if (path.ends_with(suffix)) return kind;
  return kNoAddressKind;
}

std::string UserIdOfBody(const std::string& body) {
  // Invalid JSON gives a discarded value here, which is no object, so it too yields "" rather than
  // an exception.
  const nlohmann::json parsed = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object()) return {};
  const auto it = parsed.find("user_id");
  return it != parsed.end() && it->is_string() ? it->get<std::string>() : std::string();
}

namespace {

nlohmann::ordered_json RequestObject(const PostCall& call) {
  // ordered_json keeps insertion order, where plain json would sort the keys; the assignments
  // below therefore fix the order in the reply.
  nlohmann::ordered_json request;
  request["url"] = call.url;
  request["data"] = call.body;
  request["tryCount"] = call.tryCount;
  request["lastTryTS"] = call.lastTryTS;
  request["userId"] = UserIdOfBody(call.body);
  request["requestType"] = RequestTypeOfUrl(call.url);
  return request;
}

std::string Dump(const nlohmann::ordered_json& request) {
  // Replace keeps a body with broken UTF-8 sendable instead of throwing mid-reply.
  return request.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

std::string FailedRequestJson(const PostCall& call) { return Dump(RequestObject(call)); }

std::string RejectedRequestJson(const PostCall& call, long status) {
  nlohmann::ordered_json request = RequestObject(call);
  request["status"] = status;
  return Dump(request);
}

bool IsPermanentRejection(long status) {
  // So 400 and 404 are final, while 429, 503 and 0 are not.
  return status >= 400 && status < 500 && status != 408 && status != 425 && status != 429;
}

}  // namespace partners::wexo_controller::detail
