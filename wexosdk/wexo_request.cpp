/*
 * Turns a payload into a self-contained request, with one table indexed by the numeric request
 * type supplying both its address and its printable name.
 */
#include "wexosdk/wexo_request.h"

#include <array>

#include "wexosdk/datamodels/base_data.h"
#include "wexosdk/wexo_base.h"

namespace WexoSDK {

namespace {

struct Kind {
  const char* name;
  const char* path;  // nullptr: the kind has no address
};

// Row position equals the enumerator's number, so OPEN = 3 must stay the fourth row; a reordered
// row would misaddress requests yet still compile.
constexpr std::array<Kind, 10> kKinds = {{
    {"USER", "/v2/user"},
    {"INIT", "/v2/open/init"},
    {"SESSION", "/v2/data/session"},
    {"OPEN", "/v2/open"},
    {"PROGRESSION", "/v2/data/progression"},
    {"EVENT", "/v2/data/event"},
    {"MONITORING", "/v2/data/monitoring"},
    {"REVENUE", "/v2/data/revenue"},
    {"TEST", nullptr},
    {"TRANSACTION", "/v2/data/transaction"},
}};

const Kind* FindKind(WexoRequest::RequestType type) {
  const auto index = static_cast<int32_t>(type);
  // Numbers outside the table, such as -1 or 10, give nullptr, which both callers check.
  if (index < 0 || index >= static_cast<int32_t>(kKinds.size())) return nullptr;
  return &kKinds[static_cast<size_t>(index)];
}

}  // namespace

WexoRequest::WexoRequest(RequestType type, const DataModels::BaseData& payload)
    : url(GetRequestUrl(type)), data(payload.ToJsonText()), userId(payload.user_id), requestType(type) {}

std::string WexoRequest::GetRequestUrl(RequestType type) {
  const Kind* kind = FindKind(type);
  // TEST has a row but a null path, which must not reach the string concatenation below.
  if (!kind || !kind->path) return {};
  return WexoBase::BaseUrl() + kind->path;
}

std::string WexoRequest::RequestTypeName(RequestType type) {
  const Kind* kind = FindKind(type);
  return kind ? kind->name : std::to_string(static_cast<int32_t>(type));
}

}  // namespace WexoSDK
