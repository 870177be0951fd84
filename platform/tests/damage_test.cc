// The damage list of the display backends' windows: what one flush sends.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "display/damage.h"

namespace win16::display {
namespace {

using pixels::IntRect;

constexpr IntRect kBounds{0, 0, 1920, 1080};

struct MergeCase {
  const char* name;
  std::vector<IntRect> added;
  std::vector<IntRect> expected;  // in the order the list keeps them
};

class DamageMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(DamageMergeTest, KeepsTheExpectedRectangles) {
  DamageList list;
  for (const IntRect& rect : GetParam().added) list.Add(rect, kBounds);
  EXPECT_EQ(list.Take(), GetParam().expected);
  EXPECT_TRUE(list.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamageMergeTest,
    ::testing::Values(
        // The two rectangles of a text tick: the old line restored, the new drawn.
        MergeCase{"OverlappingLines",
                  {{100, 500, 1100, 540}, {100, 520, 1100, 560}},
                  {{100, 500, 1100, 560}}},
        MergeCase{"NestedIsAbsorbed", {{10, 10, 200, 200}, {50, 50, 60, 60}}, {{10, 10, 200, 200}}},
        MergeCase{"TouchingEdges", {{0, 0, 100, 50}, {100, 0, 200, 50}}, {{0, 0, 200, 50}}},
        // Far apart: their box would send a million pixels nobody changed.
        MergeCase{"DistantStayApart",
                  {{0, 0, 50, 50}, {1800, 1000, 1850, 1050}},
                  {{0, 0, 50, 50}, {1800, 1000, 1850, 1050}}},
        // A cross: the box holds far more than the two arms.
        MergeCase{"CrossStaysApart",
                  {{900, 0, 1000, 1080}, {0, 500, 1920, 600}},
                  {{900, 0, 1000, 1080}, {0, 500, 1920, 600}}},
        // The third joins the first, and the grown box then takes the second.
        MergeCase{"MergesRepeatedly",
                  {{0, 0, 100, 100}, {200, 0, 300, 100}, {100, 0, 200, 100}},
                  {{0, 0, 300, 100}}},
        MergeCase{"CutToBounds", {{-50, -50, 20, 30}, {1900, 1070, 2500, 2000}},
                  {{0, 0, 20, 30}, {1900, 1070, 1920, 1080}}},
        MergeCase{"EmptyAndOutsideIgnored",
                  {{5, 5, 5, 100}, {30, 30, 10, 10}, {3000, 0, 3100, 10}},
                  {}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Whatever is added, every changed pixel is still sent and the list stays
// short.
TEST(DamageListTest, CoversEverythingAddedWithinTheLimit) {
  constexpr IntRect kSmall{0, 0, 400, 300};
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coordinate(-50, 420), size(0, 80);
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    DamageList list;
    std::vector<IntRect> added;
    for (int i = 0; i < 40; ++i) {
      int x = coordinate(random), y = coordinate(random);
      IntRect rect{x, y, x + size(random), y + size(random)};
      added.push_back(rect.Intersect(kSmall));
      list.Add(rect, kSmall);
    }
    std::vector<IntRect> sent = list.Take();
    ASSERT_LE(sent.size(), DamageList::kMaxRects);
    std::vector<bool> covered(kSmall.Width() * kSmall.Height());
    for (const IntRect& rect : sent) {
      ASSERT_EQ(rect.Intersect(kSmall), rect);
      for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) covered[y * kSmall.Width() + x] = true;
    }
    for (const IntRect& rect : added) {
      for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
          ASSERT_TRUE(covered[y * kSmall.Width() + x]) << x << "," << y;
    }
  }
}

// What is left of a rectangle once holes are cut out of it: every pixel
// outside the holes exactly once, none inside, for any holes.
TEST(SubtractTest, LeavesEachUncoveredPixelOnce) {
  constexpr IntRect kFrom{3, 2, 43, 32};
  std::mt19937 random(11);
  std::uniform_int_distribution<int> coordinate(-5, 48), size(0, 25), count(0, 8);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    std::vector<IntRect> holes;
    for (int i = count(random); i > 0; --i) {
      int x = coordinate(random), y = coordinate(random);
      holes.push_back({x, y, x + size(random), y + size(random)});
    }
    if (round == 0) holes = {};
    if (round == 1) holes = {{0, 0, 50, 50}};
    std::vector<IntRect> parts = Subtract(kFrom, holes);
    for (int y = -6; y < 50; ++y) {
      for (int x = -6; x < 50; ++x) {
        bool in_from = x >= kFrom.left && x < kFrom.right && y >= kFrom.top && y < kFrom.bottom;
        bool in_hole = false;
        for (const IntRect& hole : holes)
          in_hole = in_hole || (x >= hole.left && x < hole.right && y >= hole.top && y < hole.bottom);
        int times = 0;
        for (const IntRect& part : parts)
          times += x >= part.left && x < part.right && y >= part.top && y < part.bottom;
        ASSERT_EQ(times, in_from && !in_hole ? 1 : 0) << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace win16::display
