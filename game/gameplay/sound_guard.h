#pragma once
// The bump sound's guard shared by the board's contact components: at most one sound per
// contact, and none for 0.1 s after a sounding contact ends.
//
//   idle (false, false) --contact begins--> sounding (true, true) --contact ends--> guard
//   (true, false) --0.1 s--> idle

namespace Main::Scripts::GamePlay {

struct SoundGuard {
  static constexpr float kGuardSeconds = 0.1f;
  bool _audio = false;
  bool _audioState = false;
};

}  // namespace Main::Scripts::GamePlay
