#pragma once
// Small value functions the payloads need.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "wexosdk/custom_data.h"
#include "wexosdk/datamodels/json_serializer.h"
#include "wexosdk/system_language.h"

namespace WexoSDK {

class Utilities {
 public:
  /// Milliseconds from 1970-01-01 00:00 UTC to now, fractions dropped.
  static int64_t Timestamp();

  /// Upper-case two-letter code of the language ("EN" for Unknown); a value outside the
  /// enumeration throws std::invalid_argument naming "lang".
  static std::string GetISOCODE(SystemLanguage lang);

  /// The language of a system locale such as "de", "pt_BR.UTF-8" or "zh-TW" (case ignored);
  /// Unknown for empty, "C", "POSIX" and unlisted languages.
  static SystemLanguage SystemLanguageFromLocale(std::string_view locale);

  /// "cellular" through a carrier data network, "wifi" through a local area network,
  /// otherwise "notReachable".
  static std::string ConnectionType();
  /// True when the network is reachable at all.
  static bool IsConnected();

  /// The custom-data JSON of a bag: {"key": "value",...} in insertion order, every value as a
  /// JSON string in invariant form, nothing escaped, absent values left out; {} when empty.
  static std::string BuildCustomJson(const CustomData& customData);
  /// The text form BuildCustomJson writes for one value (floats 7 and doubles 15 significant
  /// digits in general format, "True"/"False", a char as itself); empty for an absent value.
  static std::string ValueText(const CustomData::Value& value);

  /// HMAC-SHA256 of data keyed with secretKey, as 64 lower-case hex digits.
  static std::string SignString(std::string_view data, std::string_view secretKey);

  /// value rounded to the given number of decimals (0..15), midpoints to the even neighbour.
  static double RoundToEven(double value, int decimals);

  // ---- files in the persistent data folder (plain names only) ----

  /// Replaces the file with text atomically; false, with an engine error line, on failure
  /// (the old file then stays whole).
  static bool SaveToFile(const std::string& filename, const std::string& text);
  /// The whole file; absent when it does not exist or cannot be read (then logged).
  static std::optional<std::string> ReadFromFile(const std::string& filename);
  /// True when the file exists.
  static bool IsFileExists(const std::string& filename);

  /// Removes temporary files that an interrupted save of `filename` left behind.
  static void RemoveStaleTempFiles(const std::string& filename);

  /// Reads the file as a T. No file: obj absent, false. Read or parse error: the file is moved
  /// aside (kept for inspection, so the error is met once), the custom event
  /// "json_convert_error" with "error" = the message is sent, obj absent, false. Otherwise
  /// true, with obj the record, or absent when the text held nothing (e.g. empty file).
  template <class T>
  static bool TryJsonConvertByFileName(const std::string& fileName, std::optional<T>& obj) {
    obj.reset();
    if (!IsFileExists(fileName)) return false;
    const std::optional<std::string> text = ReadFromFile(fileName);
    if (!text) {
      ReportUnreadableFile(fileName, "could not read " + fileName);
      return false;
    }
    auto parsed = DataModels::JsonSerializer::Parse<T>(*text);
    if (parsed.status == DataModels::ParseStatus::Error) {
      ReportUnreadableFile(fileName, parsed.error);
      return false;
    }
    obj = std::move(parsed.value);
    return true;
  }

 private:
  static void ReportUnreadableFile(const std::string& fileName, const std::string& message);
};

}  // namespace WexoSDK
