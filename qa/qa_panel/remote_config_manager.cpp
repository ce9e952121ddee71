/*
 * Applies the remote QA switch twice over: once on enabling, and again at each load notification
 * until disabled.
 */
#include "qa/qa_panel/remote_config_manager.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "partners/olvanta/remote_config.h"
#include "qa/qa_panel/qa_buttons.h"
#include "qa/qa_panel/qa_panel.h"

using OlvantaSDK::RemoteConfig;

void RemoteConfigManager::OnEnable() {
  RemoteConfig::GetInstance().OnRemoteConfigLoaded.Add(this, &RemoteConfigManager::LoadRemoteConfig);
  // Settings that loaded before this manager was enabled raise no further notification.
  LoadRemoteConfig();
}

void RemoteConfigManager::OnDisable() {
  RemoteConfig::GetInstance().OnRemoteConfigLoaded.Remove(this, &RemoteConfigManager::LoadRemoteConfig);
}

void RemoteConfigManager::LoadRemoteConfig() {
  isOnQA = RemoteConfig::GetInstance().GetBool(kQaKey, isOnQA);
  // A later false only returns here, so a panel already shown stays as it is.
  if (!isOnQA) return;
  QA::QAPanel* panel = QA::QAPanel::Instance();
  if (!panel) {
    engine::Log::Warning("RemoteConfigManager: QA mode is on but no QA panel is loaded");
    return;
  }
  // Keeping the panel comes before showing it; QAPanel::Awake then removes the panel of a later
  // scene in favour of this one.
  engine::DontDestroyOnLoad(panel->gameObject());
  QA::QAButtons::InitQAButtons();
  engine::Log::Info("RemoteConfigManager: QA mode on, QA panel shown");
}
