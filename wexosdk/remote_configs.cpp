/*
 * Holds one published list of key and value texts and converts an entry to a type at each read. A
 * cached response waits in RemoteContainer, unseen by readers, until SetRemoteConfigsFromLocal
 * copies its list to remoteConfigData; SetRemoteConfigs publishes a fresh response to the same
 * place. Both raise the event after that step, so subscribers can read at once.
 */
#include "wexosdk/remote_configs.h"

#include <exception>

#include "wexosdk/detail/invariant_text.h"
#include "wexosdk/detail/platform.h"
#include "wexosdk/utilities.h"
#include "wexosdk/wexo_base.h"
#include "wexosdk/wexo_logger.h"

namespace WexoSDK {

namespace {

using DataModels::RemoteConfigData;

// Shared last step of the parsing overloads. On failure out keeps its value and the warning quotes
// the text. The warning function comes as a pointer because WarnConversion is private and this
// helper is no member.
template <class T>
bool Store(const std::optional<T>& parsed, T& out, const RemoteConfigData& entry, const char* typeName,
           void (*warn)(const RemoteConfigData&, const std::string&)) {
  if (!parsed) {
    warn(entry, "\"" + entry.value + "\" is not a valid " + typeName);
    return false;
  }
  out = *parsed;
  return true;
}

}  // namespace

void RemoteConfigs::TryGetLocalRemoteContainer() {
  try {
    // Done before the existence check, so leftovers are cleared even when there is no cache file.
    Utilities::RemoveStaleTempFiles(WexoBase::WEXO_REMOTE_DATA_STR);
    if (!Utilities::IsFileExists(WexoBase::WEXO_REMOTE_DATA_STR)) return;
    Utilities::TryJsonConvertByFileName(WexoBase::WEXO_REMOTE_DATA_STR, RemoteContainer);
  } catch (const std::exception& e) {
    // Drops anything a failed read left behind, so that a later publish does not take it for a
    // cached response.
    RemoteContainer.reset();
    detail::platform::LogError(std::string("(Wexo) Remote configuration cache: ") + e.what());
  }
}

void RemoteConfigs::TrySetLocalRemoteContainer(const DataModels::InitResponse& resp) {
  Utilities::SaveToFile(WexoBase::WEXO_REMOTE_DATA_STR, DataModels::JsonSerializer::Serialize(resp));
}

void RemoteConfigs::SetRemoteConfigs(const DataModels::InitResponse& resp) {
  remoteConfigData = resp.configs;
  OnRemoteConfigLoaded.Invoke();
}

void RemoteConfigs::SetRemoteConfigsFromLocal() {
  // Without a cached response, a list published earlier stays in place.
  if (RemoteContainer) remoteConfigData = RemoteContainer->configs;
  WexoLogger::Log("Remote configuration from the cache: " +
                  std::to_string(RemoteContainer ? RemoteContainer->configs.size() : 0) + " entries");
  OnRemoteConfigLoaded.Invoke();
}

// The pointer leads into the published list, so it is valid only until the next publish or Reset;
// use it at once and do not keep it.
const RemoteConfigData* RemoteConfigs::Find(const std::string& key) {
  if (!remoteConfigData) return nullptr;
  for (const RemoteConfigData& entry : *remoteConfigData)
    if (entry.key == key) return &entry;  // the first one wins; later duplicates are never seen
  return nullptr;
}

void RemoteConfigs::LogJsonEntry(const RemoteConfigData& entry) { detail::platform::LogInfo(entry.value); }

void RemoteConfigs::WarnConversion(const RemoteConfigData& entry, const std::string& message) {
  detail::platform::LogWarning("(Wexo) Remote config " + entry.key + ": " + message);
}

bool RemoteConfigs::ConvertInto(const RemoteConfigData& entry, bool& out) {
  return Store(detail::ParseBoolean(entry.value), out, entry, "Boolean", &WarnConversion);
}
// The text "abc" fails to parse, is logged as no valid Int32, and Get then returns 0.
bool RemoteConfigs::ConvertInto(const RemoteConfigData& entry, int32_t& out) {
  return Store(detail::ParseInt32(entry.value), out, entry, "Int32", &WarnConversion);
}
bool RemoteConfigs::ConvertInto(const RemoteConfigData& entry, int64_t& out) {
  return Store(detail::ParseInt64(entry.value), out, entry, "Int64", &WarnConversion);
}
bool RemoteConfigs::ConvertInto(const RemoteConfigData& entry, float& out) {
  return Store(detail::ParseFloat(entry.value), out, entry, "Single", &WarnConversion);
}
bool RemoteConfigs::ConvertInto(const RemoteConfigData& entry, double& out) {
  return Store(detail::ParseDouble(entry.value), out, entry, "Double", &WarnConversion);
}
// Text needs no parsing, so this overload cannot fail and logs no warning.
bool RemoteConfigs::ConvertInto(const RemoteConfigData& entry, std::string& out) {
  out = entry.value;
  return true;
}

// Subscribers are dropped too and must be added again before the next publish.
void RemoteConfigs::Reset() {
  remoteConfigData.reset();
  RemoteContainer.reset();
  OnRemoteConfigLoaded.Clear();
}

}  // namespace WexoSDK
