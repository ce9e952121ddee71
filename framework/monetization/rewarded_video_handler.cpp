/*
 * Holds one rewarded request at a time: its placement name and its three callbacks. Callers
 * register callbacks while a video is available and then call ShowRewarded; results come in
 * through RwSuccess and RwFail. The opened and closed entry points freeze and release game time
 * separately from those results.
 */
#include "framework/monetization/rewarded_video_handler.h"

#include "engine/core/time.h"
#include "framework/monetization/rw_config.h"
#include "framework/monetization/user_journey_reporter.h"

namespace QarvVantle::Monetization {

RWStatus RewardedVideoHandler::Status() const {
  return _rwStatusHandler ? _rwStatusHandler->RwStatus() : RWStatus::Unavailable;
}

RewardedVideoHandler& RewardedVideoHandler::OnSuccess(Callback success) {
  // Availability is checked at registration, so a callback offered too early is dropped and the
  // one stored before stays.
  if (Available()) _onRwSuccess = std::move(success);
  return *this;
}

RewardedVideoHandler& RewardedVideoHandler::OnFail(Callback fail) {
  if (Available()) _onRwFail = std::move(fail);
  return *this;
}

RewardedVideoHandler& RewardedVideoHandler::OnSkip(Callback skip) {
  if (Available()) _onRwSkip = std::move(skip);
  return *this;
}

void RewardedVideoHandler::ShowRewarded(const std::string& eventID) {
  if (Status() == RWStatus::Watching) return;
  _eventID = eventID;
  // Success runs inside this call, so callbacks have to be registered beforehand.
  if (RWConfig::IsDebugAdsEnable()) RwSuccess();
}

void RewardedVideoHandler::RwSuccess() {
  if (UserJourneyReporter* reporter = UserJourneyReporter::Instance()) reporter->ResetTimer();
  // The callback is not cleared after it runs; ResetEventResults does that.
  if (_onRwSuccess) _onRwSuccess();
}

void RewardedVideoHandler::RwFail() {
  if (_onRwFail) _onRwFail();
}

void RewardedVideoHandler::OnRewardedVideoOpened() {
  if (UserJourneyReporter* reporter = UserJourneyReporter::Instance()) reporter->Pause();
  // Saved for the first opening only: a second one would read 0, and closing would then leave the
  // game frozen.
  if (!_videoOpen) _timeScaleBeforeVideo = engine::Time::TimeScale();
  _videoOpen = true;
  engine::Time::SetTimeScale(0);
}

void RewardedVideoHandler::OnRewardedVideoClosed() {
  // A close without an opening leaves the time scale alone, as does a repeated close.
  if (!_videoOpen) return;
  _videoOpen = false;
  engine::Time::SetTimeScale(_timeScaleBeforeVideo);
  if (UserJourneyReporter* reporter = UserJourneyReporter::Instance()) reporter->Continue();
}

void RewardedVideoHandler::ResetRwCheck() {
  // The status changes first, while the placement name and callbacks are still stored.
  if (_rwStatusHandler) _rwStatusHandler->SetRwStatus(RWStatus::Unavailable);
  ResetEventResults();
}

void RewardedVideoHandler::ResetEventResults() {
  _eventID.clear();
  _onRwSuccess = nullptr;
  _onRwFail = nullptr;
  _onRwSkip = nullptr;
}

}  // namespace QarvVantle::Monetization
