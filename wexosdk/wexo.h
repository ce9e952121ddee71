#pragma once
// The SDK's component: the start-up sequence (user request, optional consent dialog, init and
// open requests), sessions on focus changes, the per-frame queue pass and frame-rate sampling,
// the device bridge's messages, and the static event API through which the game reports.
//
// One instance lives on the scene object named "Wexo" (the bridge addresses its messages by
// that name) and survives scene loads; a second instance destroys its own object.
//
// [SECTION] authored fields and callbacks
// [SECTION] instance, state and start-up
// [SECTION] event API
// [SECTION] device bridge and dialog messages
// [SECTION] start-up steps

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/net/http_client.h"
#include "engine/routine/routine.h"
#include "wexosdk/custom_data.h"
#include "wexosdk/datamodels/init_response.h"
#include "wexosdk/datamodels/user_response.h"
#include "wexosdk/idfa_utilities.h"
#include "wexosdk/level_event.h"
#include "wexosdk/wexo_request.h"

namespace engine {
class GameObject;
class Template;
class Transform;
}  // namespace engine

namespace WexoSDK {

class Wexo : public engine::Component {
 public:
  /// Name of the SDK's scene object; the device bridge sends its messages there.
  static constexpr const char* OBJECT_NAME = "Wexo";

  // [SECTION] authored fields and callbacks

  /// When false, the component starts the SDK itself on its first frame.
  bool initManually = false;
  /// Whether the consent dialog may be shown during start-up.
  bool isEnableCompliancePrompt = false;
  /// Whether the SDK logger prints.
  bool isLogModeActive = true;
  /// Whether start-up and queued posts wait for the network and show the offline dialog.
  bool isNetworkCheckActive = false;
  /// The user confirmed the consent dialog.
  bool isComplianceAccepted = false;

  /// Raised by the bridge's alert message.
  engine::Event<> OnShowAlertCallBack;
  /// Raised when the bridge reports the advertising-consent status.
  engine::Event<IDFAStatus> OnSetConsentStatus;
  /// Raised once, at the end of the start-up sequence.
  engine::Event<> OnInitialized;

  // [SECTION] instance, state and start-up

  /// Start-up state of this run: Init has run / the sequence has finished (successfully or
  /// not). Only Init and the start-up sequence set them.
  static inline bool isInitStarted = false;
  static inline bool isInit = false;

  /// The SDK component: the known one, else the first found in the loaded scenes (then kept);
  /// nullptr when there is none.
  static Wexo* Instance();
  static bool IsInitStarted() { return isInitStarted; }
  static bool IsInit() { return isInit; }

  /// Starts the SDK once per run; with an empty application id it logs "(Wexo) APP ID empty"
  /// and the SDK never starts in this run.
  void Init();
  /// Warns "Wexo SDK isn't init!" while the SDK is starting; false, with the error "Wexo
  /// Prefab Missing!", only when there is no SDK component.
  static bool CheckInit();

  // [SECTION] event API (each does nothing when CheckInit fails; payloads built before the
  // start-up responses carry no user id and are dropped when their turn comes)

  /// A level progression report: the guard and PROGRESSION payload, then frame-rate
  /// monitoring. None and Pause throw std::out_of_range.
  static void SendProgressionData(LevelEvent eventType, const std::optional<CustomData>& customData = std::nullopt);
  /// The same after storing customProgressionLevel (the level number as text) as the player level.
  static void SendProgressionData(LevelEvent eventType, const std::string& customProgressionLevel,
                                  const std::optional<CustomData>& customData);
  /// An EVENT whose custom_data is the bag's custom-data JSON ("" without a bag).
  static void SendCustomEvent(const std::string& type, const std::optional<CustomData>& customData);
  /// An EVENT whose custom_data is jsonData as given.
  static void SendCustomEvent(const std::string& type, const std::string& jsonData);
  /// A TRANSACTION of an in-game amount.
  static void SendTransactionEvent(const std::string& type, int64_t amount, int64_t final_amount,
                                   const std::string& source);

  // [SECTION] device bridge and dialog messages

  /// Dispatches the bridge's messages by method name: SuccessResponse, FailedRequest,
  /// OnConsentPopUpCallBack, SetConsentStatus, ShowAlertCallBack, UserCallbackAction.
  bool OnMessage(std::string_view method, const std::string& argument) override;

  /// The bridge posted a queued request: the passes may post again.
  void SuccessResponse(const std::string& jsonResponse);
  /// The bridge could not post a request (given as JSON): it waits in the failed list.
  void FailedRequest(const std::string& jsonResponse);
  /// A consent dialog button: "tos" and "pp" open their page and show the dialog again; any
  /// other text (the confirm button sends "ok") accepts.
  void OnConsentPopUpCallBack(const std::string& callbackNumber);
  /// The platform's advertising-consent status, written into every later payload.
  void SetConsentStatus(const std::string& status);
  /// Raises OnShowAlertCallBack.
  void ShowAlertCallBack();
  /// The offline dialog's retry ("RETRY_CONNECTION"): shows the dialog again while the network
  /// is still unreachable. Other texts are ignored.
  void UserCallbackAction(const std::string& userAction);

  /// Engine log hook: each distinct error or exception text is reported once per player level
  /// as a MONITORING "error" or "exception"; other kinds are ignored.
  void HandleLog(const std::string& logString, const std::string& stackTrace, engine::LogType kind);

  // [SECTION] start-up steps

  /// The start-up routine (see Init).
  engine::Routine InitAsync();
  /// Posts the USER payload.
  void UserRequest();
  /// Posts the INIT payload with is_first_open from the user response.
  void InitRequest(const DataModels::UserResponse& userResponse);
  /// Posts the OPEN payload; isOpenRequestProcessing is set until it is answered.
  void OpenRequest(const DataModels::InitResponse& initResponse, const DataModels::UserResponse& userResponse);
  /// Hands one queued request to the bridge, as a routine on this component.
  void SendProcessQueue(WexoRequest wexoRequest);
  /// Closes the current session (fresh idfa and build number, end time and duration) and queues it.
  void SendSessionData();
  /// Retries what failed of the start-up requests (user, then init, then open) in the
  /// background with growing delays (2 s doubling to 64 s), so that a service that was away at
  /// launch still gets this run's traffic. Ends once the open request has succeeded.
  engine::Routine RecoverStartup();
  /// The client of the direct posts, with their whole-time limit (WexoBase::PostTimeoutMs).
  engine::net::HttpClient& DirectClient();

  /// False without a user response or when its compliance header is empty or "null".
  static bool IsComplianceRequired(const std::optional<DataModels::UserResponse>& userResponse);
  /// Instantiates a UI template as a child of parent; nullptr (logged) when it cannot be built.
  static engine::GameObject* WexoInstantiate(const engine::Template& tmpl, engine::Transform* parent);

  /// Forgets every static state of the SDK in this process (start-up flags, queues, responses,
  /// session, configuration, progression clock, bridge, mediation subscription); the stored
  /// preferences and files stay. For a fresh start of the SDK, such as between tests.
  static void ResetSdk();

  void Fields(engine::FieldArchive& a) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnDestroy() override;

 private:
  /// Runs the consent dialog (when required), the consent callbacks and the init request; the
  /// part of the start-up between a successful user request and the open request.
  engine::Routine AfterUserResponse();
  std::shared_ptr<engine::net::HttpClient> _directClient;
  static inline engine::Ref<Wexo> _instance;
  /// A second SDK component: it only waits for its object to go.
  bool _duplicate = false;
  /// HandleLog is building a report; a log line from inside it is not reported again.
  bool _handlingLog = false;
};

}  // namespace WexoSDK
