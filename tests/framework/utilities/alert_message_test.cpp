// Utilities::AlertMessage: a text names a message for the message sender's object, and only a
// handler that object's components registered can run.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "framework/ui/message_sender.h"
#include "framework/utilities/utilities.h"
#include "utilities_fixture.h"

namespace utilities_test {
namespace {

using QarvVantle::Utilities::Scripts::Utilities;

/// Handles one message, "ShowAlert", and counts it.
class AlertReceiver : public engine::Component {
 public:
  int alerts = 0;
  bool OnMessage(std::string_view method, const std::string&) override {
    if (method != "ShowAlert") return false;
    ++alerts;
    return true;
  }
};

class AlertMessageTest : public UtilitiesTest {};

TEST_F(AlertMessageTest, RegisteredHandlerRunsAndAnyOtherNameIsLoggedAndIgnored) {
  EXPECT_FALSE(Utilities::AlertMessage("ShowAlert"));
  EXPECT_EQ(LinesWith("no MessageSender").size(), 1u);

  engine::GameObject* go = eng->world().CreateObject("Messages");
  auto* sender = go->AddComponent<MessageSender>();
  auto* receiver = go->AddComponent<AlertReceiver>();
  EXPECT_TRUE(Utilities::AlertMessage("ShowAlert"));
  EXPECT_EQ(receiver->alerts, 1);

  // A method the sender has but did not register, other spellings, and text that is no name.
  for (const char* name : {"SetupMessageHolders", "SpawnMessage", "showalert", "ShowAlert ", "", "ShowAlert; Quit"}) {
    SCOPED_TRACE(name);
    logs.clear();
    EXPECT_FALSE(Utilities::AlertMessage(name));
    const auto lines = LinesWith("no message handler named \"" + std::string(name) + "\"");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].type, engine::LogType::Warning);
    EXPECT_EQ(lines[0].context, "Messages");
  }
  EXPECT_EQ(receiver->alerts, 1);
  EXPECT_TRUE(sender->Holders().empty());  // SetupMessageHolders never ran
}

}  // namespace
}  // namespace utilities_test
