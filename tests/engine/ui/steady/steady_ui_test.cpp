// Steady UI frames allocate nothing: a canvas of images beside 3D scenery, with an element moving
// every frame and, every few frames, an image switched off or on (a change of structure, which
// makes the next sync a full walk). After the first full walk has grown the kept lists, neither
// the walks of moves nor the later full walks may allocate.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/alloc_counter.h"

namespace {

using engine::GameObject;

class SteadyUi : public ui_test::UITest {};

TEST_F(SteadyUi, MovesAndSwitchedGraphicsAllocateNothingAfterTheFirstFullWalk) {
  std::vector<GameObject*> images;
  for (int c = 0; c < 3; ++c) {
    auto* canvas = MakeCanvas("canvas " + std::to_string(c), c);
    for (int i = 0; i < 4; ++i) {
      GameObject* go = MakeElement("image", &canvas->transform(), {i * 120.f, c * 90.f}, {100, 80});
      go->AddComponent<engine::Image>();
      images.push_back(go);
    }
  }
  for (int s = 0; s < 6; ++s) {
    GameObject* root = World().CreateObject("scenery");
    World().CreateObject("part")->transform().SetParent(&root->transform(), false);
  }
  Step();  // the first full walk
  long long allocations = 0;
  for (int frame = 0; frame < 40; ++frame) {
    allocations += bolt_test::AllocationsDuring([&] {
      images[1]->rectTransform()->SetAnchoredPosition({static_cast<float>(frame), 0});
      if (frame % 4 == 0) {
        auto* image = images[static_cast<size_t>(frame / 4) % images.size()]->GetComponent<engine::Image>();
        image->SetEnabled(!image->Enabled());
      }
      Step();
    });
  }
  EXPECT_EQ(allocations, 0);
}

}  // namespace
