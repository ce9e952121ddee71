#pragma once
// The SDK's static context: identifiers, counters, consent, the run's responses and session.

#include <cstdint>
#include <optional>
#include <string>

#include "wexosdk/custom_data.h"
#include "wexosdk/datamodels/init_response.h"
#include "wexosdk/datamodels/session_data.h"
#include "wexosdk/datamodels/user_response.h"
#include "wexosdk/level_event.h"

namespace WexoSDK {

class WexoBase {
 public:
  static inline const std::string wexoSdkVersion = "v0.1.3";
  static inline const std::string wexoApiVersion = "v2";
  /// File name of the remote-configuration cache.
  static inline const std::string WEXO_REMOTE_DATA_STR = "WEXO_REMOTE_DATA";

  /// Collection service used when neither the settings asset nor SetBaseUrl names one.
  static constexpr const char* DEFAULT_BASE_URL = "http://127.0.0.1:8787";
  /// Application secret of development builds, used when no secret is configured.
  static constexpr const char* DEVELOPMENT_APP_SECRET = "boltdrift-dev-secret";
  /// Environment variable that carries the application secret.
  static constexpr const char* APP_SECRET_ENV = "BOLTDRIFT_APP_SECRET";
  /// File in the persistent data folder that carries the application secret.
  static constexpr const char* APP_SECRET_FILE = "app-secret";

  /// Environment variable that limits a direct post's whole time, in seconds.
  static constexpr const char* POST_TIMEOUT_ENV = "BOLTDRIFT_POST_TIMEOUT_S";
  /// Time limit of a direct post when neither the variable nor the asset sets one.
  static constexpr double DEFAULT_POST_TIMEOUT_SECONDS = 30.0;

  /// Whole-time limit of a direct post (USER, INIT, OPEN) in ms: BOLTDRIFT_POST_TIMEOUT_S, else
  /// the asset's PostTimeoutSeconds, else 30 s. A post past it fails as a refused connection does.
  static long PostTimeoutMs();

  /// The application id; while empty it is loaded from the "WexoSettings" asset (stays empty
  /// when the asset is missing or has none).
  static const std::string& AppID();
  static void SetAppID(std::string value);

  /// The signing secret: BOLTDRIFT_APP_SECRET, else the data folder's "app-secret" file (blanks
  /// around it ignored), else the development secret. Never log it.
  static const std::string& AppSecret();
  static void SetAppSecret(std::string value);

  /// Scheme and host of the collection service, no trailing "/": SetBaseUrl's value, else the
  /// asset's BaseUrl, else DEFAULT_BASE_URL.
  static const std::string& BaseUrl();
  /// Overrides the base address for this run (trailing "/" dropped); empty text undoes it.
  static void SetBaseUrl(std::string url);

  /// Next payload order number (1 on a fresh install); every call consumes one. Counted in
  /// memory: the store holds a mark ORDER_RESERVE ahead, written before any number below it is
  /// handed out, so a killed run never repeats a number (it may skip up to ORDER_RESERVE - 1).
  static int64_t Order();
  /// Next session number (0 on a fresh install); every call consumes one, written through.
  static int64_t SessionNumber();
  /// Order numbers reserved in the store per write.
  static constexpr int64_t ORDER_RESERVE = 64;
  /// Writes the exact next order number in place of the reserved mark, so that a cleanly ended
  /// run leaves no gap. Safe to call at any time; the SDK calls it on focus loss and at its end.
  static void SaveCounters();

  /// Consent status written into every payload; replaced by the device bridge's report.
  static inline std::string ConsentStatus = "NotDetermined";

  /// The run's last parsed init and user responses; absent until they arrive.
  static inline std::optional<DataModels::InitResponse> _InitResponse;
  static inline std::optional<DataModels::UserResponse> _UserResponse;

  /// The current session; one is created (consuming a session number) when there is none.
  static DataModels::SessionData& CurrentSession();
  static void SetCurrentSession(DataModels::SessionData session);

  // ---- payloads of the event API: each builds its record in the current session and queues
  // it; all but Transaction first warn "Wexo SDK isn't init!" while the SDK is starting. ----

  /// EVENT of `type`; custom_data is the bag's custom-data JSON, "" without a bag.
  static void Event(const std::string& type, const std::optional<CustomData>& customData);
  /// EVENT of `type` with custom_data = jsonData as given.
  static void Event(const std::string& type, const std::string& jsonData);
  /// TRANSACTION of `type` with the two amounts and the source.
  static void Transaction(const std::string& type, int64_t amount, int64_t final_amount, const std::string& source);
  /// REVENUE of `type`; rev_data and custom_data are the bags' custom-data JSON ("" for an absent bag).
  static void RevenueEvent(const std::string& type, const std::optional<CustomData>& revData,
                           const std::optional<CustomData>& customData);
  /// REVENUE of `type` with custom_data = customData as given.
  static void RevenueEvent(const std::string& type, const std::optional<CustomData>& revData, const std::string& customData);
  /// RevenueEvent("ad_impression", revData, customData).
  static void AdImpressionEvent(const std::optional<CustomData>& revData, const std::optional<CustomData>& customData);
  static void AdImpressionEvent(const std::optional<CustomData>& revData, const std::string& customData);
  /// MONITORING of `type` with log_data = jsonData as given.
  static void MonitoringData(const std::string& type, const std::string& jsonData);
  /// MONITORING of `type`; log_data is the bag's custom-data JSON, "" without a bag.
  static void MonitoringData(const std::string& type, const std::optional<CustomData>& customData);
  /// Asks the device bridge to show the consent dialog (header, content and the three button texts).
  static void ShowConsentDialog(const ComplianceContent& complianceContent);

  /// The progression guard and its PROGRESSION payload: a Start while a level is playing, or
  /// anything but a Start after a Fail or Complete, is ignored; a Fail or Complete with no level
  /// playing only becomes the last event. None and Pause throw std::out_of_range naming
  /// "eventType" (after becoming the last event) and queue nothing.
  static void HandleProgressionData(LevelEvent eventType, const std::optional<CustomData>& customData);
  /// Frame-rate monitoring for the event: a Start resets and starts sampling; Fail, Complete and
  /// Pause report a low average if needed; None throws std::out_of_range naming "eventType".
  static void HandleMonitoringData(LevelEvent eventType);

  /// Forgets this run's state (consent, responses, session, cached settings); the persistent
  /// counters stay (saved first, as SaveCounters does). For a fresh start of the SDK, such as
  /// between tests.
  static void Reset();

 private:
  static void LoadSettings();

  /// A counter held in memory for one preferences store: `next` is handed out next, and the
  /// store already holds `reserved` (>= next), so no number below it can be handed out twice.
  struct HeldCounter {
    uint64_t store;  ///< the store's serial; 0: nothing held
    int64_t next;
    int64_t reserved;
  };
  static int64_t Consume(HeldCounter& counter, const char* key, int32_t firstValue, int64_t reserve);
  static inline HeldCounter _order{};

  static inline std::string _appID;
  static inline std::string _appSecret;
  static inline std::string _baseUrlOverride;
  static inline std::string _baseUrl;
  static inline std::optional<DataModels::SessionData> _currentSession;
};

}  // namespace WexoSDK
