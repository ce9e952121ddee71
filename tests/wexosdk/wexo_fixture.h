#pragma once
// A fresh SDK context for each test: empty preferences, no responses, no session.

#include <gtest/gtest.h>

#include "wexosdk/detail/platform.h"
#include "wexosdk/wexo_base.h"

namespace wexo_test {

class WexoFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    WexoSDK::detail::platform::ClearPreferences();
    WexoSDK::WexoBase::Reset();
  }
  void TearDown() override { WexoSDK::WexoBase::Reset(); }
};

}  // namespace wexo_test
