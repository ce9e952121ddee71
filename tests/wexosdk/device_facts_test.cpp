// Device facts in payloads are read once per run, but the device id stays that of the data
// folder in use.
#include <gtest/gtest.h>

#include "engine/device/device_info.h"
#include "tests/wexosdk/wexo_fixture.h"
#include "wexosdk/datamodels/base_data.h"
#include "wexosdk/wexo_base.h"

namespace {

TEST(DeviceFacts, DeviceIdFollowsTheDataFolder) {
  std::string previous;
  for (int run = 0; run < 2; ++run) {
    wexo_test::TempFolder folder;
    engine::Engine engine(wexo_test::TestEngineConfig(folder.Path()));
    WexoSDK::WexoBase::Reset();
    WexoSDK::DataModels::BaseData first, second;
    first.CreateBaseData(1);
    second.CreateBaseData(1);
    EXPECT_EQ(first.idfv, engine::device::LoadOrCreateDeviceId(folder.Path())) << "run " << run;
    EXPECT_EQ(second.idfv, first.idfv);
    EXPECT_EQ(first.device_model, engine::device::DeviceModel());
    EXPECT_EQ(first.os_version, engine::device::OperatingSystem());
    EXPECT_NE(first.idfv, previous);  // a fresh folder is a fresh device
    previous = first.idfv;
    WexoSDK::WexoBase::Reset();
  }
}

}  // namespace
