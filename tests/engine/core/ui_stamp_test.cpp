// What the world records about UI changes: a move of a UI transform stamps it and its ancestors'
// subtrees (and nothing else), changes of structure are counted apart, and moves and changes of
// plain 3D objects away from any UI record nothing for the UI.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "test_support.h"

using namespace engine;
using coretest::EngineTest;

namespace {

// canvas ─┬─ panel ─┬─ left ── leaf
//         │         └─ right
//         └─ other
// and a plain 3D object `prop` with a plain child, away from the UI.
class UiStampTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    World& w = eng->world();
    canvas = w.CreateObject("canvas", nullptr, true);
    panel = Child("panel", canvas);
    left = Child("left", panel);
    leaf = Child("leaf", left);
    right = Child("right", panel);
    other = Child("other", canvas);
    prop = w.CreateObject("prop");
    propChild = w.CreateObject("propChild");
    propChild->transform().SetParent(&prop->transform(), false);
  }
  GameObject* Child(const std::string& name, GameObject* parent) {
    GameObject* go = eng->world().CreateObject(name, nullptr, true);
    go->transform().SetParent(&parent->transform(), false);
    return go;
  }
  GameObject *canvas, *panel, *left, *leaf, *right, *other, *prop, *propChild;
};

TEST_F(UiStampTest, AMoveStampsItsTransformAndTheSubtreesAboveIt) {
  struct Case {
    const char* name;
    std::function<void()> move;
  };
  const std::vector<Case> cases = {
      {"anchored position", [&] { leaf->rectTransform()->SetAnchoredPosition({3, 4}); }},
      {"size", [&] { leaf->rectTransform()->SetSizeDelta({5, 6}); }},
      {"scale", [&] { leaf->transform().SetLocalScale({2, 2, 2}); }},
      {"rotation", [&] { leaf->transform().SetLocalEulerAngles({0, 0, 45}); }},
      {"pivot", [&] { leaf->rectTransform()->SetPivot({0, 1}); }},
      {"anchors", [&] { leaf->rectTransform()->SetAnchorMax({1, 1}); }},
  };
  World& w = eng->world();
  for (const auto& c : cases) {
    const uint64_t structure = w.UiStructureVersion(), before = w.UiVersion();
    const uint64_t rightStamp = right->transform().UiSubtreeStamp(), otherStamp = other->transform().UiSubtreeStamp();
    c.move();
    EXPECT_GT(w.UiVersion(), before) << c.name;
    EXPECT_EQ(w.UiStructureVersion(), structure) << c.name << " is not a change of structure";
    EXPECT_EQ(leaf->transform().UiStamp(), w.UiVersion()) << c.name;
    for (GameObject* up : {leaf, left, panel, canvas})
      EXPECT_EQ(up->transform().UiSubtreeStamp(), w.UiVersion()) << c.name << ": " << up->Name();
    // Ancestors are only marked as holding the change, not as changed themselves.
    EXPECT_LT(left->transform().UiStamp(), w.UiVersion()) << c.name;
    EXPECT_EQ(right->transform().UiSubtreeStamp(), rightStamp) << c.name;
    EXPECT_EQ(other->transform().UiSubtreeStamp(), otherStamp) << c.name;
  }
}

TEST_F(UiStampTest, ChangesOfStructureAreCountedApart) {
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"deactivation", [&] { left->SetActive(false); }},
      {"activation", [&] { left->SetActive(true); }},
      {"reparenting", [&] { leaf->transform().SetParent(&right->transform()); }},
      {"sibling order", [&] { right->transform().SetAsFirstSibling(); }},
      {"component added", [&] { other->AddComponent<coretest::Recorder>(); }},
      {"component disabled", [&] { other->GetComponent<coretest::Recorder>()->SetEnabled(false); }},
      {"new element", [&] { Child("late", panel); }},
  };
  World& w = eng->world();
  for (const auto& c : cases) {
    const uint64_t structure = w.UiStructureVersion();
    c.change();
    EXPECT_GT(w.UiStructureVersion(), structure) << c.name;
    EXPECT_EQ(w.UiStructureVersion(), w.UiVersion()) << c.name;
  }
}

TEST_F(UiStampTest, PlainObjectsAwayFromUiRecordNothing) {
  World& w = eng->world();
  const uint64_t before = w.UiVersion();
  prop->transform().SetPosition({1, 2, 3});
  propChild->transform().SetLocalScale({2, 2, 2});
  prop->transform().SetLocalEulerAngles({0, 90, 0});
  EXPECT_EQ(w.UiVersion(), before);
  EXPECT_EQ(prop->transform().UiSubtreeStamp(), 0u);
  // Nor do changes of their structure, though the find functions see them.
  GameObject* crate = w.CreateObject("crate");
  GameObject* lid = w.CreateObject("lid");
  const std::vector<std::function<void()>> changes = {
      [&] { lid->transform().SetParent(&crate->transform()); },
      [&] { crate->SetActive(false); },
      [&] { crate->SetActive(true); },
      [&] { lid->AddComponent<coretest::Recorder>(); },
      [&] { lid->GetComponent<coretest::Recorder>()->SetEnabled(false); },
      [&] { crate->transform().SetAsFirstSibling(); },
      [&] { w.DestroyImmediate(*lid); },
  };
  const uint64_t ui = w.UiVersion();
  for (size_t i = 0; i < changes.size(); ++i) {
    const uint64_t structure = w.StructureVersion();
    changes[i]();
    EXPECT_GT(w.StructureVersion(), structure) << "change " << i;
    EXPECT_EQ(w.UiVersion(), ui) << "change " << i;
  }
  // Once a UI element hangs below it, moving the plain parent is a UI move of that subtree.
  GameObject* badge = w.CreateObject("badge", nullptr, true);
  badge->transform().SetParent(&propChild->transform(), false);
  propChild->transform().SetLocalPosition({0, 1, 0});
  EXPECT_EQ(propChild->transform().UiStamp(), w.UiVersion());
  EXPECT_EQ(prop->transform().UiSubtreeStamp(), w.UiVersion());
}

// A walk of moves reads a parent's list of stamped children instead of every child. The list
// must name each child stamped above the version asked about, once, and hold only current
// children; after moves alone it answers with a few entries, while a list begun after that
// version (a change to the children, or more moves than it keeps) says it cannot answer.
TEST_F(UiStampTest, AParentListsTheChildrenStampedSinceAVersion) {
  constexpr int kCells = 40;
  World& w = eng->world();
  GameObject* row = Child("row", other);
  std::vector<GameObject*> cells;
  for (int i = 0; i < kCells; ++i) cells.push_back(Child("cell" + std::to_string(i), row));
  auto move = [](GameObject* g) { g->rectTransform()->SetAnchoredPosition(g->rectTransform()->AnchoredPosition() + Vec2{1, 0}); };
  auto expectListed = [](const GameObject& parent, uint64_t since, const std::string& what) {
    const auto listed = parent.transform().StampedChildrenAfter(since);
    if (!listed) return listed;
    for (const Transform* entry : *listed)
      EXPECT_EQ(entry->Parent(), &parent.transform()) << what << ": " << parent.Name() << " lists a child it no longer has";
    for (const Transform* c : parent.transform().Children())
      if (c->UiSubtreeStamp() > since)
        EXPECT_EQ(std::count(listed->begin(), listed->end(), c), 1) << what << ": " << c->gameObject().Name();
    return listed;
  };
  struct Case {
    const char* name;
    std::function<void()> change;
    bool answers;  // moves alone since the last version: the row's list must answer, briefly
  };
  const std::vector<Case> cases = {
      {"two of many moved, one twice", [&] { move(cells[7]); move(cells[30]); move(cells[7]); }, true},
      {"more moved than the list keeps", [&] { for (int i = 0; i < 20; ++i) move(cells[i]); }, false},
      {"listed ones moved again after that", [&] { move(cells[19]); move(cells[15]); }, true},
      {"a moved child moved under a sibling", [&] { move(cells[3]); cells[3]->transform().SetParent(&cells[9]->transform()); }, false},
      {"moved again there", [&] { move(cells[3]); }, true},
      {"a moved child destroyed", [&] { move(cells[4]); w.DestroyImmediate(*cells[4]); }, false},
      {"a moved child put first", [&] { move(cells[5]); cells[5]->transform().SetAsFirstSibling(); }, false},
      {"moves after the changes", [&] { move(cells[5]); move(cells[9]); }, true},
  };
  for (const auto& c : cases) {
    const uint64_t since = w.UiVersion();
    c.change();
    for (const GameObject* parent : {row, other, canvas, cells[9]}) expectListed(*parent, since, c.name);
    const auto listed = expectListed(*row, since, c.name);
    if (!c.answers) continue;
    ASSERT_TRUE(listed.has_value()) << c.name;
    EXPECT_LE(listed->size(), static_cast<size_t>(kCells / 4)) << c.name << ": a few entries, not one per child";
  }
}

}  // namespace

namespace {

// FindObjectOfType remembers its answer between structure changes: every change that can make
// another component the first findable one must still be seen at once.
TEST_F(UiStampTest, FindByTypeFollowsEveryChangeThatMattersAtOnce) {
  World& w = eng->world();
  GameObject* holderA = w.CreateObject("holderA");
  GameObject* holderB = w.CreateObject("holderB");
  auto* a = holderA->AddComponent<coretest::Recorder>();
  auto* b = holderB->AddComponent<coretest::Recorder>();
  struct Case {
    const char* name;
    std::function<void()> change;
    std::function<coretest::Recorder*()> expected;
  };
  coretest::Recorder* late = nullptr;
  const std::vector<Case> cases = {
      {"the first in hierarchy order", [] {}, [&] { return a; }},
      {"first one disabled", [&] { a->SetEnabled(false); }, [&] { return b; }},
      {"enabled again", [&] { a->SetEnabled(true); }, [&] { return a; }},
      {"its object deactivated", [&] { holderA->SetActive(false); }, [&] { return b; }},
      {"reparented under an inactive object, then activated",
       [&] {
         holderA->SetActive(true);
         holderB->transform().SetParent(&holderA->transform());
         holderA->SetActive(false);
       },
       [&]() -> coretest::Recorder* { return nullptr; }},
      {"active again", [&] { holderA->SetActive(true); }, [&] { return a; }},
      {"destroyed at once", [&] { w.DestroyImmediate(*holderA); }, [&]() -> coretest::Recorder* { return nullptr; }},
      {"a new one", [&] { late = w.CreateObject("late")->AddComponent<coretest::Recorder>(); }, [&] { return late; }},
      {"its component destroyed at the end of the frame",
       [&] {
         Destroy(*late);
         Steps(1);
       },
       [&]() -> coretest::Recorder* { return nullptr; }},
  };
  for (const auto& c : cases) {
    (void)FindObjectOfType<coretest::Recorder>();  // the answer before the change is remembered
    c.change();
    EXPECT_EQ(FindObjectOfType<coretest::Recorder>(), c.expected()) << c.name;
    EXPECT_EQ(FindObjectOfType<coretest::Recorder>(), c.expected()) << c.name << ", asked again";
  }
}

// A component found inside a destruction's callbacks is not remembered past it.
class FindsOnDisable : public engine::Component {
 public:
  coretest::Recorder** seen = nullptr;
  void OnDisable() override { *seen = FindObjectOfType<coretest::Recorder>(); }
};

TEST_F(UiStampTest, AnAnswerFoundWhileItsObjectDiesIsNotKept) {
  World& w = eng->world();
  GameObject* dying = w.CreateObject("dying");
  auto* mine = dying->AddComponent<coretest::Recorder>();
  coretest::Recorder* seen = nullptr;
  dying->AddComponent<FindsOnDisable>()->seen = &seen;
  GameObject* other = w.CreateObject("other");
  auto* survivor = other->AddComponent<coretest::Recorder>();
  w.DestroyImmediate(*dying);
  EXPECT_EQ(seen, mine) << "still active while its disable callbacks run";
  EXPECT_EQ(FindObjectOfType<coretest::Recorder>(), survivor);
}

// A type no object holds stays unfound, without a search, through changes that cannot bring one
// (switching objects, destroying them), and is found as soon as one joins: added to a live
// object, or switched on where it waited inactive.
struct Rare : engine::Component {};

TEST_F(UiStampTest, FindByTypeOfATypeNobodyHoldsFollowsItsArrival) {
  World& w = eng->world();
  GameObject* waiting = w.CreateObject("waiting");
  waiting->SetActive(false);
  Rare* added = nullptr;
  Rare* inactive = nullptr;
  struct Case {
    const char* name;
    std::function<void()> change;
    std::function<Rare*()> expected;
  };
  const std::vector<Case> cases = {
      {"none anywhere", [] {}, []() -> Rare* { return nullptr; }},
      {"objects switched and destroyed", [&] { prop->SetActive(false); w.DestroyImmediate(*propChild); },
       []() -> Rare* { return nullptr; }},
      {"added to a live object", [&] { added = w.CreateObject("holder")->AddComponent<Rare>(); },
       [&] { return added; }},
      {"destroyed again", [&] { w.DestroyImmediate(added->gameObject()); }, []() -> Rare* { return nullptr; }},
      {"added under an inactive object", [&] { inactive = waiting->AddComponent<Rare>(); },
       []() -> Rare* { return nullptr; }},
      {"something else switched", [&] { prop->SetActive(true); }, []() -> Rare* { return nullptr; }},
      {"its object switched on", [&] { waiting->SetActive(true); }, [&] { return inactive; }},
  };
  for (const auto& c : cases) {
    (void)FindObjectOfType<Rare>();  // the answer before the change is remembered
    c.change();
    EXPECT_EQ(FindObjectOfType<Rare>(), c.expected()) << c.name;
    EXPECT_EQ(FindObjectOfType<Rare>(), c.expected()) << c.name << ", asked again";
  }
}

// The only component of its type (a manager) stays the answer, without a search, through
// changes of structure; as soon as another joins, in any way one can, it counts: added to a live
// object (also as a derived type), or made live with a copied or template hierarchy placed as a
// root or under a live object. Each way joins while the only one is active (which stays the
// answer, first in hierarchy order), and then the only one is switched off.
struct RecorderPlus : coretest::Recorder {};

struct JoinCase {
  const char* name;
  // Makes one more live recorder beside `only`; returns the one found once `only` is off.
  coretest::Recorder* (*join)(World& w, GameObject& only, GameObject& live);
};
void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.name; }

class SoleFindTest : public UiStampTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(SoleFindTest, TheOnlyOneOfATypeStaysTheAnswerUntilAnotherJoins) {
  World& w = eng->world();
  coretest::Recorder* only = Make("only");
  GameObject* after = w.CreateObject("after");  // live, after `only` in hierarchy order
  EXPECT_EQ(FindObjectOfType<coretest::Recorder>(), only);
  prop->SetActive(false);
  propChild->transform().SetParent(&canvas->transform(), false);
  w.DestroyImmediate(*other);
  prop->SetActive(true);
  EXPECT_EQ(FindObjectOfType<coretest::Recorder>(), only) << "changes around it";
  only->gameObject().SetActive(false);
  EXPECT_EQ(FindObjectOfType<coretest::Recorder>(), nullptr) << "its object switched off";
  only->gameObject().SetActive(true);
  EXPECT_EQ(FindObjectOfType<coretest::Recorder>(), only) << "on again";

  coretest::Recorder* joined = GetParam().join(w, only->gameObject(), *after);
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(FindObjectOfType<coretest::Recorder>(), only) << "still the first in hierarchy order";
  only->gameObject().SetActive(false);
  EXPECT_EQ(FindObjectOfType<coretest::Recorder>(), joined);
  EXPECT_EQ(FindObjectOfType<coretest::Recorder>(), joined) << "asked again";
}

coretest::Recorder* FirstOf(GameObject* go) { return go ? go->GetComponent<coretest::Recorder>() : nullptr; }

INSTANTIATE_TEST_SUITE_P(
    Joins, SoleFindTest,
    ::testing::Values(
        JoinCase{"AddedToALiveObject",
                 [](World& w, GameObject&, GameObject&) -> coretest::Recorder* {
                   return w.CreateObject("late")->AddComponent<coretest::Recorder>();
                 }},
        JoinCase{"DerivedTypeAddedToALiveObject",
                 [](World& w, GameObject&, GameObject&) -> coretest::Recorder* {
                   return w.CreateObject("late")->AddComponent<RecorderPlus>();
                 }},
        JoinCase{"TemplatePlacedAsARoot",
                 [](World&, GameObject&, GameObject&) { return FirstOf(Instantiate(*Resources::Load<Template>("Pair"))); }},
        JoinCase{"TemplatePlacedUnderALiveObject",
                 [](World&, GameObject&, GameObject& live) {
                   return FirstOf(Instantiate(*Resources::Load<Template>("Pair"), &live.transform()));
                 }},
        JoinCase{"CopyOfTheOnlyOneUnderALiveObject",
                 [](World&, GameObject& only, GameObject& live) { return FirstOf(Instantiate(only, &live.transform())); }},
        JoinCase{"CopyOfTheOnlyOnePlacedWithAPose", [](World&, GameObject& only, GameObject&) {
                   return FirstOf(Instantiate(only, Vec3{1, 2, 3}, Quat::Identity()));
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// After a change of structure, one search brings every remembered answer that no longer holds up
// to date: an answer made so, for a type not asked for at that moment, is what its own search
// would give. Both types have two live components, so that no answer is settled as the only one.
struct Tally : engine::Component {};

TEST_F(UiStampTest, AnswersBroughtUpToDateByAnotherTypesSearchAreRight) {
  World& w = eng->world();
  GameObject* r1 = w.CreateObject("r1");
  GameObject* t1 = w.CreateObject("t1");
  GameObject* r2 = w.CreateObject("r2");
  GameObject* t2 = w.CreateObject("t2");
  coretest::Recorder* rec1 = r1->AddComponent<coretest::Recorder>();
  Tally* tal1 = t1->AddComponent<Tally>();
  coretest::Recorder* rec2 = r2->AddComponent<coretest::Recorder>();
  Tally* tal2 = t2->AddComponent<Tally>();
  coretest::Recorder* plus = nullptr;
  struct Step {
    const char* name;
    std::function<void()> change;
    bool recorderFirst;  // which type is asked for first, and so searched for
    std::function<coretest::Recorder*()> recorder;
    std::function<Tally*()> tally;
  };
  const std::vector<Step> steps = {
      {"both at the start", [] {}, true, [&] { return rec1; }, [&] { return tal1; }},
      {"the first tally's object off", [&] { t1->SetActive(false); }, true, [&] { return rec1; },
       [&] { return tal2; }},
      {"it on again, the first recorder's object off", [&] { t1->SetActive(true); r1->SetActive(false); }, false,
       [&] { return rec2; }, [&] { return tal1; }},
      {"the first tally disabled", [&] { tal1->SetEnabled(false); }, true, [&] { return rec2; },
       [&] { return tal2; }},
      {"a derived recorder before the second one", [&] { plus = t1->AddComponent<RecorderPlus>(); }, false,
       [&] { return plus; }, [&] { return tal2; }},
      {"the second tally's object moved under a switched-off one",
       [&] { t2->transform().SetParent(&r1->transform()); }, true, [&] { return plus; },
       []() -> Tally* { return nullptr; }},
  };
  for (const auto& step : steps) {
    step.change();
    if (step.recorderFirst) {
      EXPECT_EQ(FindObjectOfType<coretest::Recorder>(), step.recorder()) << step.name;
      EXPECT_EQ(FindObjectOfType<Tally>(), step.tally()) << step.name;
    } else {
      EXPECT_EQ(FindObjectOfType<Tally>(), step.tally()) << step.name;
      EXPECT_EQ(FindObjectOfType<coretest::Recorder>(), step.recorder()) << step.name;
    }
  }
}

}  // namespace
