// The slots physics keeps its states and Bullet bodies in: objects are made side by side in the
// order they come, a destroyed object's slot is the next one used, destructors run, a throwing
// constructor gives its slot back, Bullet bodies are aligned as the heap aligns them, and under
// AddressSanitizer a use of a destroyed object is still caught.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/detail/slab.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SLAB_TEST_ASAN 1
#endif
#endif

namespace {

using engine::physics::detail::Slab;

struct Counted {
  explicit Counted(int& alive, bool fail = false) : alive_(alive) {
    if (fail) throw std::runtime_error("no");
    ++alive_;
  }
  ~Counted() { --alive_; }
  int& alive_;
  int value = 7;
};

TEST(Slab, MakesObjectsSideBySideAndReusesTheLastSlotGivenBack) {
  int alive = 0;
  Slab<Counted, 4> slab;
  std::vector<Slab<Counted, 4>::Ptr> made;
  for (int i = 0; i < 6; ++i) made.push_back(slab.Make(alive));
  EXPECT_EQ(alive, 6);
  EXPECT_EQ(slab.Live(), 6u);
  // Within a chunk, one after another.
  const auto gap = [&](size_t i) { return reinterpret_cast<std::uintptr_t>(made[i].get()) - reinterpret_cast<std::uintptr_t>(made[i - 1].get()); };
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(gap(i), gap(1));
  EXPECT_LE(gap(1), 2 * sizeof(Counted));

  Counted* second = made[1].get();
  Counted* fifth = made[4].get();
  made[1].reset();
  made[4].reset();
  EXPECT_EQ(alive, 4);
  EXPECT_EQ(slab.Live(), 4u);
  auto reused = slab.Make(alive);
  EXPECT_EQ(reused.get(), fifth) << "the last slot given back is used first";
  auto again = slab.Make(alive);
  EXPECT_EQ(again.get(), second);
  EXPECT_EQ(again->value, 7);
}

TEST(Slab, AThrowingConstructorGivesItsSlotBack) {
  int alive = 0;
  Slab<Counted, 4> slab;
  auto first = slab.Make(alive);
  EXPECT_THROW(slab.Make(alive, true), std::runtime_error);
  EXPECT_EQ(slab.Live(), 1u);
  auto next = slab.Make(alive);
  EXPECT_LE(reinterpret_cast<std::uintptr_t>(next.get()) - reinterpret_cast<std::uintptr_t>(first.get()), 2 * sizeof(Counted))
      << "the failed object's slot is used again";
  EXPECT_EQ(alive, 2);
}

TEST(Slab, BulletBodiesGetTheHeapsAlignment) {
  btSphereShape shape(0.5f);
  btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &shape);
  Slab<btRigidBody, 3> slab;
  std::vector<Slab<btRigidBody, 3>::Ptr> bodies;
  for (int i = 0; i < 7; ++i) {
    bodies.push_back(slab.Make(info));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bodies.back().get()) % alignof(std::max_align_t), 0u);
  }
}

TEST(Slab, UsingADestroyedObjectIsCaughtUnderAddressSanitizer) {
#ifndef SLAB_TEST_ASAN
  GTEST_SKIP() << "needs AddressSanitizer";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  using Small = Slab<Counted, 4>;
  EXPECT_DEATH(
      {
        int alive = 0;
        Small slab;
        auto keep = slab.Make(alive);
        auto gone = slab.Make(alive);
        Counted* stale = gone.get();
        gone.reset();
        volatile int v = stale->value;
        (void)v;
      },
      "use-after-poison");
#endif
}

}  // namespace
