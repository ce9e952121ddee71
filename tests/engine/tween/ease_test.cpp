// Easing values against the standard formulas, written out here independently.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/field_archive.h"
#include "engine/tween/ease.h"

namespace {

using engine::Ease;

constexpr double kPi = 3.14159265358979323846;
// c1 is the overshoot of the Back curves. c3 is one more, so that c3 - c1 = 1 and InBack ends
// exactly at 1. c2 is the larger overshoot, about 2.595, used by the two halves of InOutBack.
constexpr double c1 = 1.70158, c2 = c1 * 1.525, c3 = c1 + 1;
// Angular steps of the Elastic curves. With time multiplied by 10, c4 gives one oscillation per
// 0.3 of t; with time multiplied by 20, c5 gives one per 0.225.
constexpr double c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5;

// Four parabolas of equal steepness, each shifted to its own low point and raised so that
// neighbours meet at 1. For x = 0.5 the second applies: x becomes about -0.04545, its square times
// 7.5625 is 0.015625, and adding 0.75 gives 0.765625. The order of the tests matters, since each
// one relies on the earlier ranges being ruled out.
double Bounce(double x) {
  const double n1 = 7.5625, d1 = 2.75;
  if (x < 1 / d1) return n1 * x * x;
  if (x < 2 / d1) { x -= 1.5 / d1; return n1 * x * x + 0.75; }
  if (x < 2.5 / d1) { x -= 2.25 / d1; return n1 * x * x + 0.9375; }
  x -= 2.625 / d1;
  return n1 * x * x + 0.984375;
}

struct EaseCase {
  Ease ease;
  double t;
  double expected;
};

// The same three points of every easing; values from the textbook formulas.
const EaseCase kCases[] = {
    {Ease::Linear, 0.3, 0.3},
    {Ease::InSine, 0.25, 1 - std::cos(0.25 * kPi / 2)},
    {Ease::InSine, 0.75, 1 - std::cos(0.75 * kPi / 2)},
    {Ease::OutSine, 0.25, std::sin(0.25 * kPi / 2)},
    {Ease::InOutSine, 0.25, -(std::cos(kPi * 0.25) - 1) / 2},
    {Ease::InOutSine, 0.75, -(std::cos(kPi * 0.75) - 1) / 2},
    {Ease::InQuad, 0.25, 0.0625},
    {Ease::OutQuad, 0.25, 1 - 0.75 * 0.75},
    {Ease::InOutQuad, 0.25, 2 * 0.25 * 0.25},
    {Ease::InOutQuad, 0.75, 1 - std::pow(-2 * 0.75 + 2, 2) / 2},
    {Ease::InCubic, 0.5, 0.125},
    {Ease::OutCubic, 0.25, 1 - std::pow(0.75, 3)},
    {Ease::InOutCubic, 0.25, 4 * std::pow(0.25, 3)},
    {Ease::InOutCubic, 0.75, 1 - std::pow(-2 * 0.75 + 2, 3) / 2},
    {Ease::InQuart, 0.5, 0.0625},
    {Ease::OutQuart, 0.25, 1 - std::pow(0.75, 4)},
    {Ease::InOutQuart, 0.25, 8 * std::pow(0.25, 4)},
    {Ease::InOutQuart, 0.75, 1 - std::pow(-2 * 0.75 + 2, 4) / 2},
    {Ease::InQuint, 0.5, 0.03125},
    {Ease::OutQuint, 0.25, 1 - std::pow(0.75, 5)},
    {Ease::InOutQuint, 0.25, 16 * std::pow(0.25, 5)},
    {Ease::InOutQuint, 0.75, 1 - std::pow(-2 * 0.75 + 2, 5) / 2},
    {Ease::InExpo, 0.0, 0.0},
    {Ease::InExpo, 0.5, std::pow(2, 10 * 0.5 - 10)},
    {Ease::OutExpo, 0.5, 1 - std::pow(2, -10 * 0.5)},
    {Ease::OutExpo, 1.0, 1.0},
    {Ease::InOutExpo, 0.25, std::pow(2, 20 * 0.25 - 10) / 2},
    {Ease::InOutExpo, 0.75, (2 - std::pow(2, -20 * 0.75 + 10)) / 2},
    {Ease::InCirc, 0.5, 1 - std::sqrt(1 - 0.25)},
    {Ease::OutCirc, 0.5, std::sqrt(1 - 0.25)},
    {Ease::InOutCirc, 0.25, (1 - std::sqrt(1 - std::pow(2 * 0.25, 2))) / 2},
    {Ease::InOutCirc, 0.75, (std::sqrt(1 - std::pow(-2 * 0.75 + 2, 2)) + 1) / 2},
    {Ease::InBack, 0.5, c3 * 0.125 - c1 * 0.25},
    {Ease::OutBack, 0.5, 1 + c3 * std::pow(-0.5, 3) + c1 * std::pow(-0.5, 2)},
    {Ease::OutBack, 0.8, 1 + c3 * std::pow(-0.2, 3) + c1 * std::pow(-0.2, 2)},  // past the end
    {Ease::InOutBack, 0.25, (std::pow(0.5, 2) * ((c2 + 1) * 0.5 - c2)) / 2},
    {Ease::InOutBack, 0.75, (std::pow(2 * 0.75 - 2, 2) * ((c2 + 1) * (0.75 * 2 - 2) + c2) + 2) / 2},
    {Ease::InElastic, 0.5, -std::pow(2, 10 * 0.5 - 10) * std::sin((0.5 * 10 - 10.75) * c4)},
    {Ease::InElastic, 0.9, -std::pow(2, 10 * 0.9 - 10) * std::sin((0.9 * 10 - 10.75) * c4)},
    {Ease::OutElastic, 0.1, std::pow(2, -10 * 0.1) * std::sin((0.1 * 10 - 0.75) * c4) + 1},
    {Ease::OutElastic, 0.5, std::pow(2, -10 * 0.5) * std::sin((0.5 * 10 - 0.75) * c4) + 1},
    {Ease::InOutElastic, 0.25, -(std::pow(2, 20 * 0.25 - 10) * std::sin((20 * 0.25 - 11.125) * c5)) / 2},
    {Ease::InOutElastic, 0.6, (std::pow(2, -20 * 0.6 + 10) * std::sin((20 * 0.6 - 11.125) * c5)) / 2 + 1},
    {Ease::OutBounce, 0.2, Bounce(0.2)},
    {Ease::OutBounce, 0.5, Bounce(0.5)},
    {Ease::OutBounce, 0.8, Bounce(0.8)},
    {Ease::OutBounce, 0.95, Bounce(0.95)},
    {Ease::InBounce, 0.3, 1 - Bounce(0.7)},
    {Ease::InOutBounce, 0.25, (1 - Bounce(1 - 2 * 0.25)) / 2},
    {Ease::InOutBounce, 0.75, (1 + Bounce(2 * 0.75 - 1)) / 2},
};

TEST(Ease, MatchesTheStandardFormulas) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(engine::EaseName(c.ease)) + " at " + std::to_string(c.t));
    // The expected values are computed in double while the time is passed as float, so the
    // tolerance leaves room for rounding.
    EXPECT_NEAR(engine::Evaluate(c.ease, static_cast<float>(c.t)), c.expected, 2e-6);
  }
}

TEST(Ease, EveryKindStartsAtZeroAndEndsAtOne) {
  // Starts at 1 because 0 is Unset, which is not a curve. The bound is inclusive, as kLastEase is
  // itself a kind.
  for (int i = 1; i <= engine::kLastEase; ++i) {
    auto e = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(engine::EaseName(e)));
    EXPECT_NEAR(engine::Evaluate(e, 0.0f), 0.0, 1e-6);
    EXPECT_NEAR(engine::Evaluate(e, 1.0f), 1.0, 1e-6);
  }
}

TEST(Ease, ShapeParametersChangeBackAndElastic) {
  // Back with overshoot s: c3 t^3 - s t^2 with c3 = s + 1.
  const double s = 3.0, t = 0.5;
  // With s = 3 and t = 0.5 this is 4 * 0.125 - 3 * 0.25 = -0.25: a larger overshoot pulls the
  // curve further below zero before it rises.
  EXPECT_NEAR(engine::Evaluate(Ease::InBack, 0.5f, {.overshoot = 3.0f}), (s + 1) * t * t * t - s * t * t, 1e-6);
  EXPECT_NEAR(engine::Evaluate(Ease::InBack, 0.5f, {.overshoot = 0.0f}), t * t * t, 1e-6);  // no overshoot: cubic
  // Elastic with amplitude a >= 1 and period p: a 2^(-10t) sin((t - s) 2pi / p) + 1, s = p / 2pi asin(1/a).
  const double a = 2.0, p = 0.5, sh = p / (2 * kPi) * std::asin(1 / a);
  EXPECT_NEAR(engine::Evaluate(Ease::OutElastic, 0.3f, {.amplitude = 2.0f, .period = 0.5f}),
              a * std::pow(2, -10 * 0.3) * std::sin((0.3 - sh) * 2 * kPi / p) + 1, 1e-5);
  // An amplitude below 1 counts as 1.
  EXPECT_FLOAT_EQ(engine::Evaluate(Ease::OutElastic, 0.3f, {.amplitude = 0.2f}), engine::Evaluate(Ease::OutElastic, 0.3f));
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreRefused) {
  // Starts at 0, unlike the curve test above, because Unset has a name that must survive the round
  // trip too.
  for (int i = 0; i <= engine::kLastEase; ++i) {
    auto e = static_cast<Ease>(i);
    EXPECT_EQ(engine::ParseEase(engine::EaseName(e)), e);
  }
  EXPECT_EQ(engine::ParseEase("OutQuad"), Ease::OutQuad);
  // Matching is case-sensitive, and an unknown name gives an empty optional and not a fallback
  // easing.
  EXPECT_EQ(engine::ParseEase("outquad"), std::nullopt);
  EXPECT_EQ(engine::ParseEase(""), std::nullopt);
  // A value beyond the last kind must still give a usable name, since the enum can hold any number
  // cast to it.
  EXPECT_EQ(engine::EaseName(static_cast<Ease>(200)), "Unset");
}

TEST(Ease, AuthoredByNameOrNumber) {
  struct Case {
    const char* json;
    bool ok;
    Ease expected;
  };
  // Numbers are accepted as well as names, so the numeric order of the enum is part of the
  // authored data: 6 has to stay OutQuad. 32 and -1 lie outside the enum, and true is refused
  // instead of being counted as 1.
  const Case cases[] = {
      {R"({"e": "InOutBack"})", true, Ease::InOutBack},
      {R"({"e": 6})", true, Ease::OutQuad},
      {R"({"e": 0})", true, Ease::Unset},
      {R"({"e": 32})", false, Ease::Linear},
      {R"({"e": -1})", false, Ease::Linear},
      {R"({"e": "Bouncy"})", false, Ease::Linear},
      {R"({"e": true})", false, Ease::Linear},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    engine::Json j = engine::Json::parse(c.json);
    engine::FieldArchive a(engine::FieldArchive::Mode::Read, j, nullptr);
    // Preset to a real easing, so that a refused value which still changed the field would show.
    Ease e = Ease::Linear;
    if (c.ok) {
      a("e", e);
      EXPECT_EQ(e, c.expected);
    } else {
      EXPECT_THROW(a("e", e), engine::FieldError);
      EXPECT_EQ(e, Ease::Linear);  // untouched
    }
  }
  // Writing uses the name, so a saved field does not depend on the numbering.
  engine::Json out = engine::Json::object();
  engine::FieldArchive w(engine::FieldArchive::Mode::Write, out, nullptr);
  Ease e = Ease::OutCubic;
  w("e", e);
  EXPECT_EQ(out["e"], "OutCubic");
}

}  // namespace
