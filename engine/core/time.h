#pragma once
// Frame time of the running engine. All values in seconds.

#include <cstdint>

namespace engine {

class Time {
 public:
  /// Scaled frame time (the fixed step inside physics-step callbacks); 0 while time scale is 0.
  static float DeltaTime();
  /// Frame time unaffected by the time scale.
  static float UnscaledDeltaTime();
  /// Scaled game time since start.
  static double GameTime();
  /// Unscaled game time since start (advances by unscaled frame time).
  static double UnscaledTime();
  /// Real time since the application started (the virtual clock advances it per frame).
  static double RealtimeSinceStartup();
  static float FixedDeltaTime();
  static float TimeScale();
  /// 0 freezes scaled time (and scaled routines and tweens); negative values count as 0.
  static void SetTimeScale(float scale);
  /// Upper bound of one frame's scaled time (default 1/3 s).
  static float MaximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);
  /// Frames completed since start.
  static int64_t FrameCount();
};

class Application {
 public:
  /// Frames per second the loop paces to (and the virtual clock steps by); <= 0 means 60.
  static void SetTargetFrameRate(int fps);
  static int TargetFrameRate();
  /// Asks the engine to quit after this frame (focus lost is reported first).
  static void Quit();
  static bool IsQuitting();
  /// True while the application has focus.
  static bool IsFocused();
  /// Folder for persistent data (preferences, files).
  static const char* PersistentDataPath();
};

class Screen {
 public:
  /// Keep the screen awake (never dim or sleep) while running.
  static void SetKeepAwake(bool keepAwake);
  static bool KeepAwake();
  /// Screen size in pixels: the window's, or the configured virtual size headless.
  static int Width();
  static int Height();
};

}  // namespace engine
