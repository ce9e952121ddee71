#include "wexosdk/wexo_logger.h"

#include "wexosdk/detail/platform.h"

void WexoLogger::Log(const std::string& text) {
  if (_logModeActive) WexoSDK::detail::platform::LogInfo(text);
}

bool WexoLogger::LogModeActive() { return _logModeActive; }

void WexoLogger::SetLogModeActive(bool active) { _logModeActive = active; }
