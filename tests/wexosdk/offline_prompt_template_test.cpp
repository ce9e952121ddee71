// The offline dialog as shipped: the "NetworkOfflinePrompt" template the SDK shows without a
// network, built under the SDK's object, wired to its retry button, shown once and re-shown.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "tests/wexosdk/wexo_fixture.h"
#include "wexosdk/network_offline_prompt.h"
#include "wexosdk/register_components.h"
#include "wexosdk/wexo.h"
#include "wexosdk/wexo_network.h"

namespace {

using namespace WexoSDK;

class OfflinePromptTemplate : public wexo_test::WexoFixture {
 protected:
  void SetUp() override {
    WexoFixture::SetUp();
    Wexo::ResetSdk();
    engine::ui::RegisterComponents(engine_.Registry());
    Install(engine_);
    sdk_ = engine_.world().CreateObject(Wexo::OBJECT_NAME)->AddComponent<Wexo>();
    sdk_->initManually = true;
  }
  void TearDown() override {
    Wexo::ResetSdk();
    WexoFixture::TearDown();
  }
  Wexo* sdk_ = nullptr;
};

TEST_F(OfflinePromptTemplate, ShownUnderTheSdkWithAWorkingRetryButton) {
  WexoNetwork::ShowNetworkOfflineDialog();
  NetworkOfflinePrompt* prompt = WexoNetwork::_networkOfflinePrompt.Get();
  ASSERT_NE(prompt, nullptr);
  engine::GameObject& dialog = prompt->gameObject();
  EXPECT_EQ(dialog.transform().Parent(), &sdk_->transform());
  EXPECT_TRUE(dialog.ActiveInHierarchy());
  EXPECT_NE(dialog.GetComponent<engine::Canvas>(), nullptr);

  engine::Button* retry = prompt->targetButton.Get();
  ASSERT_NE(retry, nullptr);
  EXPECT_EQ(retry->gameObject().Name(), "RetryButton");
  auto* label = retry->gameObject().GetComponentInChildren<engine::Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetText(), "RETRY");

  retry->Click();
  EXPECT_FALSE(dialog.ActiveSelf());  // hidden; the loopback collector counts as reachable

  WexoNetwork::ShowNetworkOfflineDialog();  // shown again, not built again
  EXPECT_EQ(WexoNetwork::_networkOfflinePrompt.Get(), prompt);
  EXPECT_TRUE(dialog.ActiveSelf());
  EXPECT_EQ(sdk_->transform().ChildCount(), 1);
}

}  // namespace
