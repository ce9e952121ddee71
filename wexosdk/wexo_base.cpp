/*
 * Holds the SDK's static state and turns calls of the event API into records for the request
 * queue. The application id, the secret and the base address are resolved on first use through
 * fallback chains and then kept until Reset. The order and session counters live in the
 * preferences store, and the order counter also holds a reserved block in memory. The payload
 * methods share one path: fill a record, wrap it in a WexoRequest and hand it to
 * RequestQueueSystem. Progression events first pass a guard that depends on the last event kept by
 * ProgressionTracker.
 */
#include "wexosdk/wexo_base.h"

#include <charconv>
#include <limits>

#include <cstdlib>
#include <stdexcept>

#include "wexosdk/datamodels/event_data.h"
#include "wexosdk/datamodels/monitoring_data.h"
#include "wexosdk/datamodels/progression_data.h"
#include "wexosdk/datamodels/revenue_data.h"
#include "wexosdk/datamodels/transaction_data.h"
#include "wexosdk/detail/platform.h"
#include "wexosdk/monitoring_system.h"
#include "wexosdk/progression_tracker.h"
#include "wexosdk/request_queue_system.h"
#include "wexosdk/utilities.h"
#include "wexosdk/wexo.h"
#include "wexosdk/wexo_android_plugin.h"
#include "wexosdk/wexo_logger.h"
#include "wexosdk/wexo_request.h"

namespace WexoSDK {

namespace {

constexpr const char* kOrderKey = "WEXO_ORDER";
constexpr const char* kSessionNumberKey = "WEXO_SESSION_NUM";

// Text made only of blanks gives an empty string, which AppSecret then treats like a missing
// secret file.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

std::string WithoutTrailingSlashes(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

// The counters are 32-bit preferences; past that range they continue, as decimal text, under
// the key with ".wide" appended, so they only grow and never overflow.
std::string WideKey(const char* key) { return std::string(key) + ".wide"; }

// The wide text wins only if it parses to its very end and is larger than the plain value. With
// 2147483647 under the plain key and "2147483700" under the wide one the result is 2147483700; a
// wide text such as "12x" leaves the plain value standing.
int64_t ReadCounter(const char* key, int32_t firstValue) {
  int64_t value = detail::platform::GetInt(key, firstValue);
  const std::string wideKey = WideKey(key);
  if (detail::platform::HasKey(wideKey)) {
    const std::string text = detail::platform::GetString(wideKey, "");
    int64_t wide = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), wide);
    if (ec == std::errc() && end == text.data() + text.size() && wide > value) value = wide;
  }
  return value;
}

void WriteCounter(const char* key, int64_t value) {
  if (value <= std::numeric_limits<int32_t>::max()) {
    detail::platform::SetInt(key, static_cast<int32_t>(value));
    // A reserved mark past the 32-bit range may have gone to the wide key; the exact value
    // replaces it there too, or the next run would read the mark and skip to it.
    const std::string wideKey = WideKey(key);
    if (detail::platform::HasKey(wideKey)) detail::platform::SetString(wideKey, std::to_string(value));
  } else {
    // The plain key is pinned at 2147483647, so the first wide value, 2147483648, is already
    // larger and ReadCounter picks it.
    detail::platform::SetInt(key, std::numeric_limits<int32_t>::max());
    detail::platform::SetString(WideKey(key), std::to_string(value));
  }
}

// The comparison subtracts from the limit instead of adding to the value, so the check itself
// cannot overflow. It needs a step that is not negative; the callers pass 1 or the reserve.
int64_t SaturatingAdd(int64_t value, int64_t step) {
  return value <= std::numeric_limits<int64_t>::max() - step ? value + step : std::numeric_limits<int64_t>::max();
}

using RequestType = WexoRequest::RequestType;

// Only warns: the caller carries on, so a payload sent during startup is still built and queued.
void WarnIfNotInit() {
  if (!Wexo::IsInit()) detail::platform::LogWarning("Wexo SDK isn't init!");
}

std::string CustomJsonOrEmpty(const std::optional<CustomData>& bag) {
  return bag ? Utilities::BuildCustomJson(*bag) : std::string();
}

void Queue(RequestType type, const DataModels::BaseData& record) {
  RequestQueueSystem::AddToQueue(WexoRequest(type, record));
}

[[noreturn]] void ThrowUnsupportedEvent(LevelEvent eventType) {
  throw std::out_of_range("eventType: " + ToString(eventType) + " is not a progression event");
}

}  // namespace

void WexoBase::LoadSettings() {
  const auto settings = detail::platform::LoadSettingsAsset();
  if (!settings) return;
  // Only empty fields are filled, so an id given through SetAppID survives a load that BaseUrl set
  // off.
  if (_appID.empty()) _appID = settings->AppID;
  if (_baseUrl.empty()) _baseUrl = WithoutTrailingSlashes(settings->BaseUrl);
}

const std::string& WexoBase::AppID() {
  // An empty id is not remembered as an answer: each call tries the settings again until one turns
  // up.
  if (_appID.empty()) LoadSettings();
  return _appID;
}

void WexoBase::SetAppID(std::string value) { _appID = std::move(value); }

long WexoBase::PostTimeoutMs() {
  double seconds = DEFAULT_POST_TIMEOUT_SECONDS;
  // Worked out anew on each call, with the later source replacing the earlier: default, then
  // asset, then environment.
  if (const auto settings = detail::platform::LoadSettingsAsset(); settings && settings->PostTimeoutSeconds > 0)
    seconds = settings->PostTimeoutSeconds;
  if (const char* fromEnvironment = std::getenv(POST_TIMEOUT_ENV); fromEnvironment && *fromEnvironment) {
    char* end = nullptr;
    const double parsed = std::strtod(fromEnvironment, &end);
    // The whole text must be a number strictly between 0 and 86400. "2.5" gives 2500 ms, while
    // "30s", "0" and "nan" leave the asset's or default value in place.
    if (end && *end == '\0' && parsed > 0 && parsed < 86400) seconds = parsed;
  }
  return static_cast<long>(seconds * 1000.0);
}

const std::string& WexoBase::AppSecret() {
  // The first resolved value is kept, so a later change of the environment variable or the file
  // has no effect until Reset, or until SetAppSecret stores an empty text.
  if (!_appSecret.empty()) return _appSecret;
  if (const char* fromEnvironment = std::getenv(APP_SECRET_ENV); fromEnvironment && *fromEnvironment)
    _appSecret = fromEnvironment;
  if (_appSecret.empty())
    if (auto fromFile = detail::platform::ReadDataFile(APP_SECRET_FILE)) _appSecret = Trimmed(*fromFile);
  if (_appSecret.empty()) _appSecret = DEVELOPMENT_APP_SECRET;
  return _appSecret;
}

void WexoBase::SetAppSecret(std::string value) { _appSecret = std::move(value); }

const std::string& WexoBase::BaseUrl() {
  // The override is kept apart from _baseUrl, so clearing it brings back the asset's address or
  // the default without disturbing what was cached.
  if (!_baseUrlOverride.empty()) return _baseUrlOverride;
  if (_baseUrl.empty()) LoadSettings();
  if (_baseUrl.empty()) _baseUrl = DEFAULT_BASE_URL;
  return _baseUrl;
}

void WexoBase::SetBaseUrl(std::string url) { _baseUrlOverride = WithoutTrailingSlashes(std::move(url)); }

// The reserved mark is committed before a number below it is handed out: whatever a killed run
// sent, the next run starts at or above the mark. One store write per ORDER_RESERVE payloads
// instead of one per payload.
int64_t WexoBase::Consume(HeldCounter& counter, const char* key, int32_t firstValue, int64_t reserve) {
  const uint64_t store = detail::platform::PreferencesSerial();
  // A changed serial means the held numbers belong to another store, so they are read again.
  // Serial 0 means nothing can be held, and then every call reads again. Setting next and reserved
  // to the same value forces the reservation below.
  if (counter.store != store || store == 0) {
    counter.store = store;
    counter.next = counter.reserved = ReadCounter(key, firstValue);
  }
  // On a fresh install the first Order call finds next and reserved at 1, writes 65 and returns 1.
  // Calls 2 to 64 write nothing; the 65th finds next at 65 and writes 129 before returning 65. If
  // the run is killed after number 3, the next run starts at 65.
  if (counter.next >= counter.reserved) {
    counter.reserved = SaturatingAdd(counter.next, reserve);
    WriteCounter(key, counter.reserved);
  }
  const int64_t value = counter.next;
  counter.next = SaturatingAdd(counter.next, 1);
  return value;
}

int64_t WexoBase::Order() { return Consume(_order, kOrderKey, 1, ORDER_RESERVE); }

int64_t WexoBase::SessionNumber() {
  // Rare (once per focus gain): written through, nothing held.
  HeldCounter once{};
  // The temporary counter has serial 0, so the store is read on each call. With a reserve of 1 the
  // write holds exactly the following number: a fresh install returns 0 and stores 1.
  return Consume(once, kSessionNumberKey, 0, 1);
}

void WexoBase::SaveCounters() {
  // Numbers held for another store must not overwrite the counter of the current one, and with
  // serial 0 there is nothing to save.
  if (_order.store == 0 || _order.store != detail::platform::PreferencesSerial()) return;
  if (_order.next < _order.reserved) {
    // After 1, 2 and 3 were handed out the store holds 65; this puts 4 there. Lowering reserved to
    // 4 as well makes the next Order call reserve again, up to 68, before it returns 4.
    WriteCounter(kOrderKey, _order.next);
    _order.reserved = _order.next;
  }
}

// The reference points into _currentSession, so it must not be used after Reset has emptied it.
DataModels::SessionData& WexoBase::CurrentSession() {
  if (!_currentSession) _currentSession = DataModels::SessionData::CreateSessionData();
  return *_currentSession;
}

void WexoBase::SetCurrentSession(DataModels::SessionData session) { _currentSession = std::move(session); }

// ---- payloads ----

void WexoBase::Event(const std::string& type, const std::optional<CustomData>& customData) {
  // The bag becomes a std::string here, which selects the overload below; passing the bag on would
  // call this same method again.
  Event(type, CustomJsonOrEmpty(customData));
}

void WexoBase::Event(const std::string& type, const std::string& jsonData) {
  WarnIfNotInit();
  DataModels::EventData event = DataModels::EventData::CreateEventData();
  event.type = type;
  event.custom_data = jsonData;
  Queue(RequestType::EVENT, event);
}

void WexoBase::Transaction(const std::string& type, int64_t amount, int64_t final_amount, const std::string& source) {
  Queue(RequestType::TRANSACTION, DataModels::TransactionData::CreateTransactionData(type, amount, final_amount, source));
}

void WexoBase::RevenueEvent(const std::string& type, const std::optional<CustomData>& revData,
                            const std::optional<CustomData>& customData) {
  RevenueEvent(type, revData, CustomJsonOrEmpty(customData));
}

void WexoBase::RevenueEvent(const std::string& type, const std::optional<CustomData>& revData,
                            const std::string& customData) {
  WarnIfNotInit();
  DataModels::RevenueData revenue = DataModels::RevenueData::CreateRevenueData();
  revenue.type = type;
  revenue.rev_data = CustomJsonOrEmpty(revData);
  revenue.custom_data = customData;
  Queue(RequestType::REVENUE, revenue);
}

void WexoBase::AdImpressionEvent(const std::optional<CustomData>& revData, const std::optional<CustomData>& customData) {
  RevenueEvent("ad_impression", revData, customData);
}

void WexoBase::AdImpressionEvent(const std::optional<CustomData>& revData, const std::string& customData) {
  RevenueEvent("ad_impression", revData, customData);
}

void WexoBase::MonitoringData(const std::string& type, const std::string& jsonData) {
  WarnIfNotInit();
  auto monitoring = DataModels::MonitoringData<std::string>::CreateMonitoringData();
  monitoring.type = type;
  monitoring.log_data = jsonData;
  Queue(RequestType::MONITORING, monitoring);
}

void WexoBase::MonitoringData(const std::string& type, const std::optional<CustomData>& customData) {
  MonitoringData(type, CustomJsonOrEmpty(customData));
}

void WexoBase::ShowConsentDialog(const ComplianceContent& complianceContent) {
  WarnIfNotInit();
  WexoAndroidPlugin::ShowConsentPopUp(complianceContent.header, complianceContent.content, complianceContent.tos_text,
                                      complianceContent.pp_text, complianceContent.ok_text);
}

// ---- progression and monitoring ----

void WexoBase::HandleProgressionData(LevelEvent eventType, const std::optional<CustomData>& customData) {
  using Tracker = ProgressionTracker;
  const LevelEvent last = Tracker::LastPostedProgressionEvent;
  const bool repeatedStart = eventType == LevelEvent::Start && last == LevelEvent::Start;
  const bool noStartSinceEnd =
      (last == LevelEvent::Fail || last == LevelEvent::Complete) && eventType != LevelEvent::Start;
  // After Start and Complete, a second Complete stops here because no Start came in between. A
  // first Fail of a run, with None as the last event, gets past this guard and is stopped by the
  // IsLevelPlaying check instead.
  if (repeatedStart || noStartSinceEnd) return;
  // Recorded even if nothing is queued below: a Complete without a level being played still blocks
  // further Fail and Complete events until a Start.
  Tracker::LastPostedProgressionEvent = eventType;

  if (eventType == LevelEvent::Start) {
    // Raised before the record reads it, so the start payload counts the attempt that is just
    // beginning.
    Tracker::IncrementLevelTryCount();
    Tracker::StartLevelDurationRecord();
    DataModels::ProgressionData progression = DataModels::ProgressionData::CreateProgressionData();
    progression.level_try_count = Tracker::CurrentLevelTryCount();
    progression.type = "start";
    progression.custom_data = CustomJsonOrEmpty(customData);
    WexoLogger::PrintProgressionData(progression);
    Queue(RequestType::PROGRESSION, progression);
    return;
  }

  if (!Tracker::IsLevelPlaying) return;
  // Rejected before a record is built and before the duration recording is touched, so an
  // unsupported event queues nothing and leaves the running level's timing alone.
  if (eventType != LevelEvent::Complete && eventType != LevelEvent::Fail) ThrowUnsupportedEvent(eventType);
  // Built before the level advances, so a completion reports the level that was completed.
  DataModels::ProgressionData progression = DataModels::ProgressionData::CreateProgressionData();
  // Read before IncrementPlayerLevel, so the count belongs to the level being ended.
  progression.level_try_count = Tracker::CurrentLevelTryCount();
  if (eventType == LevelEvent::Complete) {
    progression.type = "complete";
    Tracker::StopLevelDurationRecord();
    Tracker::IncrementPlayerLevel();
  } else {
    progression.type = "fail";
    Tracker::StopLevelDurationRecord();
  }
  // Both branches have stopped the recording by now. The duration is cleared once copied, so the
  // same time cannot be reported for a second level.
  progression.level_duration = Tracker::CurrentLevelDuration;
  Tracker::CurrentLevelDuration = 0.0;
  progression.custom_data = CustomJsonOrEmpty(customData);
  WexoLogger::PrintProgressionData(progression);
  Queue(RequestType::PROGRESSION, progression);
}

void WexoBase::HandleMonitoringData(LevelEvent eventType) {
  switch (eventType) {
    case LevelEvent::Start:
      MonitoringSystem::ResetSystem();
      MonitoringSystem::StartFPSCheckSystem();
      return;
    case LevelEvent::Fail:
    case LevelEvent::Complete:
    case LevelEvent::Pause:
      MonitoringSystem::ReportLowAverageFPSIfNeeded();
      return;
    // None leaves the switch and reaches the throw, as would a value outside the enumeration. The
    // other cases return, so a new event that needs no monitoring must get a returning case of its
    // own.
    case LevelEvent::None:
      break;
  }
  ThrowUnsupportedEvent(eventType);
}

void WexoBase::Reset() {
  // Must come before _order is cleared: SaveCounters needs the held serial and next number, and
  // without them the reserved mark would stay in the store and leave a gap.
  SaveCounters();
  _order = {};
  ConsentStatus = "NotDetermined";
  _InitResponse.reset();
  _UserResponse.reset();
  _currentSession.reset();
  _appID.clear();
  _appSecret.clear();
  _baseUrlOverride.clear();
  _baseUrl.clear();
}

}  // namespace WexoSDK
