#pragma once
#include <string>

/// Texts of the consent dialog and the pages behind its two links.
class ComplianceContent {
 public:
  std::string header;
  std::string content;
  std::string tos_text;
  std::string pp_text;
  std::string tos_url;
  std::string pp_url;
  std::string ok_text;

  template <class Self, class V>
  static void Fields(Self& s, V& v) {
    v("header", s.header);
    v("content", s.content);
    v("tos_text", s.tos_text);
    v("pp_text", s.pp_text);
    v("tos_url", s.tos_url);
    v("pp_url", s.pp_url);
    v("ok_text", s.ok_text);
  }
};

namespace WexoSDK::DataModels {

/// Answer to the user request.
class UserResponse {
 public:
  std::string user_id;
  ComplianceContent compliance_content;
  std::string country_code;
  bool is_first_open = false;

  template <class Self, class V>
  static void Fields(Self& s, V& v) {
    v("user_id", s.user_id);
    v("compliance_content", s.compliance_content);
    v("country_code", s.country_code);
    v("is_first_open", s.is_first_open);
  }
};

}  // namespace WexoSDK::DataModels
