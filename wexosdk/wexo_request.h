#pragma once
// One serialised payload on its way to the collection service.

#include <cstdint>
#include <string>

namespace WexoSDK {

namespace DataModels {
class BaseData;
}

class WexoRequest {
 public:
  /// Kind of payload; decides the address. Stored files hold the numbers, keep them.
  enum class RequestType : int32_t {
    USER = 0,
    INIT = 1,
    SESSION = 2,
    OPEN = 3,
    PROGRESSION = 4,
    EVENT = 5,
    MONITORING = 6,
    REVENUE = 7,
    TEST = 8,
    TRANSACTION = 9,
  };

  std::string url;
  std::string data;   ///< the payload's JSON, posted as the body
  int32_t tryCount = 0;
  int64_t lastTryTS = 0;  ///< ms since 1970-01-01 UTC of the last attempt; 0 before the first
  std::string userId;
  RequestType requestType = RequestType::USER;

  WexoRequest() = default;
  /// Serialises the payload now (later changes to it are not sent) and addresses it by kind.
  WexoRequest(RequestType requestType, const DataModels::BaseData& data);

  /// Base address + path of the kind; empty for TEST and for values outside the enumeration.
  static std::string GetRequestUrl(RequestType requestType);
  /// The kind's name ("EVENT"); the decimal number for values outside the enumeration.
  static std::string RequestTypeName(RequestType requestType);

  template <class Self, class V>
  static void Fields(Self& s, V& v) {
    v("url", s.url);
    v("data", s.data);
    v("tryCount", s.tryCount);
    v("lastTryTS", s.lastTryTS);
    v("userId", s.userId);
    v("requestType", s.requestType);
  }
};

}  // namespace WexoSDK
