// The controller's other methods: creation, identifiers, the consent dialog and web pages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/device/app_info.h"
#include "tests/partners/wexo_controller/controller_fixture.h"

namespace {

using namespace partners::wexo_controller;
using engine::device::NativeArg;
using wexo_controller_test::Message;

// Exercises the desktop controller the way its caller does, by method name through the native
// bridge. Create registers the class with the given settings and builds one controller; host_ then
// exposes the dialogs and the event a UI would subscribe to. Consent answers travel back as
// OnConsentPopUpCallBack messages to the "Wexo" object, so tests step frames before reading them.
// Page opening is redirected into a list through the settings.
class Controller : public wexo_controller_test::ControllerFixture {
 protected:
  std::vector<NativeArg> ConsentTexts() {
    return {std::string("Your data"), std::string("We count levels."), std::string("Terms"), std::string("Privacy"),
            std::string("OK")};
  }
};

TEST_F(Controller, IsRegisteredUnderItsClassName) {
  // Must come before Create, which does the registering; a fresh engine's bridge does not know the
  // class.
  EXPECT_FALSE(engine::device::NativeBridge::Get().HasClass(kControllerClass));
  Create();
  // Spelled out rather than taken from kControllerClass, so a change to the constant fails here.
  EXPECT_TRUE(engine::device::NativeBridge::Get().HasClass("com.dravo.wexosdk.WexoController"));
}

TEST_F(Controller, CreateTakesWhateverActivityItIsGiven) {
  Create();
  const std::vector<std::vector<NativeArg>> calls = {{}, {std::string("activity")}, {int64_t{0}}};
  for (const auto& args : calls) EXPECT_EQ(controller_->Call("create", args), std::nullopt);
}

TEST_F(Controller, NoAdvertisingIdOnADesktop) {
  Create();
  // An empty string, not nullopt: the method does return a value, there is just no id to give.
  EXPECT_EQ(Call("FetchAdId"), std::string());
}

TEST_F(Controller, BuildNumberFromTheSettingElseTheAppVersion) {
  Create();
  EXPECT_EQ(Call("getBuildNumber"), engine::device::DefaultAppInfo().version);
  ControllerSettings settings;
  settings.buildNumber = "417";
  // Creating again registers the class anew, so the second controller works with the new settings.
  Create(settings);
  EXPECT_EQ(Call("getBuildNumber"), "417");
}

TEST_F(Controller, UnknownMethodIsAnError) {
  Create();
  // Differs from FetchAdId only in the case of its last letter, so names must match exactly.
  EXPECT_THROW(Call("FetchAdID"), std::invalid_argument);
}

TEST_F(Controller, ConsentPolicySettlesTheDialogWhenNobodyAnswers) {
  struct Case {
    ConsentAnswerPolicy policy;
    bool settled;
    std::vector<Message> replies;
  };
  // Refuse settles the dialog without sending any message, so the receiver alone cannot tell it
  // from Ask; that is why Settled is checked too.
  const Case cases[] = {
      {ConsentAnswerPolicy::Accept, true, {{"OnConsentPopUpCallBack", "ok"}}},
      {ConsentAnswerPolicy::Refuse, true, {}},
      {ConsentAnswerPolicy::Ask, false, {}},
  };
  for (const Case& c : cases) {
    receiver_->received.clear();
    ControllerSettings settings;
    settings.consentAnswer = c.policy;
    Create(settings);
    Call("ShowConsentPopUp", ConsentTexts());
    // A fixed number of frames, because two of the cases expect no message and there would be
    // nothing to wait for.
    for (int i = 0; i < 3; ++i) engine_.Step();
    ASSERT_TRUE(host_->lastDialog);
    EXPECT_EQ(host_->lastDialog->Settled(), c.settled) << static_cast<int>(c.policy);
    EXPECT_EQ(receiver_->received, c.replies) << static_cast<int>(c.policy);
  }
  EXPECT_TRUE(LoggedWarningContaining("no UI listens"));  // Ask with nobody subscribed
}

TEST_F(Controller, UiAnswersTheDialogWithItsButtons) {
  ControllerSettings settings;
  // Under Ask the policy gives no answer of its own, so every reply below comes from a pressed
  // button.
  settings.consentAnswer = ConsentAnswerPolicy::Ask;
  Create(settings);
  std::vector<std::shared_ptr<ConsentDialog>> shown;
  host_->ConsentRequested.Add([&](const std::shared_ptr<ConsentDialog>& d) { shown.push_back(d); });

  Call("ShowConsentPopUp", ConsentTexts());
  ASSERT_EQ(shown.size(), 1u);
  const ConsentDialog& d = *shown[0];
  EXPECT_EQ(std::vector<std::string>({d.title, d.message, d.tosText, d.ppText, d.okText}),
            std::vector<std::string>({"Your data", "We count levels.", "Terms", "Privacy", "OK"}));
  // Following the terms link counts as the dialog's one answer, so confirming afterwards returns
  // false and sends nothing.
  EXPECT_TRUE(shown[0]->Press(ConsentButton::Terms));
  EXPECT_FALSE(shown[0]->Press(ConsentButton::Confirm));  // a dialog answers once
  Call("ShowConsentPopUp", ConsentTexts());               // the SDK shows it again after a link
  ASSERT_EQ(shown.size(), 2u);
  shown[1]->Press(ConsentButton::Privacy);
  Call("ShowConsentPopUp", ConsentTexts());
  shown[2]->Press(ConsentButton::Confirm);
  // Replies are delivered as frames run, so the test waits for all three and then checks their
  // order.
  ASSERT_TRUE(StepUntilReceived(3));
  EXPECT_EQ(receiver_->received, (std::vector<Message>{{"OnConsentPopUpCallBack", "tos"},
                                                      {"OnConsentPopUpCallBack", "pp"},
                                                      {"OnConsentPopUpCallBack", "ok"}}));
}

TEST_F(Controller, AnAnswerGivenDuringTheRequestWinsOverThePolicy) {
  Create();  // policy Accept
  // The unary plus turns the lambda into a plain function pointer. The button is pressed while
  // ShowConsentPopUp is still running, before the policy can answer.
  host_->ConsentRequested.Add(+[](const std::shared_ptr<ConsentDialog>& d) { d->Press(ConsentButton::Privacy); });
  Call("ShowConsentPopUp", ConsentTexts());
  ASSERT_TRUE(StepUntilReceived());
  // One more frame gives a second reply from the policy the chance to arrive, so the check would
  // catch it.
  engine_.Step();
  EXPECT_EQ(receiver_->received, (std::vector<Message>{{"OnConsentPopUpCallBack", "pp"}}));
}

TEST(ControllerAfterTheEngine, AnswerToAKeptDialogIsDropped) {
  std::shared_ptr<ConsentDialog> kept;
  {
    // Lives only inside this block. Locals are destroyed in reverse order, so the controller and
    // the host go before the engine, and only the kept dialog remains.
    engine::Engine e(wexo_controller_test::ControllerFixture::Config());
    ControllerSettings settings;
    settings.consentAnswer = ConsentAnswerPolicy::Ask;
    auto host = RegisterWexoController(engine::device::NativeBridge::Get(), settings);
    auto controller = engine::device::NativeBridge::Get().Create(kControllerClass);
    controller->Call("ShowConsentPopUp", {std::string("t"), std::string("m"), std::string("a"), std::string("b"),
                                          std::string("c")});
    kept = host->lastDialog;
  }
  ASSERT_TRUE(kept);
  std::vector<std::string> warnings;
  // Added after the engine is gone, so its shutdown messages are not counted.
  auto key = engine::Log::MessageReceived().Add([&](const std::string& text, const std::string&, engine::LogType type) {
    if (type == engine::LogType::Warning) warnings.push_back(text);
  });
  // The dialog still accepts its first answer and returns true; only the reply has nowhere to go,
  // which is logged as a single warning.
  EXPECT_TRUE(kept->Press(ConsentButton::Confirm));
  engine::Log::MessageReceived().Remove(key);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("reply dropped"), std::string::npos);
}

TEST_F(Controller, OnlyHttpAndHttpsPagesOpen) {
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {
      {"https://boltdrift.example/terms", true},
      {"http://boltdrift.example/privacy?lang=de", true},
      {"HTTPS://boltdrift.example/", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"data:text/html,<b>hi</b>", false},
      {"ftp://boltdrift.example/", false},
      {"https:boltdrift.example", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"https://boltdrift.example/a b", false},
      {"https://boltdrift.example/\n--new-window", false},
      {" https://boltdrift.example/", false},
      {"-https://boltdrift.example/", false},
      {"", false},
  };
  std::vector<std::string> opened;
  ControllerSettings settings;
  // Takes the place of opening a real browser and records the address, which must arrive
  // unchanged.
  settings.openPage = [&](const std::string& url) {
    opened.push_back(url);
    return true;
  };
  Create(settings);
  for (const Case& c : cases) {
    // Both lists are emptied for each address, or a warning from an earlier refusal would count
    // for a later one.
    opened.clear();
    logs_.clear();
    Call("OpenWebPage", {std::string(c.url)});
    EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{}) << c.url;
    EXPECT_EQ(LoggedWarningContaining("refused to open"), !c.opens) << c.url;
  }
}

}  // namespace
