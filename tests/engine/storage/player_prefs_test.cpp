/*
 * Checks that the static PlayerPrefs calls go to whichever PreferencesStore is currently bound,
 * and that they turn into defaults and no-ops when none is. The binding is global state shared by
 * the tests, so the fixture requires it to be empty at the start and clears it at the end. Most
 * tests write through one side and read through the other, which shows that both see the same
 * data.
 */
#include "engine/storage/player_prefs.h"

#include <gtest/gtest.h>

#include <memory>

#include "storage_test_support.h"

namespace {

using engine::PlayerPrefs;
using engine::PreferencesStore;

class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(PlayerPrefs::Bound(), nullptr); }
  void TearDown() override { PlayerPrefs::Bind(nullptr); }

  storage_test::TempDir dir_;
  // Declared after dir_, so it is destroyed before the folder that holds its file is removed.
  PreferencesStore store_{dir_.path() / "prefs.sqlite3"};
};

TEST_F(PlayerPrefsTest, WithNoStoreBoundGetsReturnDefaultsAndWritesAreIgnored) {
  store_.SetInt("existing", 1);
  PlayerPrefs::SetInt("i", 1);
  PlayerPrefs::SetFloat("f", 1.0f);
  PlayerPrefs::SetString("s", "x");
  PlayerPrefs::DeleteKey("existing");
  PlayerPrefs::DeleteAll();
  PlayerPrefs::Save();
  EXPECT_EQ(PlayerPrefs::GetInt("i", 4), 4);
  EXPECT_EQ(PlayerPrefs::GetInt("i"), 0);
  EXPECT_EQ(PlayerPrefs::GetFloat("f", 4.5f), 4.5f);
  EXPECT_EQ(PlayerPrefs::GetString("s", "d"), "d");
  EXPECT_FALSE(PlayerPrefs::HasKey("existing"));

  EXPECT_FALSE(store_.HasKey("i"));
  EXPECT_FALSE(store_.HasKey("f"));
  EXPECT_FALSE(store_.HasKey("s"));
  // Seeded directly into store_, so its survival shows that the unbound DeleteKey and DeleteAll
  // never reached it.
  EXPECT_TRUE(store_.HasKey("existing"));
}

TEST_F(PlayerPrefsTest, EveryCallReachesTheBoundStore) {
  PlayerPrefs::Binding binding(store_);
  PlayerPrefs::SetInt("i", 3);
  PlayerPrefs::SetFloat("f", 0.5f);
  PlayerPrefs::SetString("s", "text");
  EXPECT_EQ(store_.GetInt("i"), 3);
  EXPECT_EQ(store_.GetFloat("f"), 0.5f);
  EXPECT_EQ(store_.GetString("s"), "text");

  store_.SetInt("from_store", 8);
  EXPECT_EQ(PlayerPrefs::GetInt("from_store"), 8);
  EXPECT_EQ(PlayerPrefs::GetFloat("f"), 0.5f);
  EXPECT_EQ(PlayerPrefs::GetString("s"), "text");
  // "i" holds the int 3, and a read as another type gives the default instead of converting to
  // "3".
  EXPECT_EQ(PlayerPrefs::GetString("i", "mismatch"), "mismatch");
  EXPECT_TRUE(PlayerPrefs::HasKey("i"));

  PlayerPrefs::DeleteKey("i");
  EXPECT_FALSE(store_.HasKey("i"));
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(store_.HasKey("s"));
}

TEST_F(PlayerPrefsTest, BindingGuardsNestAndRestoreWhatTheyReplaced) {
  PreferencesStore inner({});
  {
    PlayerPrefs::Binding outer_binding(store_);
    {
      PlayerPrefs::Binding inner_binding(inner);
      EXPECT_EQ(PlayerPrefs::Bound(), &inner);
      PlayerPrefs::SetInt("k", 2);
    }
    EXPECT_EQ(PlayerPrefs::Bound(), &store_);
    PlayerPrefs::SetInt("k", 1);
  }
  EXPECT_EQ(PlayerPrefs::Bound(), nullptr);
  // The same key differs between the stores, so each write went to the store bound at that moment:
  // 2 to inner, 1 to store_.
  EXPECT_EQ(inner.GetInt("k"), 2);
  EXPECT_EQ(store_.GetInt("k"), 1);
}

TEST_F(PlayerPrefsTest, DestroyingTheBoundStoreUnbindsIt) {
  auto store = std::make_unique<PreferencesStore>(std::filesystem::path{});
  PlayerPrefs::Bind(store.get());
  store.reset();
  EXPECT_EQ(PlayerPrefs::Bound(), nullptr);
  EXPECT_EQ(PlayerPrefs::GetInt("k", 6), 6);

  // A store that is not the bound one leaves the binding alone.
  PlayerPrefs::Bind(&store_);
  { PreferencesStore other({}); }
  EXPECT_EQ(PlayerPrefs::Bound(), &store_);
}

}  // namespace
