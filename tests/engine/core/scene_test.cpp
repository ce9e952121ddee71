// Scene loading (held-back activation, replacing, additive, unloading, survivors), templates and
// copies with remapped references, data assets, and broken files.

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/scene/asset.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/template.h"
#include "test_support.h"

using namespace engine;
using coretest::EngineTest;
using coretest::Recorder;

namespace {
// Includes inactive objects and returns the first match, or null if there is none. Labels are
// copied along with an object, so once a clone exists its label no longer identifies a single
// Recorder.
Recorder* FindLabel(const std::string& label) {
  for (Recorder* r : FindObjectsOfType<Recorder>(true))
    if (r->label == label) return r;
  return nullptr;
}

struct Settings : Asset {
  float speed = 1;
  std::string title;
  std::vector<int> levels;
  Color tint;
  // Ties each key in the asset's data to a member. The key is also the field name that appears in
  // load errors, as in "field 'speed': expected a number".
  void Fields(FieldArchive& a) override {
    a("speed", speed);
    a("title", title);
    a("levels", levels);
    a("tint", tint);
  }
};
}  // namespace

TEST_F(EngineTest, HeldBackLoadWaitsAtNinetyPercentThenIsDoneAFrameAfterActivation) {
  ASSERT_TRUE(eng->Scenes().LoadNow("Other", LoadSceneMode::Single));
  Recorder* keeper = Make("Keeper");
  // Must come before the new scene is activated, since a Single load removes the other objects
  // along with the old scene.
  DontDestroyOnLoad(keeper->gameObject());
  auto op = SceneManager::LoadSceneAsync("Two");
  op->SetAllowSceneActivation(false);
  // More frames than the load needs, so progress is seen to stay at 0.9 for as long as activation
  // is held back.
  Steps(3);
  EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
  EXPECT_FALSE(op->IsDone());
  EXPECT_NE(FindLabel("O"), nullptr);  // old scene still there
  EXPECT_EQ(FindLabel("A"), nullptr);
  op->SetAllowSceneActivation(true);
  eng->Step();
  EXPECT_FALSE(op->IsDone());           // activated this frame...
  EXPECT_EQ(FindLabel("O"), nullptr);   // ...replacing the old scene...
  EXPECT_NE(FindLabel("A"), nullptr);
  EXPECT_NE(FindLabel("Keeper"), nullptr);  // ...but not the survivor
  eng->Step();
  EXPECT_TRUE(op->IsDone());            // done one frame later
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Two");
  EXPECT_TRUE(Logged("Scene loaded: Two"));
}

TEST_F(EngineTest, AdditiveLoadAndUnloadByName) {
  ASSERT_TRUE(eng->Scenes().LoadNow("Other", LoadSceneMode::Single));
  auto op = SceneManager::LoadSceneAsync("Two", LoadSceneMode::Additive);
  // Nothing holds activation back here, so three frames cover the loading, the activation and the
  // one further frame before IsDone turns true.
  Steps(3);
  EXPECT_TRUE(op->IsDone());
  EXPECT_NE(FindLabel("O"), nullptr);
  EXPECT_NE(FindLabel("A"), nullptr);
  auto un = SceneManager::UnloadSceneAsync("Two");
  Steps(1);
  EXPECT_TRUE(un->IsDone());
  EXPECT_EQ(FindLabel("A"), nullptr);
  EXPECT_NE(FindLabel("O"), nullptr);
}

// A and B refer to each other, so whichever is built first names an object that does not exist
// yet; the references can only be resolved once both are there.
TEST_F(EngineTest, SceneReferencesPointWithinTheScene) {
  ASSERT_TRUE(eng->Scenes().LoadNow("Two", LoadSceneMode::Single));
  Recorder* a = FindLabel("A");
  Recorder* b = FindLabel("B");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->buddy.Get(), b);
  EXPECT_EQ(b->buddy.Get(), a);
  EXPECT_EQ(&b->transform().Parent()->gameObject(), &a->gameObject());
}

TEST_F(EngineTest, CopyRemapsInnerReferencesAndKeepsOuterOnes) {
  ASSERT_TRUE(eng->Scenes().LoadNow("Two", LoadSceneMode::Single));
  Recorder* a = FindLabel("A");
  Recorder* outside = Make("Outside");
  // Looked up before the copy is made, because afterwards two Recorders carry the label B.
  Recorder* b = FindLabel("B");
  b->buddy = outside;  // now A -> B (inside), B -> Outside (outside)
  GameObject* copy = Instantiate(a->gameObject());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "A(Clone)");
  auto* ca = copy->GetComponent<Recorder>();
  // The copied B is reached through the hierarchy, as its label and its original's are the same.
  auto* cb = copy->transform().GetChild(0)->gameObject().GetComponent<Recorder>();
  EXPECT_EQ(ca->buddy.Get(), cb);       // points into the copy
  EXPECT_EQ(cb->buddy.Get(), outside);  // outside reference kept
  EXPECT_EQ(ca->label, "A");
}

TEST_F(EngineTest, TemplateInstantiatedUnderParent) {
  Recorder* parent = Make("Parent");
  auto* tmpl = Resources::Load<Template>("Pair");
  ASSERT_NE(tmpl, nullptr);
  EXPECT_EQ(tmpl, Resources::Load<Template>("Pair"));  // one instance per name
  // Drops whatever was recorded while the parent was made, so the comparison below sees only the
  // callbacks of the new pair.
  journal.lines.clear();
  GameObject* go = Instantiate(*tmpl, &parent->transform());
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->transform().Parent(), &parent->transform());
  // Each object gets Awake and OnEnable together before the next one starts, parent before child.
  // It is not a pass of Awake over all followed by a pass of OnEnable.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"P:Awake", "P:OnEnable", "Q:Awake", "Q:OnEnable"}));
  auto* p = go->GetComponent<Recorder>();
  EXPECT_EQ(p->buddy->gameObject().Name(), "Q");
}

TEST_F(EngineTest, TemplatePlacedInSceneKeepsItsOwnIds) {
  ASSERT_TRUE(eng->Scenes().LoadNow("WithTemplate", LoadSceneMode::Single));
  Recorder* p = FindLabel("P");
  ASSERT_NE(p, nullptr);
  // The object's name differs from its Recorder's label, which is why the lookup above goes by
  // label.
  EXPECT_EQ(p->gameObject().Name(), "PairInScene");
  EXPECT_EQ(p->transform().Position(), (Vec3{1, 2, 3}));
  EXPECT_EQ(p->buddy.Get(), FindLabel("Q"));
}

TEST_F(EngineTest, DataAssetsLoadOnceAndMissingIsEmpty) {
  auto* s = Resources::Load<Settings>("Settings");
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->speed, 2.5f);
  EXPECT_EQ(s->title, "Bolt");
  EXPECT_EQ(s->levels, (std::vector<int>{1, 2, 3}));
  // The green channel is compared with 128/255, about 0.502, so a byte-sized colour value ends up
  // as a fraction of 1.
  EXPECT_NEAR(s->tint.g, 128.0f / 255.0f, 1e-6f);
  // The same pointer comes back, so everyone who loads this name shares one instance, and a change
  // made through one pointer is seen through the others.
  EXPECT_EQ(s, Resources::Load<Settings>("Settings"));
  EXPECT_EQ(Resources::Load<Settings>("NoSuchAsset"), nullptr);
  EXPECT_TRUE(Logged("Asset 'NoSuchAsset' not found"));
  // A file that exists but does not parse into the type gives null just like a missing one; only
  // the log tells the two apart.
  EXPECT_EQ(Resources::Load<Settings>("BrokenSettings"), nullptr);
  EXPECT_TRUE(Logged("BrokenSettings.json: field 'speed': expected a number"));
  EXPECT_EQ(Resources::Load<Settings>("../scenes/Two"), nullptr);  // no escaping the folder
}

TEST_F(EngineTest, BrokenScenesFailCleanlyNamingFileAndField) {
  struct Case {
    const char* scene;
    const char* message;
  };
  const Case cases[] = {
      {"NoSuchScene", "unknown scene 'NoSuchScene'"},
      {"BadJson", "BadJson.json: not valid JSON"},
      {"NoObjects", "NoObjects.json: a scene needs an \"objects\" array"},
      {"UnknownType", "UnknownType.json: object 'Widget': unknown component type 'NoSuchThing'"},
      {"WrongField", "WrongField.json: object 'Holder' component 'Recorder': field 'label': expected a text, got number"},
      {"BadRef", "BadRef.json: object 'Holder' component 'Recorder': field 'buddy': reference to id 99"},
      {"../scenes/Two", "not a plain name"},
  };
  // Gives every failing load a scene to leave alone; its label O is what the checks below look
  // for.
  ASSERT_TRUE(eng->Scenes().LoadNow("Other", LoadSceneMode::Single));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    // Clears the lines of the Other scene and of earlier cases, so an empty journal proves that
    // this load ran no callbacks.
    journal.lines.clear();
    std::string err;
    EXPECT_FALSE(eng->Scenes().LoadNow(c.scene, LoadSceneMode::Single, &err));
    // Only a part of the message has to match; the full text is printed when it does not.
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_TRUE(journal.lines.empty());        // nothing of it ran
    EXPECT_NE(FindLabel("O"), nullptr);         // the loaded scene is untouched
    EXPECT_EQ(FindLabel("First"), nullptr);     // nothing half-built left
  }
  // The asynchronous road fails the same way: done and failed, old scene kept.
  auto op = SceneManager::LoadSceneAsync("UnknownType");
  Steps(2);
  // A failed load still counts as done, so code that waits on IsDone does not hang and has to ask
  // Failed as well.
  EXPECT_TRUE(op->IsDone());
  EXPECT_TRUE(op->Failed());
  EXPECT_NE(FindLabel("O"), nullptr);
}
