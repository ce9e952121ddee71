// Event channels with real listener components: registration follows enable/disable, raising
// calls the listeners' responses, and the sample raises channels from real key presses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "framework/utilities/game_event_sample.h"
#include "framework/utilities/game_events.h"
#include "utilities_fixture.h"

namespace utilities_test {
namespace {

using namespace QarvVantle::GameEvents::Scripts;
using QarvVantle::GameEvents::Sample::Scripts::SampleEventRaiser;
using QarvVantle::GameEvents::Sample::Scripts::TestText;

// Listen wires a listener to a channel and logs its calls as text, so one comparison covers who
// was called, with what value and in which order.
class GameEventsTest : public UtilitiesTest {
 protected:
  /// An enabled listener on its own object, recording "<name>:<value>" when raised.
  Listeners::IntListener* Listen(Events::IntEvent& e, const std::string& name) {
    // The listener is built inactive because registration happens on enabling: the channel must be
    // set by then. The response captures name by value since it runs after this method has
    // returned.
    auto* l = MakeDormant<Listeners::IntListener>(name);
    l->SetGameEvent(&e);
    l->UnityEventResponse().Add([this, name](int32_t v) { calls.push_back(name + ":" + std::to_string(v)); });
    l->gameObject().SetActive(true);
    return l;
  }
  std::vector<std::string> calls;
};

TEST_F(GameEventsTest, RaiseRunsEveryListenerLastRegisteredFirst) {
  Events::IntEvent e;
  e.Raise(1);  // nobody listening: nothing happens
  Listen(e, "A");
  Listen(e, "B");
  Listen(e, "C");
  e.Raise(7);
  // Order is part of the contract: C registered last and is called first.
  EXPECT_EQ(calls, (std::vector<std::string>{"C:7", "B:7", "A:7"}));
}

TEST_F(GameEventsTest, RegistrationFollowsEnableDisableAndIgnoresDuplicates) {
  Events::IntEvent e, other;
  auto* a = Listen(e, "A");
  e.RegisterListener(a);  // already registered: still one entry
  ASSERT_EQ(e._eventListeners.size(), 1u);
  a->SetEnabled(false);
  EXPECT_TRUE(e._eventListeners.empty());
  e.Raise(1);
  EXPECT_TRUE(calls.empty());

  // Switching channels takes effect on the next enable; disabling first leaves the old channel
  // without a dangling listener.
  a->SetEnabled(true);
  // Setting the channel on an enabled listener moves nothing yet: it stays registered with the old
  // one until it is disabled, and joins the new one when enabled again.
  a->SetGameEvent(&other);
  EXPECT_EQ(e._eventListeners.size(), 1u);
  EXPECT_TRUE(other._eventListeners.empty());
  a->SetEnabled(false);
  EXPECT_TRUE(e._eventListeners.empty());
  a->SetEnabled(true);
  other.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"A:2"}));

  // Destroying the object must unregister its listener too; the step lets the destruction take
  // effect before the list is checked.
  engine::Destroy(a->gameObject());
  eng->Step();
  EXPECT_TRUE(other._eventListeners.empty());
}

TEST_F(GameEventsTest, ListenerUnregisteringDuringRaiseSkipsNobody) {
  Events::IntEvent e;
  Listen(e, "A");
  Listen(e, "B");
  auto* c = Listen(e, "C");
  // This second response runs after the recording one, so C:1 is still logged before C leaves the
  // list. C is called first, which means the list shrinks while B and A are still waiting for
  // their turn.
  c->UnityEventResponse().Add([c](int32_t) { c->SetEnabled(false); });
  e.Raise(1);
  // The second raise reaches just B and A, confirming that C really left.
  e.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"C:1", "B:1", "A:1", "B:2", "A:2"}));
}

TEST_F(GameEventsTest, SampleRaisesChannelsFromKeysAndTheLabelShowsThem) {
  auto& input = engine::InputSystem::Install(*eng);
  Events::VoidEvent space;
  Events::IntEvent eKey;
  Events::TransformEvent tKey;

  engine::GameObject* label = eng->world().CreateObject("Label", nullptr, true);
  // The label stays inactive until its three listeners have their channels and responses, for the
  // same reason as in Listen.
  label->SetActive(false);
  label->AddComponent<engine::Text>();
  auto* shown = label->AddComponent<TestText>();
  auto* onVoid = label->AddComponent<Listeners::VoidListener>();
  auto* onInt = label->AddComponent<Listeners::IntListener>();
  auto* onTransform = label->AddComponent<Listeners::TransformListener>();
  onVoid->SetGameEvent(&space);
  onInt->SetGameEvent(&eKey);
  onTransform->SetGameEvent(&tKey);
  onVoid->UnityEventResponse().Add([shown](DataType::Void) { shown->OnVoidEvent(); });
  onInt->UnityEventResponse().Add([shown](int32_t v) { shown->OnIntEvent(v); });
  onTransform->UnityEventResponse().Add([shown](engine::Transform* t) { shown->OnTransformEvent(t); });
  label->SetActive(true);

  auto* raiser = MakeDormant<SampleEventRaiser>("Raiser");
  raiser->onPressedSpace = &space;
  raiser->onPressedE = &eKey;
  raiser->intEventValue = 42;
  raiser->onPressedT = &tKey;
  raiser->transformValue = &eng->world().CreateObject("Target")->transform();
  raiser->gameObject().SetActive(true);

  // Queues one key press, runs two frames and returns the label's text, so the result covers the
  // whole path from key through raiser, channel and listener to the text.
  auto press = [&](engine::KeyCode k) {
    input.Programmatic().PushKeyPress(k);
    eng->Step();
    eng->Step();
    return label->GetComponent<engine::Text>()->GetText();
  };
  EXPECT_EQ(press(engine::KeyCode::Space), "1");
  EXPECT_EQ(press(engine::KeyCode::Space), "2");
  EXPECT_EQ(press(engine::KeyCode::E), "42");
  EXPECT_EQ(press(engine::KeyCode::T), "Target");
  // The count of space presses goes on from 2 although the label showed other values in between,
  // so it is kept apart from the text.
  EXPECT_EQ(press(engine::KeyCode::Space), "3");
}

}  // namespace
}  // namespace utilities_test
