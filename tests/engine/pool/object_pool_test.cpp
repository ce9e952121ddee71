// The generic pool: reuse order, callbacks, the double-give-back check and the maximum kept.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/pool/object_pool.h"

namespace {

// A pool of numbered elements that records every callback as "create 1", "get 1", ...
struct Recorder {
  // The callbacks given to the pool capture this, so a Recorder has to stay at its address and
  // outlive the pools it makes.
  std::vector<std::string> calls;
  // Raised before use, so the first element is 1 and the numbers also tell in which order elements
  // were created.
  int next = 0;
  engine::ObjectPool<int> Make(bool check = true, int maxSize = 3) {
    return engine::ObjectPool<int>(
        [this] { calls.push_back("create " + std::to_string(++next)); return next; },
        [this](int& e) { calls.push_back("get " + std::to_string(e)); },
        [this](int& e) { calls.push_back("release " + std::to_string(e)); },
        [this](int& e) { calls.push_back("destroy " + std::to_string(e)); }, check, 2, maxSize);
  }
};

TEST(ObjectPool, ReusesTheLastGivenBackElementAndCreatesOnlyWhenEmpty) {
  Recorder r;
  auto pool = r.Make();
  int a = pool.Get();
  int b = pool.Get();
  pool.Release(a);
  pool.Release(b);
  // Kept elements come back last in, first out: 2 was released last and returns first, then 1. The
  // third Get finds the pool empty and creates 3.
  EXPECT_EQ(pool.Get(), b);
  EXPECT_EQ(pool.Get(), a);
  EXPECT_EQ(pool.Get(), 3);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"create 1", "get 1", "create 2", "get 2", "release 1", "release 2", "get 2",
                                               "get 1", "create 3", "get 3"}));
  EXPECT_EQ(pool.CountActive(), 3);
  EXPECT_EQ(pool.CountInactive(), 0);
}

TEST(ObjectPool, GivingBackTwiceThrowsWithTheCheckAndChangesNothing) {
  Recorder r;
  auto pool = r.Make(true);
  int a = pool.Get();
  pool.Release(a);
  // Forget the first round, so that an empty log below speaks only of the second Release.
  r.calls.clear();
  // The refusal comes before the release callback and before the element is stored, so the log
  // stays empty and the count stays 1.
  EXPECT_THROW(pool.Release(a), std::invalid_argument);
  EXPECT_TRUE(r.calls.empty()) << "no give-back callback for the refused element";
  EXPECT_EQ(pool.CountInactive(), 1);

  Recorder unchecked;
  auto loose = unchecked.Make(false);
  int b = loose.Get();
  loose.Release(b);
  EXPECT_NO_THROW(loose.Release(b));
  EXPECT_EQ(loose.CountInactive(), 2) << "without the check the caller's mistake is kept twice";
}

TEST(ObjectPool, KeepsAtMostMaxSizeAndDiscardsTheRest) {
  struct Case {
    int maxSize;
    int released;
    int kept;
    int destroyed;
  };
  for (const Case& c : {Case{1, 1, 1, 0}, Case{1, 2, 1, 1}, Case{3, 3, 3, 0}, Case{3, 5, 3, 2}}) {
    Recorder r;
    auto pool = r.Make(true, c.maxSize);
    std::vector<int> out;
    // Take all elements before giving any back. Taking and releasing in turn would reuse one
    // element and never reach the maximum. With maximum 3 and five released, three are kept and
    // two destroyed.
    for (int i = 0; i < c.released; ++i) out.push_back(pool.Get());
    for (int e : out) pool.Release(e);
    int destroyed = 0;
    // rfind with position 0 is a starts-with test, and its result adds 0 or 1.
    for (auto& call : r.calls) destroyed += call.rfind("destroy", 0) == 0;
    EXPECT_EQ(pool.CountInactive(), c.kept) << "max " << c.maxSize << ", released " << c.released;
    EXPECT_EQ(destroyed, c.destroyed) << "max " << c.maxSize << ", released " << c.released;
    EXPECT_EQ(pool.CountActive(), 0);
  }
}

TEST(ObjectPool, ClearDiscardsKeptElementsOnly) {
  Recorder r;
  auto pool = r.Make();
  int a = pool.Get();
  int b = pool.Get();
  pool.Release(a);
  r.calls.clear();
  pool.Clear();
  EXPECT_EQ(r.calls, std::vector<std::string>{"destroy 1"});
  // Clear destroyed the kept element 1 but still counts 2, which is out and can be released
  // afterwards.
  EXPECT_EQ(pool.CountAll(), 1);
  pool.Release(b);
  EXPECT_EQ(pool.CountInactive(), 1);
}

TEST(ObjectPool, RefusesAPoolThatCouldKeepNothing) {
  for (int maxSize : {0, -1}) EXPECT_THROW(engine::ObjectPool<int>([] { return 0; }, {}, {}, {}, true, 0, maxSize), std::invalid_argument);
  // Only the create function is required, as the pool has no other way to get an element.
  EXPECT_THROW(engine::ObjectPool<int>(nullptr), std::invalid_argument);
  engine::ObjectPool<int> bare([] { return 7; });
  EXPECT_EQ(bare.Get(), 7) << "empty callbacks are allowed";
}

}  // namespace
