/*
 * Runs the SDK as one scene component whose work is spread over engine callbacks, routines and
 * bridge messages. Start, or a manual Init, launches InitAsync, which takes the user, init and
 * open requests in that order, polling flags in WexoNetwork between them, and falls back to local
 * configuration when the user or init request fails. Focus changes close or open a session and
 * switch the queue passes off and on. The static event methods hand the game's reports to WexoBase
 * after CheckInit, and OnMessage turns the bridge's texts into calls on the queue, the consent
 * flag or the dialogs.
 */
#include "wexosdk/wexo.h"

#include <algorithm>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/field_archive.h"
#include "engine/core/game_object.h"
#include "engine/net/http_system.h"
#include "engine/scene/template.h"
#include "wexosdk/ad_configs.h"
#include "wexosdk/datamodels/base_data.h"
#include "wexosdk/datamodels/init_data.h"
#include "wexosdk/datamodels/json_serializer.h"
#include "wexosdk/datamodels/log_data.h"
#include "wexosdk/datamodels/open_data.h"
#include "wexosdk/datamodels/session_data.h"
#include "wexosdk/detail/platform.h"
#include "wexosdk/monitoring_system.h"
#include "wexosdk/progression_tracker.h"
#include "wexosdk/remote_configs.h"
#include "wexosdk/request_queue_system.h"
#include "wexosdk/utilities.h"
#include "wexosdk/wexo_android_plugin.h"
#include "wexosdk/wexo_base.h"
#include "wexosdk/wexo_logger.h"
#include "wexosdk/wexo_mediation_handler.h"
#include "wexosdk/wexo_network.h"

namespace WexoSDK {

// [SECTION] component lifecycle

void Wexo::Fields(engine::FieldArchive& a) {
  // The strings are the archive's keys for the authored fields, so changing one cuts existing data
  // off from its field. isComplianceAccepted is not listed, as it is state of the run and not an
  // authored setting.
  Component::Fields(a);
  a("initManually", initManually);
  a("isEnableCompliancePrompt", isEnableCompliancePrompt);
  a("isLogModeActive", isLogModeActive);
  a("isNetworkCheckActive", isNetworkCheckActive);
}

// Settles _duplicate before the other callbacks test it. When two components load together and the
// first to wake finds the second, the first gives way; the second then skips it because of its
// mark and stays, so the two cannot remove each other.
void Wexo::Awake() {
  for (Wexo* other : engine::FindObjectsOfType<Wexo>()) {
    if (other != this && !other->_duplicate && other->IsAlive()) {
      _duplicate = true;
      engine::Destroy(gameObject());
      return;
    }
  }
  _instance = this;
  if (gameObject().Name() != OBJECT_NAME) {
    detail::platform::LogWarning("(Wexo) The SDK object '" + gameObject().Name() +
                                 "' is renamed to Wexo: the device bridge sends its messages to that name");
    gameObject().SetName(OBJECT_NAME);
  }
  engine::DontDestroyOnLoad(gameObject());
}

void Wexo::OnEnable() {
  // Keeps a duplicate that still waits for its destruction from subscribing, which would have one
  // log line handled by two components.
  if (_duplicate) return;
  engine::Log::MessageReceived().Add(this, &Wexo::HandleLog);
}

void Wexo::OnDisable() { engine::Log::MessageReceived().Remove(this, &Wexo::HandleLog); }

void Wexo::Start() {
  if (!_duplicate && !initManually) Init();
}

void Wexo::Update() {
  if (!_duplicate) MonitoringSystem::RecordFPS();
}

void Wexo::LateUpdate() {
  if (!_duplicate) RequestQueueSystem::ProcessQueues(false);
}

void Wexo::OnDestroy() {
  // The last word of a run: whatever is unconfirmed (including posts cut off by quitting)
  // is in the file for the next one.
  if (!_duplicate) {
    RequestQueueSystem::SaveQueues();
    WexoBase::SaveCounters();
  }
}

void Wexo::OnApplicationFocus(bool hasFocus) {
  if (_duplicate) return;
  // The state flags are set before anything is queued or posted, so the forced pass below already
  // sees whether the application is in the background or quitting. Without a running engine,
  // quitting is false and the queues are saved here.
  RequestQueueSystem::inBackground = !hasFocus;
  if (!hasFocus) {
    const engine::Engine* running = engine::Engine::TryCurrent();
    RequestQueueSystem::quitting = running && running->QuitRequested();
    RequestQueueSystem::processQueues = false;
    ProgressionTracker::HandlePausedTime();
    // A session that ends before start-up has finished is not reported.
    if (isInit) {
      // The session is queued first so that the forced pass can post it and, if it stays
      // unconfirmed, the save that follows can write it to the file.
      SendSessionData();
      RequestQueueSystem::ForceProcessQueue();
    }
    // When quitting, the write at destruction comes within the grace and sees the replies of
    // the last posts; writing a large queue twice would only lengthen the quit.
    if (!RequestQueueSystem::quitting) RequestQueueSystem::SaveQueues();
    WexoBase::SaveCounters();
    return;
  }
  WexoLogger::Log("Focus Gained");
  WexoBase::SetCurrentSession(DataModels::SessionData::CreateSessionData());
  // Counterpart of HandlePausedTime above: the time away is added, and the level marked as playing
  // again, only if Pause was the last progression event posted. After another event the level
  // clock is left alone.
  if (ProgressionTracker::LastPostedProgressionEvent == LevelEvent::Pause) {
    ProgressionTracker::AddPausedDuration();
    ProgressionTracker::IsLevelPlaying = true;
  }
  // Rebuilt before processQueues goes up again, so that the next LateUpdate pass works on the
  // rebuilt queue.
  RequestQueueSystem::RebuildQueue();
  RequestQueueSystem::processQueues = true;
}

// [SECTION] instance, state and start-up

Wexo* Wexo::Instance() {
  // A kept reference that no longer resolves falls through to the scan, which passes over
  // duplicates and dying components, so one that is about to go is not handed out.
  if (Wexo* known = _instance.Get()) return known;
  for (Wexo* candidate : engine::FindObjectsOfType<Wexo>()) {
    if (!candidate->_duplicate && candidate->IsAlive()) {
      _instance = candidate;
      return candidate;
    }
  }
  return nullptr;
}

void Wexo::Init() {
  // The flag goes up before the id is tested, so a call with an empty id uses up the run's one
  // start: a later call returns here even if the id has been filled in since. ResetSdk lowers the
  // flag.
  if (isInitStarted) return;
  isInitStarted = true;
  if (WexoBase::AppID().empty()) {
    detail::platform::LogError("(Wexo) APP ID empty");
    return;
  }
  StartRoutine(InitAsync());
}

bool Wexo::CheckInit() {
  if (!isInit) detail::platform::LogWarning("Wexo SDK isn't init!");
  if (!Instance()) {
    detail::platform::LogError("Wexo Prefab Missing!");
    return false;
  }
  return true;
}

// Each co_await gives control back to the engine until its condition holds, so the game keeps
// running during start-up. Failed requests do not end the routine: once the waits are over it
// still raises isInit and OnInitialized, and leaves the retries to RecoverStartup.
engine::Routine Wexo::InitAsync() {
  // Wait objects are named locals: see the note on co_await temporaries in routine.h.
  RemoteConfigs::TryGetLocalRemoteContainer();

  if (isNetworkCheckActive && !Utilities::IsConnected()) {
    // Shown once here; UserCallbackAction shows it again when a retry finds the network still
    // away. The wait polls the connection itself, so start-up goes on as soon as the network is
    // back, with or without a button press.
    WexoNetwork::ShowNetworkOfflineDialog();
    engine::WaitUntil online([] { return Utilities::IsConnected(); });
    co_await online;
  }

  UserRequest();
  engine::WaitUntil userDone([] { return WexoNetwork::isUserRequestDone; });
  co_await userDone;

  // Payloads built from here on carry the advertising identifier and the build number.
  WexoAndroidPlugin::Init();

  // The response is tested besides the success flag because AfterUserResponse dereferences it.
  if (WexoNetwork::isUserRequestSuccess && WexoBase::_UserResponse) {
    engine::Routine rest = AfterUserResponse();
    co_await std::move(rest);
  }

  // Either failure leads to the local configuration; a user request that succeeded followed by a
  // failed init request ends here too. A failed open request alone does not.
  if (!WexoNetwork::isInitRequestSuccess || !WexoNetwork::isUserRequestSuccess) {
    RemoteConfigs::SetRemoteConfigsFromLocal();
    co_await engine::NextFrame();
  }

  // Raised before the callbacks, so that an event sent from an OnInitialized handler no longer
  // meets the warning in CheckInit.
  isInit = true;
  WexoMediationHandler::Init();
  OnInitialized.Invoke();
  // A failed start-up would otherwise keep this run's traffic from the service until the
  // next launch; the order above is kept, the retries follow it.
  if (!WexoNetwork::isOpenRequestSuccess) StartRoutine(RecoverStartup());
}

// Needs a value in _UserResponse on entry. Both InitAsync and RecoverStartup run it, so it must
// stay repeatable.
engine::Routine Wexo::AfterUserResponse() {
  // A retry after an accepted dialog does not ask again.
  const bool ask = isEnableCompliancePrompt && IsComplianceRequired(WexoBase::_UserResponse);
  if (ask && !isComplianceAccepted) {
    detail::platform::LogInfo("Show Consent Dialog");
    WexoBase::ShowConsentDialog(WexoBase::_UserResponse->compliance_content);
    engine::WaitUntil accepted([this] { return isComplianceAccepted; });
    co_await accepted;
  }
  // Runs whether or not a dialog was needed, and again on each retry that gets this far.
  WexoMediationHandler::SendComplianceAcceptedCallbacks();

  InitRequest(*WexoBase::_UserResponse);
  engine::WaitUntil initDone([] { return WexoNetwork::isInitRequestDone; });
  co_await initDone;

  // These tests cover the dereferences below. If one fails, the routine ends without an open
  // request, isOpenRequestSuccess stays unset and the retry loop carries on.
  if (WexoNetwork::isInitRequestSuccess && WexoBase::_InitResponse && WexoBase::_UserResponse) {
    co_await engine::NextFrame();
    WexoNetwork::SetupOpenResponse(*WexoBase::_InitResponse, *WexoBase::_UserResponse);
    OpenRequest(*WexoBase::_InitResponse, *WexoBase::_UserResponse);
    engine::WaitUntil openDone([] { return !WexoNetwork::isOpenRequestProcessing; });
    co_await openDone;
    co_await engine::NextFrame();
  }
}

engine::Routine Wexo::RecoverStartup() {
  constexpr float kFirstDelaySeconds = 2.0f, kLongestDelaySeconds = 64.0f;
  float delay = kFirstDelaySeconds;
  while (!WexoNetwork::isOpenRequestSuccess) {
    engine::WaitRealtime pause(delay);
    co_await pause;
    // Doubled before the attempt, so a pass that leaves through continue still lengthens the next
    // pause: 2, 4, 8, 16, 32, 64 seconds, then 64 each time.
    delay = std::min(delay * 2.0f, kLongestDelaySeconds);
    // A successful user request is not repeated; later passes go straight to init and open.
    if (!WexoNetwork::isUserRequestSuccess) {
      WexoLogger::Log("Retrying the user request");
      // Lowered before posting, since the flag left by the previous attempt would let the wait
      // below pass at once.
      WexoNetwork::isUserRequestDone = false;
      UserRequest();
      engine::WaitUntil userDone([] { return WexoNetwork::isUserRequestDone; });
      co_await userDone;
      if (!WexoNetwork::isUserRequestSuccess || !WexoBase::_UserResponse) continue;
    }
    // Init and open go again together: the open request needs this run's init response.
    WexoLogger::Log("Retrying the init and open requests");
    // Both flags still hold the last attempt's result. A stale done flag would end the wait in
    // AfterUserResponse before the new reply, and a stale success flag would then send the open
    // request with the old init response.
    WexoNetwork::isInitRequestDone = false;
    WexoNetwork::isInitRequestSuccess = false;
    engine::Routine rest = AfterUserResponse();
    co_await std::move(rest);
  }
  WexoLogger::Log("Start-up requests done after retrying");
}

// Built on first use and kept, so the time limit is read once per component and later changes to
// it do not reach this client. The connect limit is capped by the total, as connecting is part of
// the whole time.
engine::net::HttpClient& Wexo::DirectClient() {
  if (!_directClient) {
    engine::net::HttpClientOptions options;
    options.totalTimeoutMs = WexoBase::PostTimeoutMs();
    options.connectTimeoutMs = std::min(options.connectTimeoutMs, options.totalTimeoutMs);
    _directClient = engine::net::HttpSystem::Get().NewClient(options);
  }
  return *_directClient;
}

// The user, init and open payloads are each built with the current session's start time, so they
// share one value unless a focus change starts a new session between them.
void Wexo::UserRequest() {
  DataModels::BaseData user;
  user.CreateBaseData(WexoBase::CurrentSession().start_time);
  StartRoutine(WexoNetwork::PostWithUserResponse(std::move(user)));
}

void Wexo::InitRequest(const DataModels::UserResponse& userResponse) {
  DataModels::InitData init;
  init.is_first_open = userResponse.is_first_open;
  init.CreateInitData(WexoBase::CurrentSession().start_time);
  StartRoutine(WexoNetwork::PostWithInitResponse(std::move(init)));
}

void Wexo::OpenRequest(const DataModels::InitResponse& initResponse, const DataModels::UserResponse& userResponse) {
  // Raised before the routine starts, because AfterUserResponse waits for this flag to be down and
  // would otherwise pass before the post had begun.
  WexoNetwork::isOpenRequestProcessing = true;
  DataModels::OpenData open;
  open.CreateOpenData(WexoBase::CurrentSession().start_time, initResponse, userResponse);
  StartRoutine(WexoNetwork::DirectPost(WexoRequest(WexoRequest::RequestType::OPEN, open)));
}

void Wexo::SendProcessQueue(WexoRequest wexoRequest) { StartRoutine(WexoNetwork::Post(std::move(wexoRequest))); }

void Wexo::SendSessionData() {
  // A reference, so the end time is written into the shared session itself. The request is built
  // last, once the session holds its final values.
  DataModels::SessionData& session = WexoBase::CurrentSession();
  session.TrySetIdfaAndBuildNo();
  session.AssignEndTimeAndDuration(Utilities::Timestamp());
  RequestQueueSystem::AddToQueue(WexoRequest(WexoRequest::RequestType::SESSION, session));
}

bool Wexo::IsComplianceRequired(const std::optional<DataModels::UserResponse>& userResponse) {
  if (!userResponse) return false;
  const std::string& header = userResponse->compliance_content.header;
  return !header.empty() && header != "null";
}

engine::GameObject* Wexo::WexoInstantiate(const engine::Template& tmpl, engine::Transform* parent) {
  return engine::Instantiate(tmpl, parent);
}

// [SECTION] event API

void Wexo::SendProgressionData(LevelEvent eventType, const std::optional<CustomData>& customData) {
  if (!CheckInit()) return;
  WexoLogger::Log(ToString(eventType) + " Type Progression Data");
  WexoBase::HandleProgressionData(eventType, customData);
  WexoBase::HandleMonitoringData(eventType);
}

void Wexo::SendProgressionData(LevelEvent eventType, const std::string& customProgressionLevel,
                               const std::optional<CustomData>& customData) {
  if (!CheckInit()) return;
  WexoLogger::Log(ToString(eventType) + " Type Progression Data");
  WexoLogger::Log(customProgressionLevel + " Name Progression Data");
  // Stored first, so that the handlers below and the per-level key in HandleLog see the new level.
  ProgressionTracker::SetPlayerLevel(customProgressionLevel);
  WexoBase::HandleProgressionData(eventType, customData);
  WexoBase::HandleMonitoringData(eventType);
}

void Wexo::SendCustomEvent(const std::string& type, const std::optional<CustomData>& customData) {
  if (!CheckInit()) return;
  WexoBase::Event(type, customData);
}

void Wexo::SendCustomEvent(const std::string& type, const std::string& jsonData) {
  if (!CheckInit()) return;
  WexoBase::Event(type, jsonData);
}

void Wexo::SendTransactionEvent(const std::string& type, int64_t amount, int64_t final_amount,
                                const std::string& source) {
  if (!CheckInit()) return;
  WexoBase::Transaction(type, amount, final_amount, source);
}

// [SECTION] device bridge and dialog messages

bool Wexo::OnMessage(std::string_view method, const std::string& argument) {
  if (_duplicate) return false;
  // Names are matched exactly, case included. An unknown name gives false, as does any message to
  // a duplicate.
  if (method == "SuccessResponse") SuccessResponse(argument);
  else if (method == "RequestConfirmed") RequestQueueSystem::HandleConfirmedRequest(argument);
  else if (method == "RequestRejected") RequestQueueSystem::HandleRejectedRequest(argument);
  else if (method == "FailedRequest") FailedRequest(argument);
  else if (method == "OnConsentPopUpCallBack") OnConsentPopUpCallBack(argument);
  else if (method == "SetConsentStatus") SetConsentStatus(argument);
  else if (method == "ShowAlertCallBack") ShowAlertCallBack();
  else if (method == "UserCallbackAction") UserCallbackAction(argument);
  else return false;
  return true;
}

void Wexo::SuccessResponse(const std::string& jsonResponse) { RequestQueueSystem::HandleSuccessResponse(jsonResponse); }

void Wexo::FailedRequest(const std::string& jsonResponse) { RequestQueueSystem::HandleFailedRequest(jsonResponse); }

void Wexo::OnConsentPopUpCallBack(const std::string& callbackNumber) {
  detail::platform::LogInfo("callbackNumber " + callbackNumber);
  const bool terms = callbackNumber == "tos";
  // "tos" and "pp" are the two page buttons; other texts, an empty one included, accept. Accepting
  // only sets the flag, which the waiting AfterUserResponse polls.
  if (!terms && callbackNumber != "pp") {
    isComplianceAccepted = true;
    return;
  }
  if (!WexoBase::_UserResponse) return;
  const ComplianceContent& content = WexoBase::_UserResponse->compliance_content;
  WexoAndroidPlugin::OpenWebPage(terms ? content.tos_url : content.pp_url);
  // The flag is still down after a page was opened, so the dialog has to return or start-up would
  // wait with nothing to press.
  WexoBase::ShowConsentDialog(content);
}

void Wexo::SetConsentStatus(const std::string& status) {
  // Stored before the event is raised, so that a handler reading ConsentStatus finds the new
  // value.
  WexoBase::ConsentStatus = status;
  OnSetConsentStatus.Invoke(IDFAUtilities::GetType(status));
}

void Wexo::ShowAlertCallBack() { OnShowAlertCallBack.Invoke(); }

void Wexo::UserCallbackAction(const std::string& userAction) {
  if (userAction != "RETRY_CONNECTION") return;
  // Back online: whoever waits for the network sees it on its next frame.
  if (!Utilities::IsConnected()) WexoNetwork::ShowNetworkOfflineDialog();
}

void Wexo::HandleLog(const std::string& logString, const std::string& stackTrace, engine::LogType kind) {
  if (kind != engine::LogType::Error && kind != engine::LogType::Exception) return;
  // A failure while reporting must not report itself without end.
  if (_handlingLog) return;
  _handlingLog = true;
  // Lowers the flag on each way out, including the early return for a known key and an exception;
  // a flag left up would silence later reports.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{_handlingLog};

  const std::string type = kind == engine::LogType::Error ? "error" : "exception";
  // An error "Boom" at player level "7" gives "error_Boom_7_reported"; at level "8" the key
  // differs and the text is reported again. The stack trace is not part of the key, so one text
  // raised from two places counts once.
  const std::string key = type + "_" + logString + "_" + ProgressionTracker::GetPlayerLevel() + "_reported";
  if (detail::platform::HasKey(key)) return;
  DataModels::LogData data;
  data.log_string = logString;
  data.stack_trace = stackTrace;
  WexoBase::MonitoringData(type, DataModels::JsonSerializer::Serialize(data));
  // Written after the report, so that if building it throws, the key stays unset and the next
  // occurrence tries again.
  detail::platform::SetInt(key, 1);
}

// [SECTION] test support

void Wexo::ResetSdk() {
  // Covers static state only. Members such as isComplianceAccepted and _directClient belong to a
  // component and keep their values, so a fully fresh start also needs a new component.
  isInitStarted = false;
  isInit = false;
  _instance.Reset();
  WexoMediationHandler::Reset();
  WexoAndroidPlugin::Reset();
  MonitoringSystem::Reset();
  ProgressionTracker::Reset();
  AdConfigs::Reset();
  RemoteConfigs::Reset();
  RequestQueueSystem::Reset();
  WexoNetwork::Reset();
  WexoBase::Reset();
}

}  // namespace WexoSDK
