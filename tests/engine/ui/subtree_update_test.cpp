// UI work after a change stays inside the subtree that changed: the layout sync lays out only the
// changed elements and the children whose parent rectangle changed, the kept draw list places
// only the changed subtrees' graphics again, and what both keep always equals what a full pass
// from scratch computes.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/detail/draw_list.h"
#include "engine/ui/detail/layout_frame.h"
#include "engine/ui/detail/layout_sync.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// A canvas with two panels of `kGroups` groups each; a group is an image with two image
// children. Panel B is the untouched sibling of everything changed in panel A.
class SubtreeUpdateTest : public ui_test::UITest {
 protected:
  static constexpr int kGroups = 6;

  void SetUp() override {
    canvas_ = MakeCanvas("Canvas");
    auto* root = &canvas_->transform();
    for (int p = 0; p < 2; ++p) {
      GameObject* panel = MakeElement(p == 0 ? "A" : "B", root, {p == 0 ? -250.f : 250.f, 0}, {400, 1600});
      panel->AddComponent<engine::Image>();
      for (int g = 0; g < kGroups; ++g) {
        GameObject* group = MakeElement("g" + std::to_string(g), &panel->transform(), {0, -600.f + 240 * g}, {300, 200});
        group->AddComponent<engine::Image>();
        for (int k = 0; k < 2; ++k) {
          GameObject* leaf = MakeElement("leaf" + std::to_string(k), &group->transform(), {-60.f + 120 * k, 0}, {80, 80});
          leaf->AddComponent<engine::Image>();
        }
        (p == 0 ? groupsA_ : groupsB_).push_back(group);
      }
    }
    label_ = MakeElement("label", &groupsA_[2]->transform().Children()[0]->gameObject().transform(), {0, 0}, {60, 30})
                 ->AddComponent<engine::Text>();
    Step();  // a full pass over the new hierarchy
  }

  // The kept list must equal a fresh walk: same graphics, same order, same placements.
  void ExpectListMatchesFreshWalk(const std::string& what) {
    std::vector<engine::ui::detail::DrawnGraphic> fresh;
    engine::ui::detail::CollectDrawn(World(), fresh);
    const auto& kept = events_.DrawnGraphics();
    ASSERT_EQ(kept.size(), fresh.size()) << what;
    for (size_t i = 0; i < kept.size(); ++i) {
      ASSERT_EQ(kept[i].graphic, fresh[i].graphic) << what << " at " << i;
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
          ASSERT_NEAR(kept[i].frame.toScreen.m[c][r], fresh[i].frame.toScreen.m[c][r], 1e-3f)
              << what << ": " << kept[i].graphic->gameObject().Name();
      EXPECT_NEAR(kept[i].frame.rect.width, fresh[i].frame.rect.width, 1e-3f) << what;
      EXPECT_NEAR(kept[i].frame.rect.height, fresh[i].frame.rect.height, 1e-3f) << what;
    }
  }
  // Every element's Transform position must be where its rect data lays it out.
  void ExpectTransformsLaidOut(const std::string& what) {
    World().ForEachObject([&](GameObject& go) {
      auto* rt = go.rectTransform();
      if (!rt || engine::ui::detail::IsRootCanvasObject(*rt)) return true;
      Vec2 expected = engine::ui::detail::PivotInParent(*rt, engine::ui::detail::ParentFrame(*rt).rect);
      EXPECT_NEAR(rt->LocalPosition().x, expected.x, 1e-3f) << what << ": " << go.Name();
      EXPECT_NEAR(rt->LocalPosition().y, expected.y, 1e-3f) << what << ": " << go.Name();
      return true;
    });
  }
  // What the kept sync left must be what a sync with no memory of earlier ones (a full walk)
  // makes of the world: it then moves nothing, and the kept list equals a fresh one.
  void ExpectSameAsFreshSync(const std::string& what) {
    struct Placement {
      const GameObject* go;
      Vec3 local;
      Vec2 anchored;
    };
    auto placements = [&] {
      std::vector<Placement> out;
      World().ForEachObject([&](GameObject& go) {
        if (auto* rt = go.rectTransform()) out.push_back({&go, rt->LocalPosition(), rt->AnchoredPosition()});
        return true;
      });
      return out;
    };
    const std::vector<Placement> kept = placements();
    engine::ui::detail::LayoutSync fresh;
    fresh.SyncIfChanged(World());
    const std::vector<Placement> after = placements();
    ASSERT_EQ(kept.size(), after.size()) << what;
    for (size_t i = 0; i < kept.size(); ++i) {
      const std::string at = what + ": " + kept[i].go->Name();
      EXPECT_NEAR(kept[i].local.x, after[i].local.x, 1e-3f) << at;
      EXPECT_NEAR(kept[i].local.y, after[i].local.y, 1e-3f) << at;
      EXPECT_NEAR(kept[i].anchored.x, after[i].anchored.x, 1e-3f) << at;
      EXPECT_NEAR(kept[i].anchored.y, after[i].anchored.y, 1e-3f) << at;
    }
    ExpectListMatchesFreshWalk(what);
  }
  const engine::ui::detail::DrawnGraphic* Entry(const GameObject& go) {
    for (const auto& d : events_.DrawnGraphics())
      if (&d.graphic->gameObject() == &go) return &d;
    return nullptr;
  }

  engine::Canvas* canvas_ = nullptr;
  std::vector<GameObject*> groupsA_, groupsB_;
  engine::Text* label_ = nullptr;
};

TEST_F(SubtreeUpdateTest, AChangeInOneGroupLaysOutAndPlacesOnlyThatGroup) {
  struct Case {
    const char* name;
    std::function<void(GameObject&)> change;
    size_t laidOut;  // the group, and its two leaves when its rectangle changed (the label's
                     // parent, a leaf, keeps its own)
  };
  const std::vector<Case> cases = {
      {"scale", [](GameObject& g) { g.transform().SetLocalScale({1.5f, 0.5f, 1}); }, 1},
      {"anchored position", [](GameObject& g) { g.rectTransform()->SetAnchoredPosition({30, -700}); }, 1},
      {"size", [](GameObject& g) { g.rectTransform()->SetSizeDelta({500, 260}); }, 3},
      {"rotation", [](GameObject& g) { g.transform().SetLocalEulerAngles({0, 0, 30}); }, 1},
      {"local position", [](GameObject& g) { g.transform().SetLocalPosition({-40, 120, 0}); }, 1},
  };
  for (const auto& c : cases) {
    GameObject& group = *groupsA_[2];
    const GameObject& leaf = group.transform().Children()[1]->gameObject();
    c.change(group);
    Step();
    const auto work = events_.LastUiWork();
    EXPECT_EQ(work.laidOut, c.laidOut) << c.name;
    EXPECT_EQ(work.placed, 4u) << c.name << ": the group's image, two leaves and the label";
    // The path canvas → A → group, and the group's three descendants; panel B is never entered.
    EXPECT_EQ(work.walked, 6u) << c.name;
    ExpectTransformsLaidOut(c.name);
    ExpectListMatchesFreshWalk(c.name);
    // Drawn where the layout puts it.
    const auto* entry = Entry(leaf);
    ASSERT_NE(entry, nullptr) << c.name;
    const Vec3 drawnPivot = entry->frame.toScreen.MultiplyPoint({});
    const Vec2 pivot = engine::ui::GetScreenPosition(*leaf.rectTransform());
    EXPECT_NEAR(drawnPivot.x, pivot.x, 1e-2f) << c.name;
    EXPECT_NEAR(drawnPivot.y, pivot.y, 1e-2f) << c.name;
  }
}

TEST_F(SubtreeUpdateTest, ADeepChangeReachesOnlyItsOwnLeafAndASteadyFrameDoesNothing) {
  GameObject& leaf = groupsA_[4]->transform().Children()[0]->gameObject();
  leaf.transform().SetLocalScale({2, 2, 1});
  Step();
  auto work = events_.LastUiWork();
  EXPECT_EQ(work.laidOut, 1u);
  EXPECT_EQ(work.placed, 1u);
  EXPECT_EQ(work.walked, 4u);  // canvas, A, the group, the leaf
  ExpectListMatchesFreshWalk("deep leaf scaled");

  // Nothing changed: neither pass runs again, and the list stays as it was.
  const auto before = events_.DrawnGraphics();
  Step(3);
  EXPECT_EQ(events_.DrawnGraphics().size(), before.size());
  ExpectListMatchesFreshWalk("steady frames");
}

TEST_F(SubtreeUpdateTest, ALabelsNewTextRedrawsOnlyTheLabel) {
  label_->SetText("x 12");
  Step();
  auto work = events_.LastUiWork();
  EXPECT_EQ(work.laidOut, 1u);
  EXPECT_EQ(work.placed, 1u);
  // Same text again: no work is asked for at all.
  const uint64_t version = World().UiVersion();
  label_->SetText("x 12");
  EXPECT_EQ(World().UiVersion(), version);
}

TEST_F(SubtreeUpdateTest, ChangesInBothPanelsInOneFrameAreAllApplied) {
  groupsA_[0]->rectTransform()->SetAnchoredPosition({10, -650});
  groupsB_[5]->transform().SetLocalScale({0.5f, 0.5f, 1});
  groupsB_[1]->transform().Children()[1]->gameObject().rectTransform()->SetSizeDelta({10, 10});
  Step();
  auto work = events_.LastUiWork();
  EXPECT_EQ(work.laidOut, 3u);  // each changed element once; no parent rectangle changed
  ExpectTransformsLaidOut("two panels");
  ExpectListMatchesFreshWalk("two panels");
}

TEST_F(SubtreeUpdateTest, ReparentingAndActivationRebuildAndStayCorrect) {
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"group moved to the other panel, world placement kept",
       [&] { groupsA_[1]->transform().SetParent(&groupsB_[0]->transform().Parent()->gameObject().transform(), true); }},
      {"leaf moved under a scaled group, local values kept",
       [&] {
         groupsB_[3]->transform().SetLocalScale({2, 2, 1});
         groupsA_[3]->transform().Children()[0]->SetParent(&groupsB_[3]->transform(), false);
       }},
      {"panel hidden", [&] { groupsA_[0]->transform().Parent()->gameObject().SetActive(false); }},
      {"moved while hidden, then shown",
       [&] {
         groupsA_[5]->rectTransform()->SetAnchoredPosition({90, 90});
         groupsA_[0]->transform().Parent()->gameObject().SetActive(true);
       }},
      {"group drawn first", [&] { groupsB_[4]->transform().SetAsFirstSibling(); }},
      {"image disabled", [&] { groupsB_[2]->GetComponent<engine::Image>()->SetEnabled(false); }},
      {"canvas scaled for another reference",
       [&] { canvas_->gameObject().GetComponent<engine::CanvasScaler>()->SetReferenceResolution({900, 2100}); }},
      {"canvas following the height", [&] { canvas_->gameObject().GetComponent<engine::CanvasScaler>()->SetMatchWidthOrHeight(1); }},
  };
  for (const auto& c : cases) {
    const uint64_t structure = World().UiStructureVersion();
    c.change();
    EXPECT_GT(World().UiStructureVersion(), structure) << c.name << " counts as a change of structure";
    Step();
    ExpectTransformsLaidOut(c.name);
    ExpectListMatchesFreshWalk(c.name);
  }
  // Hidden graphics are not drawn; shown again, they are, at their new place.
  groupsA_[0]->transform().Parent()->gameObject().SetActive(false);
  Step();
  EXPECT_EQ(Entry(*groupsA_[5]), nullptr);
  groupsA_[5]->rectTransform()->SetAnchoredPosition({-90, 300});
  Step();
  EXPECT_EQ(Entry(*groupsA_[5]), nullptr);
  groupsA_[0]->transform().Parent()->gameObject().SetActive(true);
  Step();
  ASSERT_NE(Entry(*groupsA_[5]), nullptr);
  ExpectListMatchesFreshWalk("shown after a hidden move");
}

// Switching objects off and on (a pooled icon taken and put back) changes what is drawn, not the
// hierarchy: the kept list drops the switched graphics and takes back those now shown, at their
// place in the drawing order, with no walk of everything; so does a move between parents undone
// by the next frame, or one to the end of a parent. Each step must leave what a full pass from
// scratch makes; a move elsewhere, a switch mixed with another change of structure, or more
// switches at once than are kept, walk everything.
TEST_F(SubtreeUpdateTest, SwitchingObjectsOffAndOnUpdatesTheListWithoutAFullWalk) {
  auto leaf = [&](int group, int k) -> GameObject& { return groupsA_[group]->transform().Children()[k]->gameObject(); };
  GameObject& panelB = groupsB_[0]->transform().Parent()->gameObject();
  struct Case {
    const char* name;
    std::function<void()> change;
    bool fullWalk;
  };
  const std::vector<Case> cases = {
      {"a leaf off", [&] { leaf(2, 1).SetActive(false); }, false},
      {"the leaf on again", [&] { leaf(2, 1).SetActive(true); }, false},
      {"a group and a leaf of it off", [&] { groupsA_[3]->SetActive(false); leaf(3, 0).SetActive(false); }, false},
      {"the group on, its leaf still off", [&] { groupsA_[3]->SetActive(true); }, false},
      {"the leaf on and moved in one frame",
       [&] {
         leaf(3, 0).SetActive(true);
         leaf(3, 0).rectTransform()->SetAnchoredPosition({25, -35});
       },
       false},
      {"off and on again in one frame", [&] { groupsA_[1]->SetActive(false); groupsA_[1]->SetActive(true); }, false},
      {"a leaf on under a group switched off", [&] { groupsA_[4]->SetActive(false); leaf(4, 1).SetActive(false); leaf(4, 1).SetActive(true); }, false},
      {"that group on", [&] { groupsA_[4]->SetActive(true); }, false},
      {"the other panel off, and a leaf here", [&] { panelB.SetActive(false); leaf(0, 0).SetActive(false); }, false},
      {"both on, the first graphic and the last", [&] { panelB.SetActive(true); leaf(0, 0).SetActive(true); }, false},
      {"taken out to another parent and put back where it was, as a pool does",
       [&] {
         GameObject& last = leaf(1, 1);
         last.transform().SetParent(&panelB.transform(), true);
         last.SetActive(false);
         last.transform().SetParent(&groupsA_[1]->transform(), true);
         last.SetActive(true);
       },
       false},
      {"taken out and put back at the end of its parent, after its sibling",
       [&] {
         GameObject& first = leaf(1, 0);
         first.transform().SetParent(&panelB.transform(), true);
         first.transform().SetParent(&groupsA_[1]->transform(), true);
       },
       false},
      {"two taken out of one parent and put back in turn",
       [&] {
         GameObject& first = leaf(2, 0);
         GameObject& second = leaf(2, 1);
         first.transform().SetParent(&panelB.transform(), true);
         first.transform().SetParent(&groupsA_[2]->transform(), true);
         second.transform().SetParent(&panelB.transform(), true);
         second.transform().SetParent(&groupsA_[2]->transform(), true);
       },
       true},
      {"a switch and a reorder in one frame",
       [&] {
         leaf(5, 0).SetActive(false);
         groupsA_[5]->transform().SetAsFirstSibling();
       },
       true},
      {"more switches at once than are kept",
       [&] {
         leaf(5, 0).SetActive(true);
         for (int g = 0; g < kGroups; ++g) groupsB_[static_cast<size_t>(g)]->SetActive(false);
         for (int g = 0; g < kGroups; ++g) groupsB_[static_cast<size_t>(g)]->SetActive(true);
       },
       true},
      // Moves for good to the end of a parent: the moved graphics go right after that parent's
      // subtree.
      {"moved for good to the end of another group", [&] { leaf(0, 0).transform().SetParent(&groupsA_[4]->transform(), true); }, false},
      {"that one off", [&] { groupsA_[4]->transform().Children().back()->gameObject().SetActive(false); }, false},
      {"and on again", [&] { groupsA_[4]->transform().Children().back()->gameObject().SetActive(true); }, false},
      {"moved below what was moved since the last full walk",
       [&] { leaf(3, 0).transform().SetParent(groupsA_[4]->transform().Children().back(), true); },
       true},
      {"moved for good to the end of its panel", [&] { leaf(1, 0).transform().SetParent(groupsA_[1]->transform().Parent(), true); }, false},
      // The panel's last group ended where the panel did: what goes to its end must come before
      // what went to the panel's end, which the places counted up from there cannot say.
      {"another to the end of the group that was the panel's last",
       [&] {
         const auto& groups = groupsA_[1]->transform().Parent()->Children();
         leaf(2, 1).transform().SetParent(groups[groups.size() - 2], true);
       },
       true},
  };
  for (const auto& c : cases) {
    c.change();
    Step();
    const auto work = events_.LastUiWork();
    if (c.fullWalk) EXPECT_EQ(work.walked, World().ObjectCount()) << c.name << " walks everything";
    else EXPECT_LT(work.walked, World().ObjectCount()) << c.name << " walks only what was switched";
    ExpectSameAsFreshSync(c.name);
  }
}

// Full walks pass over scene roots that had no UI below them at the last full walk (the 3D
// scenery). Each way UI can arrive under such a root must bring the root back into the walks.
TEST_F(SubtreeUpdateTest, UiArrivingUnderSceneryIsLaidOutAndDrawn) {
  struct Case {
    const char* name;
    // Brings UI under `child` (a plain child of a plain root); returns an image now below it.
    std::function<GameObject*(GameObject& child)> bring;
  };
  const std::vector<Case> cases = {
      {"a canvas with an image moved under it",
       [&](GameObject& child) {
         GameObject* inner = &MakeCanvas("inner")->gameObject();
         GameObject* image = MakeElement("img", &inner->transform(), {20, 20}, {50, 50});
         image->AddComponent<engine::Image>();
         Step();  // a root of its own first, walked as one
         inner->transform().SetParent(&child.transform(), false);
         return image;
       }},
      {"a canvas made under it",
       [&](GameObject& child) {
         GameObject* inner = &MakeCanvas("inner")->gameObject();
         inner->transform().SetParent(&child.transform(), false);
         GameObject* image = MakeElement("img", &inner->transform(), {-20, 10}, {40, 40});
         image->AddComponent<engine::Image>();
         return image;
       }},
      {"a canvas added to it, an image made below",
       [&](GameObject& child) {
         child.AddComponent<engine::Canvas>();
         GameObject* image = MakeElement("img", &child.transform(), {-20, 10}, {40, 40});
         image->AddComponent<engine::Image>();
         return image;
       }},
      {"an inactive canvas placed under it while the scenery is known, switched on",
       [&](GameObject& child) {
         GameObject* inner = &MakeCanvas("inner")->gameObject();
         GameObject* image = MakeElement("img", &inner->transform(), {5, 5}, {30, 30});
         image->AddComponent<engine::Image>();
         inner->SetActive(false);
         inner->transform().SetParent(&child.transform(), false);
         Step();
         inner->SetActive(true);
         return image;
       }},
  };
  // A change of UI structure away from the scenery: the next walk is a full one.
  auto toggleElsewhere = [&] {
    auto* image = groupsB_[2]->GetComponent<engine::Image>();
    image->SetEnabled(!image->Enabled());
  };
  for (const auto& c : cases) {
    GameObject* root = World().CreateObject(std::string("scenery ") + c.name);
    GameObject* child = World().CreateObject("part");
    child->transform().SetParent(&root->transform(), false);
    Step();
    // A full walk that finds the scenery without UI.
    toggleElsewhere();
    Step();
    GameObject* image = c.bring(*child);
    Step();
    ExpectTransformsLaidOut(c.name);
    ExpectListMatchesFreshWalk(c.name);
    EXPECT_NE(Entry(*image), nullptr) << c.name << ": drawn";
    // And it stays in the walks of moves and of later changes elsewhere.
    image->transform().SetLocalScale({1.5f, 1.5f, 1});
    Step();
    ExpectListMatchesFreshWalk(std::string(c.name) + ", then scaled");
    toggleElsewhere();
    Step();
    ExpectListMatchesFreshWalk(std::string(c.name) + ", then another change");
  }
}

TEST_F(SubtreeUpdateTest, AParentsNewSizeReachesEveryStretchedLevelBelowIt) {
  // group → stretched child → stretched grandchild → fixed-size leaf: a size change of the group
  // changes the rectangle every level below is laid out in.
  GameObject& group = *groupsB_[1];
  auto stretched = [&](const std::string& name, engine::Transform* parent) {
    GameObject* go = MakeElement(name, parent, {12, -8}, {-40, -30});
    go->rectTransform()->SetAnchorMin({0, 0});
    go->rectTransform()->SetAnchorMax({1, 1});
    go->rectTransform()->SetPivot({0.25f, 0.75f});
    go->AddComponent<engine::Image>();
    return go;
  };
  GameObject* child = stretched("child", &group.transform());
  GameObject* grandchild = stretched("grandchild", &child->transform());
  GameObject* leaf = MakeElement("leaf", &grandchild->transform(), {5, 5}, {20, 20});
  leaf->rectTransform()->SetAnchorMin({1, 1});
  leaf->rectTransform()->SetAnchorMax({1, 1});
  leaf->AddComponent<engine::Image>();
  Step();

  struct Case {
    const char* name;
    std::function<void()> change;
    size_t laidOut;
  };
  const std::vector<Case> cases = {
      {"group resized", [&] { group.rectTransform()->SetSizeDelta({340, 280}); }, 1 + 2 + 3},  // its two leaves too
      {"group moved", [&] { group.rectTransform()->SetAnchoredPosition({-30, 250}); }, 1},
      {"group scaled", [&] { group.transform().SetLocalScale({0.5f, 1.5f, 1}); }, 1},
      // Its rectangle is relative to its pivot: the grandchild's reference point moves with it.
      {"child's pivot moved", [&] { child->rectTransform()->SetPivot({0.5f, 0.5f}); }, 2},
      {"child's anchors narrowed", [&] { child->rectTransform()->SetAnchorMax({0.5f, 1}); }, 3},
  };
  for (const auto& c : cases) {
    c.change();
    Step();
    EXPECT_EQ(events_.LastUiWork().laidOut, c.laidOut) << c.name;
    ExpectTransformsLaidOut(c.name);
    ExpectListMatchesFreshWalk(c.name);
  }
}

TEST_F(SubtreeUpdateTest, ACanvasUnderAPlainObjectFollowsItsScaler) {
  // Its placement is left as authored, so a new scale factor reaches its frame alone.
  GameObject* holder = World().CreateObject("holder", nullptr, false);
  engine::Canvas* inner = MakeCanvas("inner", 5);
  inner->transform().SetParent(&holder->transform(), false);
  MakeElement("badge", &inner->transform(), {100, 200}, {50, 50})->AddComponent<engine::Image>();
  Step();
  auto* scaler = inner->gameObject().GetComponent<engine::CanvasScaler>();
  scaler->SetReferenceResolution({600, 1200});
  Step();
  ExpectListMatchesFreshWalk("reference changed");
  scaler->SetScaleMode(engine::CanvasScaleMode::ConstantPixelSize);
  scaler->SetConstantScaleFactor(3);
  Step();
  ExpectListMatchesFreshWalk("constant factor");
}

TEST_F(SubtreeUpdateTest, TheHoverIsTestedAgainOnlyWhenSomethingUnderThePointerMoves) {
  GameObject* target = MakeElement("target", &canvas_->transform(), {0, 0}, {200, 200});
  target->AddComponent<engine::Image>();
  GameObject* cover = MakeElement("cover", &canvas_->transform(), {0, 900}, {100, 100});  // drawn over target
  cover->AddComponent<engine::Image>();
  const Vec2 centre{ui_test::kScreenW / 2.0f, ui_test::kScreenH / 2.0f};
  Move(centre.x, centre.y);
  Step();
  ASSERT_EQ(events_.HoveredObject(), target);

  // Moves away from the pointer, every frame: the hover stays and is not tested again.
  const size_t tests = events_.LastUiWork().hitTests;
  for (int i = 0; i < 5; ++i) {
    groupsA_[0]->rectTransform()->SetAnchoredPosition({0, -650.f + 10 * i});
    groupsB_[3]->transform().SetLocalScale({1 + 0.1f * i, 1, 1});
    Step();
    EXPECT_EQ(events_.HoveredObject(), target);
  }
  EXPECT_EQ(events_.LastUiWork().hitTests, tests);

  GameObject* panelB = &groupsB_[0]->transform().Parent()->gameObject();
  struct Case {
    const char* name;
    std::function<void()> change;
    const GameObject* hovered;
  };
  const std::vector<Case> cases = {
      {"cover slid over the pointer", [&] { cover->rectTransform()->SetAnchoredPosition({20, -10}); }, cover},
      {"cover shrunk to nothing", [&] { cover->transform().SetLocalScale({0, 0, 1}); }, target},
      {"cover grown back", [&] { cover->transform().SetLocalScale({1, 1, 1}); }, cover},
      {"cover moved off by its Transform", [&] { cover->transform().SetLocalPosition({0, 700, 0}); }, target},
      {"target turned away", [&] { target->transform().SetLocalEulerAngles({0, 90, 0}); }, nullptr},
      {"target turned back", [&] { target->transform().SetLocalEulerAngles({0, 0, 0}); }, target},
      {"a panel slid under the pointer, below the target", [&] { panelB->rectTransform()->SetAnchoredPosition({0, 0}); }, target},
      {"target moved away", [&] { target->rectTransform()->SetAnchoredPosition({0, 1000}); }, panelB},
  };
  for (const auto& c : cases) {
    c.change();
    Step();
    EXPECT_EQ(events_.HoveredObject(), c.hovered) << c.name;
  }
}

TEST_F(SubtreeUpdateTest, AMovedButtonIsHitAtItsNewPlace) {
  int clicks = 0;
  engine::Button* button = MakeButton("button", &groupsB_[5]->transform(), {0, 0}, &clicks);
  Step();
  const Vec2 before = engine::ui::GetScreenPosition(*button->gameObject().rectTransform());
  // Moved away by its parent's scale and position alone (no change of structure).
  groupsB_[5]->rectTransform()->SetAnchoredPosition({0, 300});
  Step();
  const Vec2 after = engine::ui::GetScreenPosition(*button->gameObject().rectTransform());
  ASSERT_GT((after - before).Length(), 100.f);
  Down(before.x, before.y);
  Step();
  Up(before.x, before.y);
  Step();
  EXPECT_EQ(clicks, 0) << "the old place no longer hits the button";
  Down(after.x, after.y);
  Step();
  Up(after.x, after.y);
  Step();
  EXPECT_EQ(clicks, 1);
}

// A strip of many HUD elements (an image each, with an image child) beside the panels: a sync
// of moves walks only the elements that moved, however many siblings they have, and the record
// of which moved stays right through every change to the strip's list of children.
class ManySiblingsTest : public SubtreeUpdateTest {
 protected:
  static constexpr int kHuds = 40;

  void SetUp() override {
    SubtreeUpdateTest::SetUp();
    strip_ = MakeElement("strip", &canvas_->transform(), {0, 1900}, {1100, 300});
    for (int i = 0; i < kHuds; ++i) {
      GameObject* hud = MakeElement("hud" + std::to_string(i), &strip_->transform(), {-520.f + 26 * i, 0}, {20, 60});
      hud->AddComponent<engine::Image>();
      MakeElement("icon" + std::to_string(i), &hud->transform(), {0, 20}, {16, 16})->AddComponent<engine::Image>();
      huds_.push_back(hud);
    }
    Step();
  }
  static void Nudge(GameObject& go, Vec2 by = {7, -3}) {
    go.rectTransform()->SetAnchoredPosition(go.rectTransform()->AnchoredPosition() + by);
  }

  GameObject* strip_ = nullptr;
  std::vector<GameObject*> huds_;
};

TEST_F(ManySiblingsTest, OneMovedAmongManyIsTheOnlyOneLaidOutAndPlaced) {
  // Frame after frame, as a pop-up grows: one element by its scale, another by its Transform.
  for (int frame = 0; frame < 3; ++frame) {
    huds_[17]->transform().SetLocalScale({1 + 0.2f * frame, 1, 1});
    huds_[kHuds - 1]->transform().SetLocalPosition({-100.f * frame, 40, 0});
    Step();
    const auto work = events_.LastUiWork();
    const std::string what = "frame " + std::to_string(frame);
    EXPECT_EQ(work.laidOut, 2u) << what;
    EXPECT_EQ(work.placed, 4u) << what << ": the two images and their icons";
    EXPECT_EQ(work.walked, 6u) << what << ": canvas, strip, the two and their icons";
    ExpectSameAsFreshSync(what);
  }
}

TEST_F(ManySiblingsTest, ChangesToTheListOfChildrenKeepLaterMovesRight) {
  GameObject& panelB = groupsB_[0]->transform().Parent()->gameObject();
  GameObject* late = nullptr;
  GameObject* box = nullptr;
  GameObject* holder = nullptr;
  GameObject* badge = nullptr;
  struct Case {
    const char* name;
    std::vector<std::function<void()>> frames;  // a sync follows each
  };
  const std::vector<Case> cases = {
      // Its new parent moved first: were it still listed under the strip, a walk of the strip
      // would reach it there after its walk under the new parent, and place it last, wrongly.
      {"a moved element moved under a sibling, then moved with another",
       {[&] {
          Nudge(*huds_[10]);
          Nudge(*huds_[3]);
        },
        [&] { huds_[3]->transform().SetParent(&huds_[10]->transform(), false); },
        [&] {
          huds_[3]->transform().SetLocalPosition({60, -500, 0});
          Nudge(*huds_[4]);
        }}},
      {"a moved element moved under another panel, then moved",
       {[&] { Nudge(*huds_[7]); },
        [&] { huds_[7]->transform().SetParent(&panelB.transform(), false); },
        [&] { huds_[7]->transform().SetLocalScale({1.5f, 1.5f, 1}); }}},
      {"a moved element destroyed, then a sibling moved",
       {[&] { Nudge(*huds_[5]); }, [&] { World().Destroy(*huds_[5]); }, [&] { Nudge(*huds_[6]); }}},
      {"a parent destroyed after its children moved, then its sibling moved",
       {[&] {
          box = MakeElement("box", &canvas_->transform(), {0, -1900}, {300, 300});
          for (int i = 0; i < 3; ++i) MakeElement("boxed", &box->transform(), {-90.f + 90 * i, 0}, {60, 60})->AddComponent<engine::Image>();
        },
        [&] { Nudge(box->transform().Children()[1]->gameObject()); },
        [&] { World().Destroy(*box); },
        [&] { Nudge(*groupsA_[1]); }}},
      {"elements drawn in another order, then moved",
       {[&] {
          Nudge(*huds_[1]);
          Nudge(*huds_[2]);
        },
        [&] {
          huds_[2]->transform().SetAsFirstSibling();
          huds_[30]->transform().SetSiblingIndex(4);
        },
        [&] {
          Nudge(*huds_[2]);
          Nudge(*huds_[30]);
          huds_[1]->transform().SetLocalScale({2, 2, 1});
        }}},
      {"more elements moved in one frame than the list keeps, then a few",
       {[&] {
          for (int i = 8; i < 30; ++i) Nudge(*huds_[i], {1, 1});
        },
        [&] {
          Nudge(*huds_[12]);
          Nudge(*huds_[35]);
        },
        [&] { huds_[35]->transform().SetLocalScale({0.5f, 0.5f, 1}); }}},
      {"an element added, then moved with an old one",
       {[&] {
          late = MakeElement("late", &strip_->transform(), {300, 80}, {20, 20});
          late->AddComponent<engine::Image>();
        },
        [&] {
          Nudge(*late);
          Nudge(*huds_[0]);
        }}},
      // Plain objects around a canvas: adding one is no change of UI structure, so the next sync
      // is one of moves, from a version before the holder's list began again.
      {"a plain object added beside a canvas after its element moved",
       {[&] {
          holder = World().CreateObject("holder");
          engine::Canvas* inner = MakeCanvas("inner", 3);
          inner->transform().SetParent(&holder->transform(), false);
          badge = MakeElement("badge", &inner->transform(), {10, 10}, {40, 40});
          badge->AddComponent<engine::Image>();
        },
        [&] {
          const uint64_t structure = World().UiStructureVersion();
          Nudge(*badge, {120, 0});
          World().CreateObject("prop")->transform().SetParent(&holder->transform(), false);
          EXPECT_EQ(World().UiStructureVersion(), structure);
        },
        [&] { Nudge(*badge, {0, 90}); }}},
  };
  for (const auto& c : cases) {
    for (size_t f = 0; f < c.frames.size(); ++f) {
      c.frames[f]();
      Step();
      ExpectSameAsFreshSync(std::string(c.name) + ", frame " + std::to_string(f));
    }
  }
}

}  // namespace
