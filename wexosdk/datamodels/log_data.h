#pragma once
#include <string>

namespace WexoSDK::DataModels {

/// Body of an error or exception report.
class LogData {
 public:
  std::string log_string;
  std::string stack_trace;

  template <class Self, class V>
  static void Fields(Self& s, V& v) {
    v("log_string", s.log_string);
    v("stack_trace", s.stack_trace);
  }
};

}  // namespace WexoSDK::DataModels
