#pragma once
// The SDK's static context: identifiers, counters, consent, the run's responses and session.

#include <cstdint>
#include <optional>
#include <string>

#include "wexosdk/datamodels/init_response.h"
#include "wexosdk/datamodels/session_data.h"
#include "wexosdk/datamodels/user_response.h"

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

  /// Next payload order number (1 on a fresh install); every call consumes one.
  static int64_t Order();
  /// Next session number (0 on a fresh install); every call consumes one.
  static int64_t SessionNumber();

  /// Consent status written into every payload; replaced by the device bridge's report.
  static inline std::string ConsentStatus = "NotDetermined";

  /// The run's last parsed init and user responses; absent until they arrive.
  static inline std::optional<DataModels::InitResponse> _InitResponse;
  static inline std::optional<DataModels::UserResponse> _UserResponse;

  /// The current session; one is created (consuming a session number) when there is none.
  static DataModels::SessionData& CurrentSession();
  static void SetCurrentSession(DataModels::SessionData session);

  /// Forgets this run's state (consent, responses, session, cached settings); the persistent
  /// counters stay. For a fresh start of the SDK, such as between tests.
  static void Reset();

 private:
  static void LoadSettings();

  static inline std::string _appID;
  static inline std::string _appSecret;
  static inline std::string _baseUrlOverride;
  static inline std::string _baseUrl;
  static inline std::optional<DataModels::SessionData> _currentSession;
};

}  // namespace WexoSDK
