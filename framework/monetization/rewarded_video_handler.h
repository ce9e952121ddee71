#pragma once
// Rewarded-video requests: callbacks registered while a video is available, the request, and the
// ad network's result entry points. With debug ads on a request succeeds at once; otherwise no
// ad network answers on this platform.

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "framework/monetization/rw_status_handler.h"

namespace QarvVantle::Monetization {

class RewardedVideoHandler {
 public:
  using Callback = std::function<void()>;

  /// Shares the manager's status handler (may be absent: every request then counts as unavailable).
  explicit RewardedVideoHandler(RWStatusHandler* statusHandler) : _rwStatusHandler(statusHandler) {}

  /// Stores the success callback while the status is Available; ignored otherwise. Returns *this.
  RewardedVideoHandler& OnSuccess(Callback success);
  /// The same for the failure callback.
  RewardedVideoHandler& OnFail(Callback fail);
  /// The same for the skip callback.
  RewardedVideoHandler& OnSkip(Callback skip);
  /// Requests the video for placement `eventID`; ignored while Watching. With debug ads on it
  /// succeeds at once (RwSuccess).
  void ShowRewarded(const std::string& eventID);

  /// The video was watched: restarts the journey timer's protected time, then the success callback.
  void RwSuccess();
  /// The video failed: the failure callback.
  void RwFail();
  /// A video opened: the journey timer pauses and the game's time scale goes to 0.
  void OnRewardedVideoOpened();
  /// The opened video closed: the time scale in effect before it opened comes back and the
  /// journey timer goes on.
  void OnRewardedVideoClosed();
  /// The status goes back to Unavailable (raising the change once), and the request is forgotten.
  void ResetRwCheck();
  /// Forgets the placement name and the three callbacks.
  void ResetEventResults();

  /// The placement name of the current request ("" when none).
  const std::string& EventID() const { return _eventID; }
  RWStatus Status() const;

 private:
  bool Available() const { return Status() == RWStatus::Available; }

  std::string _eventID;
  Callback _onRwSuccess, _onRwFail, _onRwSkip;
  engine::Ref<RWStatusHandler> _rwStatusHandler;
  // Set while a video opened through OnRewardedVideoOpened shows.
  bool _videoOpen = false;
  float _timeScaleBeforeVideo = 1;
};

}  // namespace QarvVantle::Monetization
