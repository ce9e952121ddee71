/*
 * Turns queued input events into button, key and pointer state that stays fixed for a frame. The
 * first EnsureSampled call of a frame collects from the sources into waiting_ and applies events
 * from the front until one has to wait. Events left over stay at the front for the next frame. The
 * static Input functions only look up the installed system and read this state.
 */
#include "engine/input/input.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

bool Input::GetMouseButtonDown(int b) { auto* s = InputSystem::Current(); return s && s->ButtonDown(b); }
bool Input::GetMouseButton(int b) { auto* s = InputSystem::Current(); return s && s->ButtonHeld(b); }
bool Input::GetMouseButtonUp(int b) { auto* s = InputSystem::Current(); return s && s->ButtonUp(b); }
Vec3 Input::MousePosition() {
  auto* s = InputSystem::Current();
  return s ? Vec3(s->PointerPosition()) : Vec3{};
}
bool Input::GetKeyDown(KeyCode k) { auto* s = InputSystem::Current(); return s && s->KeyDown(k); }
bool Input::GetKey(KeyCode k) { auto* s = InputSystem::Current(); return s && s->KeyHeld(k); }
bool Input::GetKeyUp(KeyCode k) { auto* s = InputSystem::Current(); return s && s->KeyUp(k); }

InputSystem::InputSystem()
    : keyDown_(kKeyCodeSlots), keyHeld_(kKeyCodeSlots), keyUp_(kKeyCodeSlots), keyChanged_(kKeyCodeSlots) {
  waiting_.reserve(64);  // a frame's events (a fast drag, a burst of keys) without growing
}
InputSystem::~InputSystem() = default;

InputSystem* InputSystem::Current() {
  Engine* e = Engine::TryCurrent();
  return e ? e->GetSubsystem<InputSystem>() : nullptr;
}

InputSystem& InputSystem::Install(Engine& engine) {
  if (auto* s = engine.GetSubsystem<InputSystem>()) return *s;
  return engine.AddSubsystem<InputSystem>();
}

InputSource& InputSystem::AddSource(std::unique_ptr<InputSource> source) {
  sources_.push_back(std::move(source));
  return *sources_.back();
}

bool InputSystem::SourcesFinished() const {
  // Deferred events count as unfinished, so the release half of a final tap is not lost by
  // stopping early.
  if (!waiting_.empty() || programmatic_.Pending() != 0) return false;
  return std::all_of(sources_.begin(), sources_.end(), [](const auto& s) { return s->Finished(); });
}

bool InputSystem::KeyState(const std::vector<bool>& set, KeyCode key) {
  int k = static_cast<int>(key);
  // Slot 0 is excluded, and the range check keeps unknown key values from indexing past the table.
  return k > 0 && k < kKeyCodeSlots && set[static_cast<size_t>(k)];
}

void InputSystem::EnsureSampled() {
  int64_t frame = Time::FrameCount();
  if (frame == sampledFrame_) return;
  // Set before sampling, so an observer that calls EnsureSampled returns at once instead of
  // starting a second pass.
  sampledFrame_ = frame;
  Sample();
}

bool InputSystem::Apply(const InputEvent& e) {
  switch (e.type) {
    case InputEventType::PointerMove:
      position_ = e.position;
      return true;
    case InputEventType::PointerDown:
    case InputEventType::PointerUp: {
      // Returning true consumes the event; false would leave it blocking the queue forever.
      if (!Valid(e.button)) return true;  // buttons we do not track are dropped
      bool press = e.type == InputEventType::PointerDown;
      if (held_[e.button] == press) {  // already in that state: only the position counts
        position_ = e.position;
        return true;
      }
      // For a tap, the press sets this flag and the release is refused with no state changed. The
      // next frame clears the flag and the release goes through.
      if (buttonChanged_[e.button]) return false;
      buttonChanged_[e.button] = true;
      held_[e.button] = press;
      (press ? down_ : up_)[e.button] = true;
      position_ = e.position;
      return true;
    }
    case InputEventType::KeyDown:
    case InputEventType::KeyUp: {
      int k = static_cast<int>(e.key);
      if (k <= 0 || k >= kKeyCodeSlots) return true;
      size_t i = static_cast<size_t>(k);
      bool press = e.type == InputEventType::KeyDown;
      // A repeated press of a held key is consumed without a new KeyDown, so key repeat does not
      // look like fresh presses.
      if (keyHeld_[i] == press) return true;
      if (keyChanged_[i]) return false;
      keyChanged_[i] = true;
      keyHeld_[i] = press;
      (press ? keyDown_ : keyUp_)[i] = true;
      return true;
    }
  }
  return true;
}

void InputSystem::Sample() {
  // Only the marks of a single frame are cleared; held buttons, held keys and the position carry
  // over.
  down_.fill(false);
  up_.fill(false);
  buttonChanged_.fill(false);
  std::fill(keyDown_.begin(), keyDown_.end(), false);
  std::fill(keyUp_.begin(), keyUp_.end(), false);
  std::fill(keyChanged_.begin(), keyChanged_.end(), false);

  double now = Time::RealtimeSinceStartup();
  // New events are appended behind the ones held back earlier, so the older ones are applied
  // first.
  programmatic_.Collect(now, waiting_);
  for (auto& s : sources_) s->Collect(now, waiting_);

  Vec2 before = position_;
  size_t count = 0;
  // Stops at the first refusal, even if later events concern other buttons or keys, because
  // skipping ahead would change their order.
  while (count < waiting_.size() && Apply(waiting_[count])) {
    if (!applied.Empty()) {
      try {
        applied.Invoke(now, waiting_[count]);
      } catch (const std::exception& e) {
        Log::Exception("InputObserverError", e.what());
      }
    }
    ++count;
  }
  waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(count));
  // Net movement of the frame: going from x = 10 to 30 and back to 25 gives 15, not 25.
  delta_ = position_ - before;
}

}  // namespace engine
