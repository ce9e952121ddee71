// Window events → engine input: the y flip and scaling of pointer positions, buttons, touch,
// keys, and the window events that quit or change focus.

#include <SDL.h>

#include "backends/sdl/input_mapping.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "window_fixture.h"

namespace backends_test {
namespace {

using backends::sdl::InputTranslator;
using backends::sdl::Size;
using backends::sdl::WindowToScreen;
using engine::InputEventType;
using engine::KeyCode;

// The flip is taken from the drawable's height after scaling. For (30, 50) in a 100 x 200 window
// with a 200 x 400 drawable, both scales are 2, so x is 60 and y is 400 - 100 = 300. The row with
// an empty window uses scale 1 instead of dividing by zero: y is 200 - 10 = 190.
TEST(WindowToScreenTest, FlipsYAndScalesToDrawablePixels) {
  struct Case {
    float x, y;
    Size window, drawable;
    float wantX, wantY;
  } cases[] = {
      {0, 0, {100, 200}, {100, 200}, 0, 200},       // top-left → top of the screen
      {0, 200, {100, 200}, {100, 200}, 0, 0},       // bottom-left → origin
      {30, 50, {100, 200}, {100, 200}, 30, 150},
      {30, 50, {100, 200}, {200, 400}, 60, 300},    // high-DPI drawable: twice the pixels
      {10, 10, {0, 0}, {100, 200}, 10, 190},        // a window without size maps 1:1
  };
  for (const auto& c : cases) {
    auto p = WindowToScreen(c.x, c.y, c.window, c.drawable);
    EXPECT_FLOAT_EQ(p.x, c.wantX) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(p.y, c.wantY) << c.x << "," << c.y;
  }
}

// which names the mouse that sent the event. The default 0 stands for an ordinary mouse;
// SDL_TOUCH_MOUSEID marks an event SDL made from a touch.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, not in window points like the
// mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// SDL sets repeat to non-zero on the key-down events it sends while a key is held.
SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat;
  return e;
}

// Passed as both window and drawable size, so the scale is 1 and the expected positions show the
// flip alone.
constexpr Size kWindow{100, 200};

// Window y 20 becomes 200 - 20 = 180. Buttons are renumbered for the engine: SDL's left (1)
// becomes 0 and its right (3) becomes 1, while an extra side button gives no event.
TEST(InputTranslatorTest, MouseButtonsBecomePointerEventsAtFlippedPositions) {
  InputTranslator t;
  auto down = t.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), kWindow, kWindow);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->type, InputEventType::PointerDown);
  EXPECT_EQ(down->button, 0);
  EXPECT_FLOAT_EQ(down->position.x, 10);
  EXPECT_FLOAT_EQ(down->position.y, 180);
  auto right = t.Translate(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 20), kWindow, kWindow);
  ASSERT_TRUE(right);
  EXPECT_EQ(right->type, InputEventType::PointerUp);
  EXPECT_EQ(right->button, 1);
  EXPECT_FALSE(t.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 1), kWindow, kWindow));

  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 50;
  // The top row maps to the full height, 200, not 199.
  move.motion.y = 0;
  auto m = t.Translate(move, kWindow, kWindow);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->type, InputEventType::PointerMove);
  EXPECT_FLOAT_EQ(m->position.y, 200);
}

// One translator serves the whole test because it remembers which finger is the pointer; the steps
// depend on their order.
TEST(InputTranslatorTest, TouchIsOnePointerAndItsMadeUpMouseEventsAreDropped) {
  InputTranslator t;
  // SDL can report a touch a second time as a mouse event. Passing that on as well would make one
  // tap two presses.
  EXPECT_FALSE(t.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20, SDL_TOUCH_MOUSEID), kWindow, kWindow));
  // Finger 7 becomes the pointer: x is 0.25 * 100 = 25 and y is 200 - 0.25 * 200 = 150.
  auto down = t.Translate(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f), kWindow, kWindow);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->type, InputEventType::PointerDown);
  EXPECT_FLOAT_EQ(down->position.x, 25);
  EXPECT_FLOAT_EQ(down->position.y, 150);
  EXPECT_FALSE(t.Translate(Finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f), kWindow, kWindow));    // second finger
  EXPECT_FALSE(t.Translate(Finger(SDL_FINGERMOTION, 8, 0.5f, 0.5f), kWindow, kWindow));
  // The ignored events of finger 8 must not have taken the pointer away from finger 7.
  auto move = t.Translate(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f), kWindow, kWindow);
  ASSERT_TRUE(move);
  EXPECT_EQ(move->type, InputEventType::PointerMove);
  // A fraction of 1.0 is the bottom edge of the window, which is 0 in screen coordinates.
  auto up = t.Translate(Finger(SDL_FINGERUP, 7, 0.5f, 1.0f), kWindow, kWindow);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->type, InputEventType::PointerUp);
  EXPECT_FLOAT_EQ(up->position.y, 0);
  // The first finger lifted: another one now takes over.
  EXPECT_TRUE(t.Translate(Finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f), kWindow, kWindow));
}

TEST(InputTranslatorTest, KeysMapToEngineCodesAndRepeatsAreDropped) {
  struct Case {
    SDL_Keycode sdl;
    KeyCode want;
  } cases[] = {
      {SDLK_SPACE, KeyCode::Space}, {SDLK_e, KeyCode::E},   {SDLK_t, KeyCode::T},     {SDLK_a, KeyCode::A},
      {SDLK_z, KeyCode::Z},         {SDLK_0, KeyCode::Alpha0}, {SDLK_9, KeyCode::Alpha9}, {SDLK_F1, KeyCode::F1},
      {SDLK_F12, KeyCode::F12},     {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_RETURN, KeyCode::Return},
      {SDLK_LEFT, KeyCode::LeftArrow}, {SDLK_LSHIFT, KeyCode::LeftShift},
  };
  InputTranslator t;
  for (const auto& c : cases) {
    auto e = t.Translate(Key(SDL_KEYDOWN, c.sdl), kWindow, kWindow);
    // Must be an ASSERT, since the next lines dereference the result.
    ASSERT_TRUE(e) << SDL_GetKeyName(c.sdl);
    EXPECT_EQ(e->type, InputEventType::KeyDown);
    EXPECT_EQ(e->key, c.want) << SDL_GetKeyName(c.sdl);
  }
  // Space already went down in the loop with repeat 0 and was reported. With repeat 1 it gives
  // nothing, so a held key is one KeyDown.
  EXPECT_FALSE(t.Translate(Key(SDL_KEYDOWN, SDLK_SPACE, 1), kWindow, kWindow));
  // A key outside the engine's mapping gives no event rather than one with a placeholder code.
  EXPECT_FALSE(t.Translate(Key(SDL_KEYDOWN, SDLK_CAPSLOCK), kWindow, kWindow));
  auto up = t.Translate(Key(SDL_KEYUP, SDLK_e), kWindow, kWindow);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->type, InputEventType::KeyUp);
}

// Through the real window: events reach the engine's input in the frame they arrive before.
class WindowSystemTest : public WindowFixture {};

// Handle is called before Step, and that same Step must already show the press.
TEST_F(WindowSystemTest, PointerEventsReachTheFrameTheyArriveBefore) {
  SDL_Event down = MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 20, 100);
  windowSystem_->Handle(down);
  engine_->Step();
  EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
  // The expected position is worked out from the size the window really has, which may differ from
  // kWidth x kHeight. When they are equal, the scale is 1 and y is kHeight - 100.
  auto size = window_->WindowSize();
  auto p = engine::Input::MousePosition();
  EXPECT_FLOAT_EQ(p.x, 20.0f * kWidth / size.width);
  EXPECT_FLOAT_EQ(p.y, kHeight - 100.0f * kHeight / size.height);
  windowSystem_->Handle(Key(SDL_KEYDOWN, SDLK_SPACE));
  engine_->Step();
  EXPECT_TRUE(engine::Input::GetKeyDown(KeyCode::Space));
  // No release was sent, so the button still counts as held one frame after the press.
  EXPECT_TRUE(engine::Input::GetMouseButton(0));
}

TEST_F(WindowSystemTest, ClosingQuitsAndFocusChangesAreReported) {
  // Starts from a known focused state, so the loss below is a real change.
  engine_->ReportFocus(true);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // Focus and close events take effect inside Handle; no Step runs before the checks.
  windowSystem_->Handle(e);
  EXPECT_FALSE(engine::Application::IsFocused());
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  windowSystem_->Handle(e);
  EXPECT_TRUE(engine::Application::IsFocused());
  // Checked before the close event is sent, so the quit request seen at the end can come only from
  // closing and not from the focus changes.
  EXPECT_FALSE(engine_->QuitRequested());
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  windowSystem_->Handle(e);
  EXPECT_TRUE(engine_->QuitRequested());
}

TEST_F(WindowSystemTest, QuitEventQuits) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  // Unlike the tests above, this goes through SDL's own queue, so it also checks that Step polls
  // it. SDL copies the event on push, so a local variable is enough.
  SDL_PushEvent(&e);
  engine_->Step();
  EXPECT_TRUE(engine_->QuitRequested());
}

}  // namespace
}  // namespace backends_test
