#pragma once
// Writing and parsing of the SDK's records by field name.

#include <optional>
#include <string>
#include <string_view>

#include "wexosdk/detail/json_fields.h"

namespace WexoSDK::DataModels {

/// How a parse ended: a record, nothing (empty text or JSON null), or an error.
enum class ParseStatus { Ok, Empty, Error };

template <class T>
struct ParseResult {
  ParseStatus status = ParseStatus::Empty;
  std::optional<T> value;  ///< set only when status is Ok
  std::string error;       ///< the parser's message when status is Error
};

class JsonSerializer {
 public:
  using Json = detail::Json;

  /// The record as a JSON object whose keys follow the record's field order.
  template <class T>
  static Json ToJson(const T& record) {
    return detail::WriteValue(record);
  }

  /// The record as compact JSON text; invalid UTF-8 in texts is replaced, never thrown.
  template <class T>
  static std::string Serialize(const T& record) {
    return Dump(ToJson(record));
  }

  /// Compact text of any JSON value, with the same UTF-8 policy as Serialize.
  static std::string Dump(const Json& j);

  /// Fills `record` from an object leniently (unknown keys ignored, missing or wrong-typed
  /// values keep the record's current values). False, record untouched, when j is no object.
  template <class T>
  static bool FromJson(const Json& j, T& record) {
    return detail::ReadValue(j, record);
  }

  /// Deepest nesting of arrays and objects that Parse accepts; deeper text is an Error before
  /// any value is built (copying or destroying a very deep value would exhaust the stack).
  static constexpr int kMaxDepth = 64;

  /// Parses text into a fresh T. Empty or all-blank text and "null" give Empty; malformed JSON,
  /// nesting deeper than kMaxDepth or a top-level value that is not an object gives Error with
  /// the message. Never throws. This and ParseStrict are the SDK's entry points for outside
  /// text (replies, stored files, bridge messages) and are safe on any input.
  template <class T>
  static ParseResult<T> Parse(std::string_view text) {
    ParseResult<T> result;
    std::optional<Json> j = ParseText(text, result.status, result.error);
    if (!j) return result;
    T record{};
    FromJson(*j, record);
    result.value = std::move(record);
    return result;
  }

  /// Parse for the service's replies: a present field whose value has the wrong type (a number
  /// for a text, a text for a list, ...) makes the whole text an Error naming the field.
  template <class T>
  static ParseResult<T> ParseStrict(std::string_view text) {
    ParseResult<T> result;
    std::optional<Json> j = ParseText(text, result.status, result.error);
    if (!j) return result;
    const std::string mistyped = detail::FirstMistypedField<T>(*j, "");
    if (!mistyped.empty()) {
      result.status = ParseStatus::Error;
      result.error = "field " + mistyped + " has the wrong type";
      return result;
    }
    T record{};
    FromJson(*j, record);
    result.value = std::move(record);
    return result;
  }

  /// Parse reduced to the record; absent on Empty and on Error.
  template <class T>
  static std::optional<T> TryParse(std::string_view text) {
    return Parse<T>(text).value;
  }

 private:
  /// The parsed object; otherwise absent with status Empty or Error (and the message).
  static std::optional<Json> ParseText(std::string_view text, ParseStatus& status, std::string& error);
};

}  // namespace WexoSDK::DataModels
