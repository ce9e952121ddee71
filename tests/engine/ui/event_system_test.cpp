// Pointer events through the event system: clicks from press/release sequences, canvases that
// are off, which canvas is on top, triggers and drags, a replayed script, errors in callbacks.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/ui/event_trigger.h"
#include "engine/ui/ui_raycast.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::EventTriggerType;
using engine::Vec2;

// Gives the shared UI fixture a name of its own for this suite.
class EventSystemTest : public ui_test::UITest {};

constexpr float kCx = 1125, kCy = 2436;  // screen centre, where centred buttons sit (200 × 100 px)

// Each case plays a list of pointer actions on a fresh button and compares the number of clicks.
// The button reaches 100 px to either side of the centre and 50 px up and down, so a release at
// (+50, -30) is still on it and one at +300 is not. What counts is where the press and the release
// land: leaving the button in between does no harm.
TEST_F(EventSystemTest, ButtonClicksFollowThePressAndRelease) {
  // One pointer action and the screen position it happens at.
  struct Step_ {
    char action;  // d(own) m(ove) u(p)
    Vec2 at;
  };
  struct Case {
    const char* name;
    std::vector<Step_> steps;
    int clicks;
    // Changes the button before the first action; empty for the cases that use it as it is.
    std::function<void(engine::Button&)> setup;
  } cases[] = {
      {"press and release on it", {{'d', {kCx, kCy}}, {'u', {kCx + 50, kCy - 30}}}, 1, nullptr},
      {"release elsewhere", {{'d', {kCx, kCy}}, {'u', {kCx + 300, kCy}}}, 0, nullptr},
      {"press elsewhere, release on it", {{'d', {10, 10}}, {'u', {kCx, kCy}}}, 0, nullptr},
      {"wander off and come back", {{'d', {kCx, kCy}}, {'m', {kCx + 400, kCy}}, {'m', {kCx, kCy}}, {'u', {kCx, kCy}}}, 1, nullptr},
      {"two taps", {{'d', {kCx, kCy}}, {'u', {kCx, kCy}}, {'d', {kCx, kCy}}, {'u', {kCx, kCy}}}, 2, nullptr},
      {"not interactable", {{'d', {kCx, kCy}}, {'u', {kCx, kCy}}}, 0, [](engine::Button& b) { b.SetInteractable(false); }},
      {"button disabled", {{'d', {kCx, kCy}}, {'u', {kCx, kCy}}}, 0, [](engine::Button& b) { b.SetEnabled(false); }},
      {"object inactive", {{'d', {kCx, kCy}}, {'u', {kCx, kCy}}}, 0, [](engine::Button& b) { b.gameObject().SetActive(false); }},
      {"image not a raycast target",
       {{'d', {kCx, kCy}}, {'u', {kCx, kCy}}},
       0,
       [](engine::Button& b) { b.gameObject().GetComponent<engine::Image>()->SetRaycastTarget(false); }},
      {"canvas disabled",
       {{'d', {kCx, kCy}}, {'u', {kCx, kCy}}},
       0,
       [](engine::Button& b) { b.gameObject().GetComponentInParent<engine::Canvas>()->SetEnabled(false); }},
  };
  for (const auto& c : cases) {
    int clicks = 0;
    engine::Canvas* canvas = MakeCanvas("Canvas");
    engine::Button* button = MakeButton("Button", &canvas->transform(), {0, 0}, &clicks);
    // Calling an empty std::function throws, hence the check.
    if (c.setup) c.setup(*button);
    for (const auto& s : c.steps) {
      if (s.action == 'd') Down(s.at.x, s.at.y);
      if (s.action == 'm') Move(s.at.x, s.at.y);
      if (s.action == 'u') Up(s.at.x, s.at.y);
      // Each action gets a frame of its own, so the event system sees them one after the other.
      Step();
    }
    // One more frame before the count, in which a late or doubled click would still show.
    Step();
    EXPECT_EQ(clicks, c.clicks) << c.name;
    // Takes the canvas and its button away at once, so they can't lie under or over those of the
    // next case.
    World().DestroyImmediate(canvas->gameObject());
  }
}

// Two buttons lie on the same spot in different canvases. The counters run on through the test, so
// each tap must raise exactly one of them.
TEST_F(EventSystemTest, TheTopmostCanvasTakesThePointer) {
  int low = 0, high = 0;
  engine::Canvas* highCanvas = MakeCanvas("High", 5);
  engine::Canvas* lowCanvas = MakeCanvas("Low", 0);  // later in the hierarchy, but lower order
  MakeButton("HighButton", &highCanvas->transform(), {}, &high);
  MakeButton("LowButton", &lowCanvas->transform(), {}, &low);
  // Press and release are both queued before the first step and must still make a click.
  auto tap = [&] {
    Down(kCx, kCy);
    Up(kCx, kCy);
    Step(3);
  };
  tap();
  EXPECT_EQ(high, 1);
  EXPECT_EQ(low, 0);

  // 10 beats the 5 of the other canvas, so the order changes while both are in use.
  lowCanvas->SetSortingOrder(10);
  tap();
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 1);

  lowCanvas->SetSortingOrder(5);  // same order: later in the hierarchy is on top
  tap();
  EXPECT_EQ(low, 2);

  lowCanvas->SetEnabled(false);  // the covering canvas switched off: the one below gets it
  tap();
  EXPECT_EQ(high, 2);
  EXPECT_EQ(low, 2);
}

// Within a canvas the later sibling covers the earlier one, so of two buttons in the same place
// the second takes the click until the first is moved to the end.
TEST_F(EventSystemTest, LaterSiblingsAndChildrenAreOnTop) {
  int back = 0, front = 0;
  engine::Canvas* canvas = MakeCanvas("Canvas");
  engine::Button* backButton = MakeButton("Back", &canvas->transform(), {}, &back);
  MakeButton("Front", &canvas->transform(), {}, &front);
  Down(kCx, kCy);
  Up(kCx, kCy);
  Step(3);
  EXPECT_EQ(front, 1);
  EXPECT_EQ(back, 0);
  // Changes nothing but the order among the siblings, and the next tap has to follow it.
  backButton->transform().SetAsLastSibling();
  Down(kCx, kCy);
  Up(kCx, kCy);
  Step(3);
  EXPECT_EQ(back, 1);

  // The list runs from the bottom to the top, so the last entry is what the pointer meets first.
  // The two entries are the images of the two buttons.
  auto order = engine::ui::GraphicsInDrawOrder();
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order.back(), backButton->gameObject().GetComponent<engine::Graphic>());
  canvas->SetEnabled(false);
  EXPECT_TRUE(engine::ui::GraphicsInDrawOrder().empty()) << "a disabled canvas draws nothing";
}

TEST_F(EventSystemTest, NestedCanvasesFollowTheirParentUnlessOverriding) {
  engine::Canvas* root = MakeCanvas("Root", 3);
  auto* panel = MakeElement("Panel", &root->transform(), {}, {1125, 2436});
  auto* panelCanvas = panel->AddComponent<engine::Canvas>();
  // Has no effect until sorting is overridden: up to then the nested canvas reports the root's 3.
  panelCanvas->SetSortingOrder(-100);
  EXPECT_EQ(panelCanvas->EffectiveSortingOrder(), 3);
  panelCanvas->SetOverrideSorting(true);
  EXPECT_EQ(panelCanvas->EffectiveSortingOrder(), -100);

  int clicks = 0;
  MakeButton("Inside", &panel->transform(), {}, &clicks);
  root->SetEnabled(false);  // switching the outer canvas off hides what nested canvases hold
  Down(kCx, kCy);
  Up(kCx, kCy);
  Step(3);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(engine::EventSystem::IsPointerOverUI());
  root->SetEnabled(true);
  // No step comes between switching the canvas on and this question, so the answer has to reflect
  // the change at once. The pointer is still where it was released, over the button.
  EXPECT_TRUE(engine::EventSystem::IsPointerOverUI());
}

// Records the kinds a trigger receives, as short names.
struct Recorder {
  // Both lists get one entry per event, so the same index in each describes the same event.
  std::vector<std::string> kinds;
  std::vector<engine::PointerEventData> data;
  // Adds one entry per kind to the trigger. The callbacks keep a pointer to this recorder, which
  // therefore has to stay in place as long as the trigger can fire.
  void Attach(engine::EventTrigger& trigger, std::initializer_list<EventTriggerType> types) {
    for (EventTriggerType t : types) {
      engine::EventTriggerEntry entry;
      entry.eventID = t;
      entry.callback.Add([this, t](engine::PointerEventData& d) {
        // Looks the kind up in the engine's own table of names, so the tests compare readable
        // words.
        for (const auto& n : engine::kEventTriggerTypeNames)
          if (n.value == t) kinds.push_back(n.name);
        // Stores a copy, which later events can't change.
        data.push_back(d);
      });
      trigger.triggers.push_back(std::move(entry));
    }
  }
};

// Used to listen for everything. The order here is that of registration and says nothing about the
// order in which events arrive.
const std::initializer_list<EventTriggerType> kAllKinds = {
    EventTriggerType::PointerEnter, EventTriggerType::PointerExit, EventTriggerType::PointerDown,
    EventTriggerType::PointerUp,    EventTriggerType::PointerClick, EventTriggerType::BeginDrag,
    EventTriggerType::Drag,         EventTriggerType::EndDrag};

// Walks the pointer through a whole press with a drag, one action per frame, and checks both the
// order of the events and what some of them carry.
TEST_F(EventSystemTest, TriggersSeeEnterPressDragReleaseAndExitInOrder) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  auto* area = MakeElement("Area", &canvas->transform(), {}, {400, 400});  // 800 × 800 px
  area->AddComponent<engine::Image>();
  Recorder rec;
  rec.Attach(*area->AddComponent<engine::EventTrigger>(), kAllKinds);

  Move(kCx, kCy);
  Step();
  Down(kCx, kCy);
  Step();
  Move(kCx + 5, kCy);  // below the 10 px drag threshold
  Step();
  // Now 50 px from the press, which starts the drag: begin-drag and the first drag both come from
  // this one move.
  Move(kCx + 30, kCy + 40);
  Step();
  Move(kCx + 60, kCy + 40);
  Step();
  Up(kCx + 60, kCy + 40);
  Step();
  Move(10, 10);
  Step();
  // Pointer-up and the click come before end-drag. The click is not lost to the drag, because the
  // same object took both the press and the drag.
  std::vector<std::string> want = {"pointer-enter", "pointer-down", "begin-drag",  "drag",       "drag",
                                   "pointer-up",    "pointer-click", "end-drag", "pointer-exit"};
  EXPECT_EQ(rec.kinds, want);
  // Must hold before the entries below are picked by index.
  ASSERT_EQ(rec.data.size(), want.size());
  const auto& firstDrag = rec.data[3];
  EXPECT_EQ(firstDrag.pressPosition, Vec2(kCx, kCy));
  EXPECT_EQ(firstDrag.position, Vec2(kCx + 30, kCy + 40));
  // The delta is measured from the last position, 5 px right of the press, and not from the press
  // itself: 30 - 5 = 25 across and 40 up.
  EXPECT_EQ(firstDrag.delta, Vec2(25, 40));
  EXPECT_TRUE(firstDrag.dragging);
  EXPECT_EQ(rec.data[6].clickCount, 1);
  EXPECT_EQ(rec.data[6].pressObject, area);
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandlerAbove) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  auto* parent = MakeElement("Parent", &canvas->transform(), {}, {400, 400});
  Recorder rec;
  // Only the parent listens. The child above it has an image to be hit but no handler, so the
  // events have to climb one level.
  rec.Attach(*parent->AddComponent<engine::EventTrigger>(), {EventTriggerType::PointerDown, EventTriggerType::PointerClick});
  auto* child = MakeElement("Icon", &parent->transform(), {}, {50, 50});
  child->AddComponent<engine::Image>();  // the only graphic: the hit is the child
  Down(kCx, kCy);
  Up(kCx, kCy);
  Step(3);
  EXPECT_EQ(rec.kinds, (std::vector<std::string>{"pointer-down", "pointer-click"}));
  // The event keeps the two roles apart: what the pointer hit and which object took the press.
  EXPECT_EQ(rec.data[0].hitObject, child);
  EXPECT_EQ(rec.data[0].pressObject, parent);
}

TEST_F(EventSystemTest, DraggingSomethingElseCancelsTheButtonsClick) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  auto* list = MakeElement("ScrollList", &canvas->transform(), {}, {1000, 1000});
  list->AddComponent<engine::Image>();
  Recorder rec;
  // The list around the button handles drags, while the button itself handles the press.
  rec.Attach(*list->AddComponent<engine::EventTrigger>(), {EventTriggerType::BeginDrag, EventTriggerType::EndDrag});
  int clicks = 0;
  engine::Button* button = MakeButton("Item", &list->transform(), {}, &clicks);
  Down(kCx, kCy);
  Step();
  EXPECT_TRUE(button->IsPressed());
  // 50 px is past the drag threshold but still on the button. The release at the same place would
  // therefore count as a click if the drag had not taken the press away.
  Move(kCx + 50, kCy);
  Step();
  EXPECT_FALSE(button->IsPressed()) << "the drag took over: the button got its release";
  Up(kCx, kCy);
  Step(2);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(rec.kinds, (std::vector<std::string>{"begin-drag", "end-drag"}));
}

TEST_F(EventSystemTest, AReplayedScriptDrivesAClick) {
  int clicks = 0;
  engine::Canvas* canvas = MakeCanvas("Canvas");
  MakeButton("Play", &canvas->transform(), {}, &clicks);
  std::string error;
  // Gives a null pointer when the script can't be loaded and puts the reason in error, which the
  // check below prints.
  auto script = engine::input::LoadInputScript(std::string(BOLT_SOURCE_DIR) + "/tests/engine/ui/fixtures/tap_button.script", &error);
  ASSERT_NE(script, nullptr) << error;
  input_.AddSource(std::move(script));
  int clickFrame = 0;
  // Stops when the script has played out, with 40 frames as a limit in case it does not end.
  for (int frame = 1; frame <= 40 && !input_.SourcesFinished(); ++frame) {
    Step();
    // Notes only the first frame with a click; 0 means none so far.
    if (clicks == 1 && !clickFrame) clickFrame = frame;
  }
  Step();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(clickFrame, 15) << "released at 0.30 s: frame 15 at 50 frames per second";
}

TEST_F(EventSystemTest, AThrowingListenerIsLoggedAndTheNextClickStillWorks) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  engine::Button* button = MakeButton("Boom", &canvas->transform());
  int calls = 0;
  // Counts before it throws, so the number of calls is right even though the listener does not
  // finish.
  button->onClick.Add([&] {
    ++calls;
    throw std::runtime_error("listener failed");
  });
  engine_test::LogCapture log(engine::LogType::Exception);
  for (int i = 0; i < 2; ++i) {
    Down(kCx, kCy);
    Up(kCx, kCy);
    Step(3);
  }
  // The second tap shows that the first exception left no half finished press behind. Each throw
  // is logged on its own, which makes two lines.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(log.lines.size(), 2u);
  EXPECT_TRUE(log.Contains("listener failed"));
}

TEST_F(EventSystemTest, AHandlerThatDestroysItsObjectEndsThePressQuietly) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  auto* go = MakeElement("Vanishing", &canvas->transform());
  go->AddComponent<engine::Image>();
  auto* trigger = go->AddComponent<engine::EventTrigger>();
  engine::EventTriggerEntry down;
  down.eventID = EventTriggerType::PointerDown;
  // The object goes away in the middle of its own event, along with the trigger whose callback is
  // running. The event system must not use either of them afterwards.
  down.callback.Add([this, go](engine::PointerEventData&) { World().DestroyImmediate(*go); });
  trigger->triggers.push_back(std::move(down));
  Down(kCx, kCy);
  Step();
  // This release belongs to a press whose object no longer exists. It must pass without an effect
  // and leave nothing pressed or hovered.
  Up(kCx, kCy);
  Step(2);
  EXPECT_EQ(events_.PressedObject(), nullptr);
  EXPECT_FALSE(engine::EventSystem::IsPointerOverUI());
}

TEST_F(EventSystemTest, PointerOverUIFollowsThePointer) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  MakeButton("Button", &canvas->transform());
  Move(kCx, kCy);
  Step();
  EXPECT_TRUE(engine::EventSystem::IsPointerOverUI());
  EXPECT_EQ(events_.HoveredObject()->Name(), "Button");
  // Near the corner of the screen, far from the button, so both the flag and the hovered object
  // have to be cleared.
  Move(5, 5);
  Step();
  EXPECT_FALSE(engine::EventSystem::IsPointerOverUI());
  EXPECT_EQ(events_.HoveredObject(), nullptr);
}

// Steady frames reuse the last hit and skip the layout; each kind of UI change must still reach
// them while the pointer stays put.
TEST_F(EventSystemTest, AStillPointerSeesEveryKindOfUIChange) {
  using Change = std::function<void(engine::Button&, engine::Canvas&)>;
  // One change made to the UI under a resting pointer, and the name of the object hovered after
  // it.
  struct Case {
    const char* name;
    Change change;
    const char* hoveredAfter;  // nullptr: nothing
  } cases[] = {
      {"moved by its anchored position", [](auto& b, auto&) { b.gameObject().rectTransform()->SetAnchoredPosition({500, 0}); }, nullptr},
      {"moved by its transform", [](auto& b, auto&) { b.transform().SetLocalPosition({900, 0, 0}); }, nullptr},
      {"shrunk to nothing", [](auto& b, auto&) { b.transform().SetLocalScale({0, 0, 0}); }, nullptr},
      {"resized", [](auto& b, auto&) { b.gameObject().rectTransform()->SetSizeDelta({1, 1}); b.gameObject().rectTransform()->SetAnchoredPosition({5, 0}); }, nullptr},
      {"no longer a raycast target", [](auto& b, auto&) { b.gameObject().template GetComponent<engine::Image>()->SetRaycastTarget(false); }, nullptr},
      {"object switched off", [](auto& b, auto&) { b.gameObject().SetActive(false); }, nullptr},
      {"image destroyed", [](auto& b, auto&) { engine::Destroy(*b.gameObject().template GetComponent<engine::Image>()); }, nullptr},
      {"canvas switched off", [](auto&, auto& c) { c.SetEnabled(false); }, nullptr},
      {"covered by a later sibling",
       [](auto&, auto& c) {
         // The new object is added after the button and so lies above it. At 400 × 400 units round
         // the centre it covers the pointer.
         auto* go = c.gameObject().world().CreateObject("Cover", nullptr, true);
         go->transform().SetParent(&c.transform(), false);
         go->rectTransform()->SetSizeDelta({400, 400});
         go->template AddComponent<engine::Image>();
       },
       "Cover"},
  };
  for (const auto& c : cases) {
    engine::Canvas* canvas = MakeCanvas("Canvas");
    engine::Button* button = MakeButton("Button", &canvas->transform());
    Move(kCx, kCy);
    // Some frames without any change, so the case starts from the steady state in which the last
    // hit is reused.
    Step(3);
    ASSERT_NE(events_.HoveredObject(), nullptr) << c.name;
    EXPECT_EQ(events_.HoveredObject()->Name(), "Button") << c.name;
    // From here on no pointer event is sent: the change alone has to bring about the new hit. The
    // resized button, for one, is 2 px wide and 10 px off the pointer, so it is missed.
    c.change(*button, *canvas);
    // Two frames, since an object passed to Destroy need not be gone before the first of them has
    // ended.
    Step(2);
    const engine::GameObject* hovered = events_.HoveredObject();
    // An empty hover is compared as the word nothing, so a failure prints a readable name on both
    // sides.
    EXPECT_EQ(hovered ? hovered->Name() : std::string("nothing"), c.hoveredAfter ? c.hoveredAfter : "nothing") << c.name;
    World().DestroyImmediate(canvas->gameObject());
    Step();
  }
}

TEST_F(EventSystemTest, LayoutFollowsRectChangesAfterSteadyFrames) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  engine::GameObject* parent = MakeElement("Parent", &canvas->transform(), {0, 0}, {400, 400});
  engine::GameObject* child = MakeElement("Child", &parent->transform(), {10, 0});
  // Lets the layout settle, so the changes below have to wake it up again.
  Step(3);
  const float x0 = child->transform().Position().x;
  parent->rectTransform()->SetAnchoredPosition({100, 0});  // the child moves with its parent
  // A single step must be enough for a change on the parent to reach the child, whose own rect was
  // not touched: 100 units make 200 px.
  Step();
  EXPECT_FLOAT_EQ(child->transform().Position().x, x0 + 200) << "canvas units are two pixels";
  Step(3);
  child->transform().SetLocalPosition({30, 0, 0});  // moved by its transform: the rect follows
  Step();
  // The other direction: a position written to the transform has to be taken over into the rect
  // and not be overwritten by the layout with the old 10.
  EXPECT_FLOAT_EQ(child->rectTransform()->AnchoredPosition().x, 30);
}

}  // namespace
