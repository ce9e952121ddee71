// UI work after a change stays inside the subtree that changed: the layout sync lays out only the
// moved elements and their descendants, the kept draw list places only their graphics again, and
// what both keep always equals what a full pass from scratch computes.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/detail/draw_list.h"
#include "engine/ui/detail/layout_frame.h"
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
    size_t laidOut;  // the group and its three descendants (two leaves and the label)
  };
  const std::vector<Case> cases = {
      {"scale", [](GameObject& g) { g.transform().SetLocalScale({1.5f, 0.5f, 1}); }, 4},
      {"anchored position", [](GameObject& g) { g.rectTransform()->SetAnchoredPosition({30, -700}); }, 4},
      {"size", [](GameObject& g) { g.rectTransform()->SetSizeDelta({500, 260}); }, 4},
      {"rotation", [](GameObject& g) { g.transform().SetLocalEulerAngles({0, 0, 30}); }, 4},
      {"local position", [](GameObject& g) { g.transform().SetLocalPosition({-40, 120, 0}); }, 4},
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
  EXPECT_EQ(work.laidOut, 3u + 3u + 1u);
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

}  // namespace
