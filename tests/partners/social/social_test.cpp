// The social SDK stand-in: initialisation with its callback and the two tracking switches.

#include <gtest/gtest.h>

#include "partners/social/social.h"

namespace {

TEST(SocialSdk, InitCallsBackAndTheSwitchesHold) {
  int callbacks = 0;
  SocialSDK::Social::Init([&] {
    ++callbacks;
    EXPECT_TRUE(SocialSDK::Social::IsInitialized()) << "initialised before the callback";
  });
  SocialSDK::Social::Init([&] { ++callbacks; });
  EXPECT_EQ(callbacks, 2);
  SocialSDK::Social::SetAdvertiserTrackingEnabled(true);
  SocialSDK::Social::SetAdvertiserIDCollectionEnabled(false);
  EXPECT_TRUE(SocialSDK::Social::AdvertiserTrackingEnabled());
  EXPECT_FALSE(SocialSDK::Social::AdvertiserIDCollectionEnabled());
}

}  // namespace
