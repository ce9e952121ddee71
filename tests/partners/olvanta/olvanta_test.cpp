// The publisher SDK stand-in: readiness, the received calls, remote settings from
// the asset and the data folder's override file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "partners/olvanta/olvanta.h"
#include "partners/olvanta/olvanta_ui.h"
#include "partners/olvanta/remote_config.h"

namespace {

using OlvantaSDK::Olvanta;
using OlvantaSDK::OlvantaUI;
using OlvantaSDK::RemoteConfig;

class Folder {
 public:
  Folder() {
    std::random_device rd;
    // Two random numbers in the name keep test processes running side by side out of each other's
    // folders.
    path = std::filesystem::temp_directory_path() / ("bolt-partners-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path / "resources");
  }
  ~Folder() {
    // The overload with an error code does not report a failed removal by throwing, which a
    // destructor must not do; a leftover folder is accepted.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  void Write(const std::filesystem::path& relative, const std::string& text) const {
    std::ofstream(path / relative) << text;
  }
  std::filesystem::path path;
};

class PublisherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Some tests provoke errors on purpose, so these go to the handler below and not to the
    // console.
    engine::Log::SetConsoleEnabled(false);
    key_ = engine::Log::MessageReceived().Add([this](const std::string& t, const std::string&, engine::LogType k) {
      if (k == engine::LogType::Error) errors.push_back(t);
    });
    assets.Write("resources/OlvantaRemoteSettings.json", R"({"settings": {"is_on_qa": true, "prices": "10,20", "speed": 1.5}})");
    // The record of calls is static and would otherwise carry over from the previous test.
    Olvanta::ClearSent();
  }
  void TearDown() override {
    // The engine goes first, so errors it logs while shutting down still reach the handler. The
    // handler captures this fixture and must be removed before it is gone.
    eng.reset();
    engine::Log::MessageReceived().Remove(key_);
    engine::Log::SetConsoleEnabled(true);
  }
  // Kept apart from SetUp so that a test can change the files before the engine exists.
  void Start() {
    engine::EngineConfig cfg;
    cfg.virtualClock = true;
    cfg.assetsDir = assets.path;
    cfg.dataDir = data.path;
    eng = std::make_unique<engine::Engine>(cfg);
  }
  // Declared before eng and so destroyed after it: the folders outlast the engine that points at
  // them.
  Folder assets, data;
  std::unique_ptr<engine::Engine> eng;
  std::vector<std::string> errors;

 private:
  engine::SubscriberKey key_;
};

TEST_F(PublisherTest, ReadyOnItsFirstFrameWithTheRemoteSettingsLoaded) {
  Start();
  int loads = 0;
  auto key = RemoteConfig::GetInstance().OnRemoteConfigLoaded.Add([&] {
    ++loads;
    EXPECT_FALSE(OlvantaUI::isSDKReady) << "settings are in place before the SDK reports ready";
  });
  eng->world().CreateObject("OlvantaSDK")->AddComponent<OlvantaUI>();
  // Adding the component is not enough; readiness comes with the first frame.
  EXPECT_FALSE(OlvantaUI::isSDKReady);
  eng->Step();
  EXPECT_TRUE(OlvantaUI::isSDKReady);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(RemoteConfig::GetInstance().Get("prices", ""), "10,20");
  // The asset holds the number 1.5, which is read back as text.
  EXPECT_EQ(RemoteConfig::GetInstance().Get("speed", ""), "1.5");
  // The handler refers to the local loads, so it must not stay on the shared instance after this
  // test.
  RemoteConfig::GetInstance().OnRemoteConfigLoaded.Remove(key);
  eng.reset();
  EXPECT_FALSE(OlvantaUI::isSDKReady) << "gone with its object";
}

TEST_F(PublisherTest, OverrideFileWinsKeyByKey) {
  // The override is a flat object, while the asset nests its keys under "settings". Here is_on_qa
  // turns from true to false, extra is added, and prices keeps the asset's value.
  data.Write(RemoteConfig::OVERRIDE_FILE, R"({"is_on_qa": false, "extra": "x"})");
  Start();
  RemoteConfig::GetInstance().Load();
  auto& rc = RemoteConfig::GetInstance();
  EXPECT_FALSE(rc.GetBool("is_on_qa", true));
  EXPECT_EQ(rc.Get("prices", ""), "10,20");
  EXPECT_EQ(rc.Get("extra", ""), "x");
  EXPECT_TRUE(errors.empty());
}

TEST_F(PublisherTest, BrokenSourcesAreLoggedAndContributeNothing) {
  struct Case {
    const char* what;
    const char* asset;     // nullptr: no asset file
    const char* override;  // nullptr: no override file
    const char* error;
    const char* prices;
  };
  const Case cases[] = {
      {"no asset, no file", nullptr, nullptr, nullptr, ""},
      {"override not JSON", R"({"settings": {"prices": "1"}})", "{ nope", "ignored: not valid JSON", "1"},
      {"override not an object", R"({"settings": {"prices": "1"}})", "[1, 2]", "ignored: remote settings must be an object", "1"},
      {"override holds a list", R"({"settings": {"prices": "1"}})", R"({"prices": [1]})", "'prices' must be a text, number or boolean", "1"},
      {"asset holds an object", R"({"settings": {"prices": {"a": 1}}})", nullptr, "OlvantaRemoteSettings", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The old engine is closed before its files are swapped. Removing both files also clears what
    // SetUp or the previous case wrote, and removing an absent file is no error.
    eng.reset();
    errors.clear();
    std::filesystem::remove(assets.path / "resources/OlvantaRemoteSettings.json");
    std::filesystem::remove(data.path / RemoteConfig::OVERRIDE_FILE);
    if (c.asset) assets.Write("resources/OlvantaRemoteSettings.json", c.asset);
    if (c.override) data.Write(RemoteConfig::OVERRIDE_FILE, c.override);
    Start();
    RemoteConfig::GetInstance().Load();
    // A rejected override does not cost the asset's values: with "{ nope" as the override, prices
    // is still "1".
    EXPECT_EQ(RemoteConfig::GetInstance().Get("prices", ""), c.prices);
    if (c.error) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    } else {
      EXPECT_TRUE(errors.size() <= 1u) << "only the missing asset may be reported";
    }
  }
}

TEST_F(PublisherTest, BooleanLookupFallsBackToTheDefault) {
  data.Write(RemoteConfig::OVERRIDE_FILE,
             R"({"t": "true", "T": "TRUE", "one": 1, "f": "false", "zero": "0", "yes": "yes", "empty": ""})");
  Start();
  RemoteConfig::GetInstance().Load();
  struct Case {
    const char* key;
    bool whenDefaultFalse, whenDefaultTrue;
  };
  // A recognised value gives the same answer under both defaults, as "one" does with true. Where
  // the two columns differ, the default came through: "yes", the empty text and the absent key.
  const Case cases[] = {
      {"t", true, true},      {"T", true, true},      {"one", true, true},        {"f", false, false},
      {"zero", false, false}, {"yes", false, true},   {"empty", false, true},     {"absent", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RemoteConfig::GetInstance().GetBool(c.key, false), c.whenDefaultFalse) << c.key;
    EXPECT_EQ(RemoteConfig::GetInstance().GetBool(c.key, true), c.whenDefaultTrue) << c.key;
  }
}

TEST_F(PublisherTest, CallsAreKeptInOrderUpToTheLimit) {
  Start();
  Olvanta::LevelStarted(1);
  Olvanta::Event("level-restarted", 1);
  Olvanta::LevelCompleted(1, {{"k", "v"}});
  ASSERT_EQ(Olvanta::SentEvents().size(), 3u);
  EXPECT_EQ(Olvanta::SentEvents()[0].kind, Olvanta::Kind::LevelStarted);
  EXPECT_EQ(Olvanta::SentEvents()[1].name, "level-restarted");
  EXPECT_EQ(Olvanta::SentEvents()[2].parameters, (Olvanta::Parameters{{"k", "v"}}));
  // With the three calls above, kKeptCalls + 13 are made in all, so the 13 oldest are dropped. The
  // last level sent is kKeptCalls + 9, and it must be the one at the back.
  for (size_t i = 0; i < Olvanta::kKeptCalls + 10; ++i) Olvanta::LevelFailed(static_cast<int32_t>(i));
  EXPECT_EQ(Olvanta::SentEvents().size(), Olvanta::kKeptCalls);
  EXPECT_EQ(Olvanta::SentEvents().back().level, static_cast<int32_t>(Olvanta::kKeptCalls + 9));
}

}  // namespace
