#pragma once
// The game's remote configuration: published from the init response (or, when start-up could
// not reach the service, from the response cached by an earlier run) and read by key.

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/event.h"
#include "wexosdk/datamodels/init_response.h"
#include "wexosdk/datamodels/json_serializer.h"

namespace WexoSDK {

class RemoteConfigs {
 public:
  /// The published configuration; absent until something is published.
  static inline std::optional<std::vector<DataModels::RemoteConfigData>> remoteConfigData;
  /// The init response read from the cache file at start-up; absent without a readable cache.
  static inline std::optional<DataModels::InitResponse> RemoteContainer;
  /// Raised whenever a configuration is published, also when the cache turned out empty.
  static inline engine::Event<> OnRemoteConfigLoaded;

  /// Reads the cache file "WEXO_REMOTE_DATA" into RemoteContainer, if it exists. An unreadable
  /// file sends the "json_convert_error" event and leaves RemoteContainer absent.
  static void TryGetLocalRemoteContainer();
  /// Writes resp's JSON to the cache file (a failed write is logged; the old file stays whole).
  static void TrySetLocalRemoteContainer(const DataModels::InitResponse& resp);
  /// Publishes resp's configs and raises OnRemoteConfigLoaded.
  static void SetRemoteConfigs(const DataModels::InitResponse& resp);
  /// Publishes the cached configs when there are any; raises OnRemoteConfigLoaded in any case.
  static void SetRemoteConfigsFromLocal();

  /// The first entry for `key` (exact case) converted to T (bool, int32_t, int64_t, float,
  /// double or std::string) in the invariant form: booleans "true"/"false" in any case,
  /// numbers with "." as decimal point. The zero value of T when nothing is published, no entry
  /// matches or the text does not convert (that last case also logs a warning).
  template <class T>
  static T Get(const std::string& key) {
    const DataModels::RemoteConfigData* entry = Find(key);
    return entry ? Convert<T>(*entry) : T{};
  }

  /// Like Get, but defaultValue when nothing is published or no entry matches; a matching entry
  /// that does not convert still gives the zero value of T.
  template <class T>
  static T GetWithDefaultValue(const std::string& key, T defaultValue) {
    const DataModels::RemoteConfigData* entry = Find(key);
    return entry ? Convert<T>(*entry) : defaultValue;
  }

  /// A JSON-valued entry parsed into the record T. No configuration or no entry: jsonClass
  /// absent, false. A matching entry: its text is logged and parsed; true, with jsonClass the
  /// record, or absent (and a warning) when the text is not a JSON object.
  template <class T>
  static bool Get(const std::string& key, std::optional<T>& jsonClass) {
    jsonClass.reset();
    const DataModels::RemoteConfigData* entry = Find(key);
    if (!entry) return false;
    LogJsonEntry(*entry);
    auto parsed = DataModels::JsonSerializer::Parse<T>(entry->value);
    if (parsed.status == DataModels::ParseStatus::Error) WarnConversion(*entry, parsed.error);
    jsonClass = std::move(parsed.value);
    return true;
  }

  /// Nothing published, no cache read, no subscribers: for a fresh start of the SDK (tests).
  static void Reset();

 private:
  static const DataModels::RemoteConfigData* Find(const std::string& key);
  static void LogJsonEntry(const DataModels::RemoteConfigData& entry);
  static void WarnConversion(const DataModels::RemoteConfigData& entry, const std::string& message);

  static bool ConvertInto(const DataModels::RemoteConfigData& entry, bool& out);
  static bool ConvertInto(const DataModels::RemoteConfigData& entry, int32_t& out);
  static bool ConvertInto(const DataModels::RemoteConfigData& entry, int64_t& out);
  static bool ConvertInto(const DataModels::RemoteConfigData& entry, float& out);
  static bool ConvertInto(const DataModels::RemoteConfigData& entry, double& out);
  static bool ConvertInto(const DataModels::RemoteConfigData& entry, std::string& out);

  template <class T>
  static T Convert(const DataModels::RemoteConfigData& entry) {
    T value{};
    if (!ConvertInto(entry, value)) return T{};
    return value;
  }
};

}  // namespace WexoSDK
