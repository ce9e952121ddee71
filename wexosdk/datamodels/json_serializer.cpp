/*
 * Turns JSON values into text and sorts incoming text into empty, error or object before a record
 * is filled from it. ParseText tests for blanks, scans the nesting and only then runs the parser,
 * whose exceptions become an Error status with their message.
 */
#include "wexosdk/datamodels/json_serializer.h"

namespace WexoSDK::DataModels {

std::string JsonSerializer::Dump(const Json& j) {
  // Log texts and caller-given values may carry broken UTF-8; replacing beats throwing mid-send.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<JsonSerializer::Json> JsonSerializer::ParseText(std::string_view text, ParseStatus& status,
                                                              std::string& error) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    status = ParseStatus::Empty;
    return std::nullopt;
  }
  if (detail::NestsDeeperThan(text, kMaxDepth)) {
    status = ParseStatus::Error;
    error = "JSON nested deeper than " + std::to_string(kMaxDepth) + " levels";
    return std::nullopt;
  }
  try {
    Json j = Json::parse(text.begin(), text.end());
    // Null counts as no record, like blank text, so it is tested before the object check, which
    // would report it as an error.
    if (j.is_null()) {
      status = ParseStatus::Empty;
      return std::nullopt;
    }
    if (!j.is_object()) {
      status = ParseStatus::Error;
      error = std::string("expected a JSON object, got ") + j.type_name();
      return std::nullopt;
    }
    status = ParseStatus::Ok;
    return j;
  } catch (const nlohmann::json::exception& e) {
    status = ParseStatus::Error;
    error = e.what();
    return std::nullopt;
  }
}

}  // namespace WexoSDK::DataModels

namespace WexoSDK::detail {

bool NestsDeeperThan(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;  // the escaped character cannot end the string
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With limit 64, the 64th open bracket passes and the 65th ends the scan.
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      // A stray closer can take depth below zero; Json::parse reports that syntax error later.
      --depth;
    }
  }
  return false;
}

}  // namespace WexoSDK::detail
