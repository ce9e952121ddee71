#include "wexosdk/wexo_base.h"

#include <cstdlib>

#include "wexosdk/detail/platform.h"

namespace WexoSDK {

namespace {

constexpr const char* kOrderKey = "WEXO_ORDER";
constexpr const char* kSessionNumberKey = "WEXO_SESSION_NUM";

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

int64_t ConsumeCounter(const char* key, int32_t firstValue) {
  const int32_t value = detail::platform::GetInt(key, firstValue);
  detail::platform::SetInt(key, value + 1);
  return value;
}

}  // namespace

void WexoBase::LoadSettings() {
  const auto settings = detail::platform::LoadSettingsAsset();
  if (!settings) return;
  if (_appID.empty()) _appID = settings->AppID;
  if (_baseUrl.empty()) _baseUrl = WithoutTrailingSlashes(settings->BaseUrl);
}

const std::string& WexoBase::AppID() {
  if (_appID.empty()) LoadSettings();
  return _appID;
}

void WexoBase::SetAppID(std::string value) { _appID = std::move(value); }

const std::string& WexoBase::AppSecret() {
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
  if (!_baseUrlOverride.empty()) return _baseUrlOverride;
  if (_baseUrl.empty()) LoadSettings();
  if (_baseUrl.empty()) _baseUrl = DEFAULT_BASE_URL;
  return _baseUrl;
}

void WexoBase::SetBaseUrl(std::string url) { _baseUrlOverride = WithoutTrailingSlashes(std::move(url)); }

int64_t WexoBase::Order() { return ConsumeCounter(kOrderKey, 1); }

int64_t WexoBase::SessionNumber() { return ConsumeCounter(kSessionNumberKey, 0); }

DataModels::SessionData& WexoBase::CurrentSession() {
  if (!_currentSession) _currentSession = DataModels::SessionData::CreateSessionData();
  return *_currentSession;
}

void WexoBase::SetCurrentSession(DataModels::SessionData session) { _currentSession = std::move(session); }

void WexoBase::Reset() {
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
