// Transforms, references to destroyed objects, find-by-type, and callback lists.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "test_support.h"

using namespace engine;
using coretest::EngineTest;
using coretest::Recorder;

TEST(MathTest, EulerRoundTripsThroughQuaternions) {
  const Vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30}, {350, 10, 200}, {89, 0, 0}};
  for (Vec3 e : cases) {
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
    Quat q = Quat::Euler(e);
    EXPECT_LT(Angle(Quat::Euler(q.EulerAngles()), q), 0.05f);
  }
}

TEST(MathTest, EulerOrderIsZThenXThenY) {
  // Rotating +z by x=90 then y=90: (0,0,1) -x90-> (0,-1,0) -y90-> (0,-1,0); z is applied first.
  Vec3 v = Quat::Euler(90, 90, 0) * Vec3::Forward();
  EXPECT_TRUE(Approximately(v, Vec3{0, -1, 0}));
  // z=90 turns +x to +y; then x=90 turns +y to +z.
  Vec3 w = Quat::Euler(90, 0, 90) * Vec3::Right();
  EXPECT_TRUE(Approximately(w, Vec3{0, 0, 1}));
  // Left-handed: y=90 turns forward (+z) to right (+x).
  EXPECT_TRUE(Approximately(Quat::Euler(0, 90, 0) * Vec3::Forward(), Vec3::Right()));
}

TEST_F(EngineTest, ReparentingKeepsOrDropsWorldPlacement) {
  auto* parent = eng->world().CreateObject("P");
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetEulerAngles({0, 90, 0});
  parent->transform().SetLocalScale({2, 2, 2});
  auto* child = eng->world().CreateObject("C");
  child->transform().SetPosition({10, 0, 5});

  child->transform().SetParent(&parent->transform(), true);
  EXPECT_TRUE(Approximately(child->transform().Position(), Vec3{10, 0, 5}));
  EXPECT_TRUE(Approximately(child->transform().LossyScale(), Vec3{1, 1, 1}));

  child->transform().SetParent(nullptr, false);
  EXPECT_TRUE(Approximately(child->transform().Position(), child->transform().LocalPosition()));

  // A cycle is refused.
  child->transform().SetParent(&parent->transform());
  parent->transform().SetParent(&child->transform());
  EXPECT_EQ(parent->transform().Parent(), nullptr);
}

// Points go through a chain a level at a time; the result must be what the chain's matrices give,
// sheared chains (a turned child under a non-uniform scale) included, and come back unchanged.
TEST_F(EngineTest, PointsThroughAChainMatchItsMatrices) {
  struct Level {
    Vec3 position, euler, scale;
  };
  struct Case {
    const char* name;
    std::vector<Level> chain;  // root first
  };
  const std::vector<Case> cases = {
      {"root only", {{{1, 2, 3}, {10, 20, 30}, {2, 2, 2}}}},
      {"moved and turned", {{{5, 0, 0}, {0, 90, 0}, {1, 1, 1}}, {{0, 1, 0}, {30, 0, 0}, {1, 1, 1}}}},
      {"uniform scales", {{{0, 0, 0}, {0, 0, 45}, {3, 3, 3}}, {{1, 1, 1}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}}}},
      {"turned under a non-uniform scale",
       {{{2, -1, 4}, {0, 30, 0}, {1, 3, 0.5f}}, {{1, 0, -2}, {45, 10, 0}, {2, 1, 1}}, {{0, 2, 0}, {0, 0, 60}, {1, 1, 4}}}},
      {"a UI-like chain", {{{270, 585, 0}, {0, 0, 0}, {0.5f, 0.5f, 1}}, {{-100, 40, 0}, {0, 0, 0}, {1, 1, 1}}, {{12, -8, 0}, {0, 0, 15}, {1.2f, 0.8f, 1}}}},
  };
  const Vec3 points[] = {{0, 0, 0}, {1, 0, 0}, {-3, 7.5f, 2}, {100, -40, 0.25f}};
  for (const auto& c : cases) {
    Transform* t = nullptr;
    for (const Level& l : c.chain) {
      auto* go = eng->world().CreateObject(c.name);
      if (t) go->transform().SetParent(t, false);
      go->transform().SetLocalPosition(l.position);
      go->transform().SetLocalEulerAngles(l.euler);
      go->transform().SetLocalScale(l.scale);
      t = &go->transform();
    }
    const Mat4 toWorld = t->LocalToWorldMatrix();
    const Mat4 toLocal = toWorld.Inverse();
    for (Vec3 p : points) {
      SCOPED_TRACE(testing::Message() << c.name << " at " << p.x << "," << p.y << "," << p.z);
      const Vec3 world = t->TransformPoint(p);
      EXPECT_TRUE(Approximately(world, toWorld.MultiplyPoint(p), 1e-3f));
      EXPECT_TRUE(Approximately(t->InverseTransformPoint(p), toLocal.MultiplyPoint(p), 1e-3f));
      EXPECT_TRUE(Approximately(t->InverseTransformPoint(world), p, 1e-3f));
    }
    // A world position set is the one read back.
    t->SetPosition({-7, 3, 11});
    EXPECT_TRUE(Approximately(t->Position(), Vec3{-7, 3, 11}, 1e-3f)) << c.name;
  }
}

TEST_F(EngineTest, SiblingIndexClampsPastTheEnd) {
  auto* root = eng->world().CreateObject("R");
  std::vector<GameObject*> kids;
  for (const char* n : {"a", "b", "c"}) {
    kids.push_back(eng->world().CreateObject(n));
    kids.back()->transform().SetParent(&root->transform());
  }
  struct Case { int from, to; const char* order; };
  const Case cases[] = {{0, 99, "bca"}, {2, 0, "cab"}, {1, -5, "bac"}, {0, 1, "bac"}};
  for (auto& c : cases) {
    // reset to a, b, c
    for (int i = 0; i < 3; ++i) kids[i]->transform().SetSiblingIndex(i);
    root->transform().GetChild(c.from)->SetSiblingIndex(c.to);
    std::string order;
    for (int i = 0; i < 3; ++i) order += root->transform().GetChild(i)->gameObject().Name();
    EXPECT_EQ(order, c.order) << c.from << "->" << c.to;
  }
  EXPECT_EQ(root->transform().Find("b")->gameObject().Name(), "b");
  EXPECT_EQ(root->transform().Find("zzz"), nullptr);
}

TEST_F(EngineTest, DestroyedObjectsCompareAsEmpty) {
  Recorder* r = Make("A");
  Ref<Recorder> ref = r;
  Ref<GameObject> obj = &r->gameObject();
  EXPECT_EQ(FindObjectOfType<Recorder>(), r);
  Destroy(r->gameObject());
  EXPECT_TRUE(ref);  // still alive until the end of the frame
  eng->Step();
  EXPECT_TRUE(ref == nullptr);
  EXPECT_TRUE(obj == nullptr);
  EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
}

TEST_F(EngineTest, FindSkipsInactiveUnlessAsked) {
  Recorder* r = Make("A");
  r->gameObject().SetActive(false);
  EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
  EXPECT_EQ(FindObjectOfType<Recorder>(true), r);
}

namespace {
// Many component classes, more than a search remembers verdicts for, and a small family.
template <int N>
struct Filler : Component {};
struct Shape : Component {};
struct Square : Shape {};
struct Circle : Shape {};
struct Latecomer : Shape {};

template <int... N>
void AddFillers(World& w, std::vector<Component*>& all, std::integer_sequence<int, N...>) {
  (all.push_back(w.CreateObject("filler")->AddComponent<Filler<N>>()), ...);
}
}  // namespace

// Searches by type remember per component class whether it is of the type: base and derived
// classes among many others are all found, in hierarchy order, also past the number of classes
// remembered, and a class first met after that is still judged by its own cast.
TEST_F(EngineTest, SearchesByTypeJudgeEveryClassRightAmongMany) {
  World& w = eng->world();
  std::vector<Component*> all;
  Square* square = w.CreateObject("square")->AddComponent<Square>();
  AddFillers(w, all, std::make_integer_sequence<int, 40>{});
  Circle* circle = w.CreateObject("circle")->AddComponent<Circle>();
  AddFillers(w, all, std::make_integer_sequence<int, 40>{});  // the same classes again
  Shape* plain = w.CreateObject("plain")->AddComponent<Shape>();
  EXPECT_EQ(FindObjectsOfType<Shape>(), (std::vector<Shape*>{square, circle, plain}));
  EXPECT_EQ(FindObjectsOfType<Circle>(), (std::vector<Circle*>{circle}));
  EXPECT_EQ(FindObjectOfType<Circle>(), circle);
  EXPECT_EQ(FindObjectsOfType<Filler<7>>().size(), 2u);

  // Past the table: 80 more classes, then one of the family none has met.
  [&]<int... N>(std::integer_sequence<int, N...>) {
    (all.push_back(w.CreateObject("more")->AddComponent<Filler<100 + N>>()), ...);
  }(std::make_integer_sequence<int, 80>{});
  Latecomer* late = w.CreateObject("late")->AddComponent<Latecomer>();
  EXPECT_EQ(FindObjectsOfType<Shape>(), (std::vector<Shape*>{square, circle, plain, late}));
  square->gameObject().SetActive(false);
  EXPECT_EQ(FindObjectOfType<Shape>(), circle);
  EXPECT_EQ(FindObjectOfType<Latecomer>(), late);
  EXPECT_EQ(FindObjectsOfType<Filler<150>>().size(), 1u);
  EXPECT_EQ(FindObjectOfType<Square>(), nullptr);
  EXPECT_EQ(FindObjectOfType<Square>(true), square);
}

namespace {
struct Listener {
  int calls = 0;
  void OnPing(int v) { calls += v; }
};
int g_freeCalls = 0;  // test-only counter for a free-function subscriber
void FreePing(int) { ++g_freeCalls; }
}  // namespace

TEST(EventTest, RemovesSubscribersByIdentity) {
  Event<int> ev;
  Listener a, b;
  ev.Add(&a, &Listener::OnPing);
  ev.Add(&b, &Listener::OnPing);
  ev.Add(&FreePing);
  int lambdaCalls = 0;
  auto key = ev.Add([&](int) { ++lambdaCalls; });
  ev.Invoke(1);
  EXPECT_TRUE(ev.Remove(&a, &Listener::OnPing));
  EXPECT_FALSE(ev.Remove(&a, &Listener::OnPing));  // already gone
  EXPECT_TRUE(ev.Remove(&FreePing));
  EXPECT_TRUE(ev.Remove(key));
  ev.Invoke(1);
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(b.calls, 2);
  EXPECT_EQ(lambdaCalls, 1);
  EXPECT_EQ(g_freeCalls, 1);
}

TEST(EventTest, SubscribersChangedDuringInvoke) {
  Event<> ev;
  int second = 0, added = 0;
  SubscriberKey k2;
  ev.Add([&] { ev.Remove(k2); ev.Add([&] { ++added; }); });
  k2 = ev.Add([&] { ++second; });
  ev.Invoke();
  EXPECT_EQ(second, 0);  // removed before its turn: skipped
  EXPECT_EQ(added, 0);   // added during the call: not called this time
  ev.Invoke();
  EXPECT_EQ(added, 1);
}
