// Numbers from outside (scene values, scripts, the command line) at the edges of their types: the
// conversions stay defined and say no to what a type cannot hold.
#include "platform/core/Math.h"
#include "platform/core/NumberText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <optional>

namespace ls::test {
namespace {

TEST(NumberLimits, FloatsBecomeIntsSaturatingAndNaNIsZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float in;
    int truncated, rounded;
  };
  const Case cases[] = {
      {2.5f, 2, 2},        {-2.5f, -2, -2},         {3.5f, 3, 4},
      {1.01845e21f, INT_MAX, INT_MAX}, {-1e21f, INT_MIN, INT_MIN},
      {inf, INT_MAX, INT_MAX},         {-inf, INT_MIN, INT_MIN},   {nan, 0, 0},
      {2147483520.0f, 2147483520, 2147483520},  // the largest float below 2^31
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(toIntSaturated(c.in), c.truncated);
    EXPECT_EQ(roundToIntHalfEven(c.in), c.rounded);
  }
}

TEST(NumberLimits, FloatTextIsReadWhenAFloatCanHoldIt) {
  struct Case {
    const char* text;
    std::optional<float> value;
  };
  const Case cases[] = {
      {"0.5", 0.5f}, {"-3", -3.0f}, {"+2", 2.0f}, {"1e-50", 0.0f}, {"3.4e38", 3.4e38f},
      {"nan", std::nullopt}, {"inf", std::nullopt}, {"-inf", std::nullopt}, {"1e39", std::nullopt},
      {"", std::nullopt}, {"4x", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseFloat(c.text), c.value);
  }
}

}  // namespace
}  // namespace ls::test
