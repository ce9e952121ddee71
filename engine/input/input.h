#pragma once
// Pointer and keyboard state for this frame, sampled once at the start of every frame.
//
//   engine::InputSystem::Install(engine);              // once, when the engine is made
//   engine::InputSystem::Current()->Programmatic().PushTap(560, 1200);
//   if (engine::Input::GetMouseButtonDown(0)) ...      // in a component's Update

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/input/input_source.h"
#include "engine/input/key_code.h"

namespace engine {

/// The state game code reads. Everything is false / zero when no input system is installed.
class Input {
 public:
  /// The pointer button went down in this frame (0 = primary: touch or left mouse button).
  static bool GetMouseButtonDown(int button);
  /// The pointer button is held (including the frame it went down).
  static bool GetMouseButton(int button);
  /// The pointer button went up in this frame.
  static bool GetMouseButtonUp(int button);
  /// Pointer position in screen pixels from the bottom-left corner (z = 0); the last known
  /// position while no button is held, (0, 0) before any pointer event.
  static Vec3 MousePosition();
  /// The key went down in this frame.
  static bool GetKeyDown(KeyCode key);
  /// The key is held.
  static bool GetKey(KeyCode key);
  /// The key went up in this frame.
  static bool GetKeyUp(KeyCode key);
};

/// Samples the input sources at frame begin and keeps this frame's state. Each button or key
/// changes at most once per frame: a second transition (a tap pushed as down + up) waits for the
/// next frame, and everything after it waits too, so order is kept.
class InputSystem : public Subsystem {
 public:
  static constexpr int kButtons = 3;

  /// A system with only the built-in programmatic source; no button or key held.
  InputSystem();
  ~InputSystem() override;

  /// The input system of the running engine, or nullptr.
  static InputSystem* Current();
  /// The engine's input system, added when it has none yet. Call it when setting up the
  /// engine, not from inside a frame's subsystem callbacks.
  static InputSystem& Install(Engine& engine);

  /// The built-in source for code-made input (always there).
  ProgrammaticInput& Programmatic() { return programmatic_; }
  /// Adds a source (a replayed script, a window); the system owns it. Sources are asked in the
  /// order added, after the built-in one.
  InputSource& AddSource(std::unique_ptr<InputSource> source);
  /// True when every added source is finished and nothing waits to be applied.
  bool SourcesFinished() const;

  /// Samples the sources for the current frame unless that has been done already (other
  /// subsystems call this so that their order among subsystems does not matter).
  void EnsureSampled();

  /// This frame's state of pointer button 0..2 (see Input); false for any other button.
  bool ButtonDown(int button) const { return Valid(button) && down_[button]; }
  bool ButtonHeld(int button) const { return Valid(button) && held_[button]; }
  bool ButtonUp(int button) const { return Valid(button) && up_[button]; }
  Vec2 PointerPosition() const { return position_; }
  /// The pointer moved by this much in this frame (pixels).
  Vec2 PointerDelta() const { return delta_; }
  /// This frame's state of a key (see Input); false for KeyCode::None or an unknown value.
  bool KeyDown(KeyCode key) const { return KeyState(keyDown_, key); }
  bool KeyHeld(KeyCode key) const { return KeyState(keyHeld_, key); }
  bool KeyUp(KeyCode key) const { return KeyState(keyUp_, key); }

  void OnFrameBegin() override { EnsureSampled(); }

  /// Raised for every event the system applies, from any source, with the real time (seconds
  /// since start) of the frame it takes effect in, in order; an event held back to a later
  /// frame is raised in that frame. For recording a run; an exception from an observer is
  /// logged and the remaining events of the frame are still applied.
  Event<double, const InputEvent&> applied;

 private:
  static bool Valid(int button) { return button >= 0 && button < kButtons; }
  static bool KeyState(const std::vector<bool>& set, KeyCode key);
  void Sample();
  // Applies one event; false when it must wait for the next frame.
  bool Apply(const InputEvent& e);

  ProgrammaticInput programmatic_;
  std::vector<std::unique_ptr<InputSource>> sources_;
  std::vector<InputEvent> waiting_;  // collected, not yet applied (deferred transitions)
  int64_t sampledFrame_ = -1;

  std::array<bool, kButtons> down_{}, held_{}, up_{};
  std::array<bool, kButtons> buttonChanged_{};
  Vec2 position_{};
  Vec2 delta_{};
  std::vector<bool> keyDown_, keyHeld_, keyUp_, keyChanged_;
};

}  // namespace engine
