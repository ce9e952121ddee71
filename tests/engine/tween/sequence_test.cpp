// Sequences: layout of appended, joined, inserted and prepended tweens, callbacks at times,
// loops, and the sequence as one tween for ids, kill and complete.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "tween_fixture.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Sequence;
using engine::Tween;
using engine::Tweens;
using engine::Vec3;
using tweentest::Frames;
using tweentest::kFrame;

// Builds sequences from small recording tweens, runs them frame by frame and compares when each
// item started and ended and what value it reached. Item makes a tween that writes its progress
// into values and stamps spans from the shared clock, and Run moves that clock on before each
// engine step so that stamps match sequence time. Tests that read times or values must therefore
// advance with Run and not with Steps. The maps are keyed by item name, so a name reused within a
// test overwrites its earlier record.
class Sequences : public tweentest::TweenTest {
 protected:
  struct Span {
    // Stays at −1 until the item starts or completes, which no real time can equal.
    float start = -1, end = -1;
  };
  std::map<std::string, Span> spans;
  std::map<std::string, float> values;
  std::vector<std::string> events;
  Sequence seq;
  float now = 0;  // seconds since the sequence was made

  // A linear 0 → 1 value tween that records when it starts and completes.
  Tween Item(const std::string& name, float duration) {
    // The name is captured by value because the callbacks run long after this call has returned.
    return Tweens::Virtual(0, 1, duration, [this, name](float v) { values[name] = v; })
        .SetEase(Ease::Linear)
        .OnStart([this, name] { spans[name].start = now; })
        .OnComplete([this, name] { spans[name].end = now; });
  }
  void Run(float seconds) {
    for (int i = 0; i < Frames(seconds); ++i) {
      // Moved on before the step, so a callback in the first frame sees 1/64 s, the time that
      // frame reaches, and not 0.
      now += kFrame;
      Steps(1);
    }
  }
};

struct SpanCase {
  const char* name;
  float start, end;
};

TEST_F(Sequences, TweensAreLaidOutByAppendJoinInsertAndPrepend) {
  seq = Tweens::Sequence();
  // Before the prepends, a runs from 0 to 0.25 and b from 0.25 to 0.75, with c starting beside b.
  // Items d and e start at 0.125. The interval reaches 1.0, and f waits out its delay to run from
  // 1.125 to 1.25.
  seq.Append(Item("a", 0.25f))
      .Append(Item("b", 0.5f))
      .Join(Item("c", 0.25f))                 // with b
      .Insert(0.125f, Item("d", 0.25f))
      .Join(Item("e", 0.125f))                 // with the inserted d
      .AppendInterval(0.25f)
      .Append(Item("f", 0.125f).SetDelay(0.125f))
      .PrependInterval(0.25f)
      .Prepend(Item("g", 0.125f));
  // The prepends add 0.25 and 0.125, moving all that was laid out before them by 0.375: a now
  // starts at 0.375 and f at 1.5. The later prepend goes in front, so g starts at 0.
  EXPECT_FLOAT_EQ(seq.Duration(), 0.375f + 1.25f);
  Run(2);
  // Starts are seen in the first frame past the start time, ends in the frame that reaches them.
  const SpanCase cases[] = {
      {"g", 0, 0.125f},
      {"a", 0.375f, 0.625f},
      {"b", 0.625f, 1.125f},
      {"c", 0.625f, 0.875f},
      {"d", 0.5f, 0.75f},
      {"e", 0.5f, 0.625f},
      {"f", 1.5f, 1.625f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_GT(spans[c.name].start, c.start - 1e-6f);
    // A start may be seen up to one frame late: an item due at 0.375 is stamped 0.390625.
    EXPECT_LE(spans[c.name].start, c.start + kFrame + 1e-6f);
    EXPECT_FLOAT_EQ(spans[c.name].end, c.end);
    EXPECT_EQ(values[c.name], 1);
  }
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(Sequences, CallbacksFireWhenTheirTimeIsPassed) {
  seq = Tweens::Sequence();
  seq.Append(Item("a", 0.5f))
      .InsertCallback(0.25f, [this] { events.push_back("quarter at " + std::to_string(now)); })
      .AppendCallback([this] { events.push_back("end at " + std::to_string(now)); })
      .PrependCallback([this] { events.push_back("start at " + std::to_string(now)); })
      .OnComplete([this] { events.push_back("sequence complete"); });
  Run(1);
  // Callbacks take up no time, so the prepended one does not push a later, and the appended one
  // runs at 0.5, ahead of the sequence's own completion. Comparing printed times works because
  // sums of 1/64 s are exact.
  EXPECT_EQ(events, (std::vector<std::string>{"start at " + std::to_string(kFrame), "quarter at 0.250000",
                                              "end at 0.500000", "sequence complete"}));
}

TEST_F(Sequences, ASequenceIsOneTweenForIdsKillAndComplete) {
  auto* go = Make("Jumper");
  int nestedCompletes = 0, kills = 0;
  seq = Tweens::Sequence();
  seq.Append(Tweens::Move(go->transform(), {1, 0, 0}, 0.5f).OnComplete([&] { ++nestedCompletes; }))
      .Append(Tweens::Scale(go->transform(), 2.0f, 0.5f).OnComplete([&] { ++nestedCompletes; }))
      .AppendCallback([&] { ++nestedCompletes; })
      .SetId("Fancy")
      .SetTarget(*go)
      .OnKill([&] { ++kills; });
  Run(0.25f);
  EXPECT_EQ(Tweens::ActiveCount(), 1);
  EXPECT_EQ(Tweens::Kill(go->transform()), 0);  // nested tweens are not found on their own
  EXPECT_TRUE(Tweens::IsTweening(*go));
  // Completing without callbacks silences the nested completions and the appended callback, yet
  // the sequence's kill callback still runs. The scale, which had not started at 0.25 s, is also
  // brought to its end.
  EXPECT_EQ(Tweens::CompleteById("Fancy", false), 1);
  EXPECT_EQ(nestedCompletes, 0);
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(go->transform().Position(), (Vec3{1, 0, 0}));
  EXPECT_EQ(go->transform().LocalScale(), (Vec3{2, 2, 2}));
  EXPECT_FALSE(seq.IsActive());

  // With callbacks, everything the sequence would have called runs.
  go->transform().SetPosition({});
  seq = Tweens::Sequence();
  seq.Append(Tweens::Move(go->transform(), {3, 0, 0}, 0.5f).OnComplete([&] { ++nestedCompletes; }))
      .AppendCallback([&] { ++nestedCompletes; })
      .SetId(42);
  Run(0.125f);
  EXPECT_EQ(Tweens::KillById(42, true), 1);
  // One nested completion and one appended callback; the counter was still 0 after the silent
  // completion above.
  EXPECT_EQ(nestedCompletes, 2);
  EXPECT_EQ(go->transform().Position(), (Vec3{3, 0, 0}));
}

TEST_F(Sequences, TweensOfOneTargetInARowHandOver) {
  // Three scale steps of one object; each takes over from where the last one ended.
  auto* go = Make("Squash");
  auto& t = go->transform();
  seq = Tweens::Sequence();
  // The scales run from 0 to 0.25 and from 0.25 to 0.5, and the inserted move from 0.125 to 0.625.
  // The last scale is appended after the latest end, so it waits for the move.
  seq.Append(Tweens::Scale(t, Vec3{2, 1, 1}, 0.25f).SetEase(Ease::Linear))
      .Append(Tweens::Scale(t, Vec3{1, 2, 1}, 0.25f).SetEase(Ease::Linear))
      .Insert(0.125f, Tweens::Move(t, {0, 1, 0}, 0.5f).SetEase(Ease::Linear))
      .Append(Tweens::Scale(t, Vec3{1, 1, 1}, 0.25f).SetEase(Ease::Linear));  // after the move: 0.625
  EXPECT_FLOAT_EQ(seq.Duration(), 0.875f);
  Run(0.375f);
  // Halfway through the second scale, from {2, 1, 1} to {1, 2, 1}. Had that step taken its start
  // value when the sequence was built, x would be 1 here and not 1.5.
  EXPECT_TRUE(engine::Approximately(t.LocalScale(), {1.5f, 1.5f, 1}));
  EXPECT_TRUE(engine::Approximately(t.Position(), {0, 0.5f, 0}));
  Run(0.375f);
  EXPECT_TRUE(engine::Approximately(t.LocalScale(), {1, 1.5f, 1}));
  Run(0.125f);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(t.LocalScale(), Vec3::One());
  EXPECT_EQ(t.Position(), (Vec3{0, 1, 0}));
}

TEST_F(Sequences, LoopsRestartFromTheStartOrPlayBack) {
  struct Case {
    LoopType type;
    float at;
    float a, b;  // values of the two nested tweens there
    bool active;
  };
  // One pass lasts 0.5 s. At 0.625 a restarting sequence is 0.125 into its second pass, so a is at
  // half and b is back at 0. A yoyo is then at 0.375 on the way back, so a is still 1 and b is at
  // half.
  const Case cases[] = {
      {LoopType::Restart, 0.125f, 0.5f, 0, true},
      {LoopType::Restart, 0.625f, 0.5f, 0, true},   // second loop: rewound
      {LoopType::Restart, 1.25f, 1, 1, false},
      {LoopType::Yoyo, 0.625f, 1, 0.5f, true},      // going back: b first
      {LoopType::Yoyo, 0.875f, 0.5f, 0, true},
      {LoopType::Yoyo, 1.25f, 0, 0, false},         // two loops back and forth: at the start
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.type)) + " at " + std::to_string(c.at));
    values.clear();
    now = 0;
    seq = Tweens::Sequence();
    seq.Append(Item("a", 0.25f)).Append(Item("b", 0.25f)).SetLoops(2, c.type);
    Run(c.at);
    EXPECT_NEAR(values["a"], c.a, 1e-5);
    // Reading a name that was never written inserts 0, which is what the first row expects for b.
    EXPECT_NEAR(values["b"], c.b, 1e-5);
    EXPECT_EQ(seq.IsActive(), c.active);
    // Some rows stop before the sequence ends; without the kill its items would go on writing the
    // same names during the next row.
    seq.Kill();
  }
}

TEST_F(Sequences, SequencesNestAndWaitForTheirDelay) {
  Sequence inner = Tweens::Sequence();
  inner.Append(Item("x", 0.25f)).Append(Item("y", 0.25f));
  seq = Tweens::Sequence();
  seq.Append(Item("a", 0.25f)).Append(inner).SetDelay(0.25f);
  // The sequence's own delay is not part of its duration: 0.25 for a plus 0.5 for the inner
  // sequence. The delay shows up in the end times below, where a finishes at 0.5.
  EXPECT_FLOAT_EQ(seq.Duration(), 0.75f);
  Run(1.0f);
  EXPECT_FLOAT_EQ(spans["a"].end, 0.5f);
  EXPECT_FLOAT_EQ(spans["x"].end, 0.75f);
  EXPECT_FLOAT_EQ(spans["y"].end, 1.0f);
  EXPECT_FALSE(inner.IsActive());
}

TEST_F(Sequences, BadNestingIsRefused) {
  Tween running = Item("r", 1);
  Run(0.125f);
  seq = Tweens::Sequence();
  seq.Append(running);  // started already
  Tween once = Item("o", 0.25f);
  seq.Append(once);
  Sequence other = Tweens::Sequence();
  other.Append(once);  // already nested
  seq.Append(seq);     // itself
  // This nesting is accepted, which is what makes the next append a cycle.
  other.Append(seq);
  seq.Append(other);   // would contain itself
  EXPECT_TRUE(Logged("cannot"));
  // Only the 0.25 s item was taken; the running tween would have made this longer.
  EXPECT_FLOAT_EQ(seq.Duration(), 0.25f);
  Tween endless = Item("e", 0.25f).SetLoops(-1);
  Sequence third = Tweens::Sequence();
  third.Append(endless);
  // An endless child would leave the parent without an end, so its loop count is dropped and one
  // pass of 0.25 s counts.
  EXPECT_FLOAT_EQ(third.Duration(), 0.25f);  // plays once inside
  Run(0.125f);
  seq.Append(Item("late", 0.25f));  // the sequence has started
  EXPECT_FLOAT_EQ(seq.Duration(), 0.25f);
  EXPECT_TRUE(Logged("has started takes no more"));
}

TEST_F(Sequences, ANestedTweenWhoseTargetDiesIsSkippedAndTheRestPlays) {
  auto* doomed = Make("Doomed");
  auto* other = Make("Other");
  seq = Tweens::Sequence();
  seq.Append(Tweens::Move(doomed->transform(), {1, 0, 0}, 0.5f)).Join(Tweens::Move(other->transform(), {2, 0, 0}, 0.5f));
  Run(0.125f);
  eng->world().DestroyImmediate(*doomed);
  // Together with the first run this makes 0.625 s, past the 0.5 s length, so the sequence must
  // finish although one of its tweens was lost on the way.
  Run(0.5f);
  EXPECT_EQ(other->transform().Position(), (Vec3{2, 0, 0}));
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(Sequences, ASequenceKilledFromANestedCallbackStops) {
  seq = Tweens::Sequence();
  seq.Append(Item("a", 0.25f).OnComplete([this] { seq.Kill(); })).Append(Item("b", 0.25f));
  Run(1);
  EXPECT_EQ(values["a"], 1);
  // Uses count because indexing the map would insert b; a missing key shows that b was never
  // written, not even with 0.
  EXPECT_EQ(values.count("b"), 0u);
  EXPECT_FALSE(seq.IsActive());
}

}  // namespace
