#pragma once
#include <vector>

#include "wexosdk/wexo_request.h"

namespace WexoSDK::DataModels {

/// Content of the pending-request file: the requests in list order.
class QueueData {
 public:
  std::vector<WexoRequest> queue;

  template <class Self, class V>
  static void Fields(Self& s, V& v) {
    v("queue", s.queue);
  }
};

}  // namespace WexoSDK::DataModels
