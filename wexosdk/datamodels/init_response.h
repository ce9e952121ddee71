#pragma once
#include <string>
#include <vector>

namespace WexoSDK::DataModels {

/// One remote configuration entry.
class RemoteConfigData {
 public:
  std::string key;
  std::string value;

  template <class Self, class V>
  static void Fields(Self& s, V& v) {
    v("key", s.key);
    v("value", s.value);
  }
};

/// Answer to the init request; also the content of the remote-configuration cache file.
class InitResponse {
 public:
  std::vector<RemoteConfigData> configs;
  std::string user_tag = "NO_TAG";
  std::string ab_test_id;
  bool update_ab = false;
  bool is_debug = false;

  template <class Self, class V>
  static void Fields(Self& s, V& v) {
    v("configs", s.configs);
    v("user_tag", s.user_tag);
    v("ab_test_id", s.ab_test_id);
    v("update_ab", s.update_ab);
    v("is_debug", s.is_debug);
  }
};

}  // namespace WexoSDK::DataModels
