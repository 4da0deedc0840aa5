/*
 * Checks the random numbers and index stepping of ModPublic. Most random tests draw many times
 * through tally and look at the smallest value, the largest value and the number of different
 * values. stepIndex is checked both for its fixed moves by 1 and -1 and for the random choice it
 * makes for other directions. The generator is shared, so the fixture seeds it before each test.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "foundation/mod_public_random.h"
#include "platform/window_services/random.h"

using namespace ModPublic;

namespace {

class RandomTest : public ::testing::Test {
 protected:
  // A fixed seed gives each test the same draws on each run, so the statistical checks do not fail
  // by chance now and then.
  void SetUp() override { platform::ui::Random::seed(20261214); }

  // How often each value comes up in `draws` calls of `draw`.
  template <typename Draw>
  static std::map<std::int32_t, int> tally(int draws, Draw draw) {
    // A map keeps its keys sorted, so begin() holds the smallest value drawn and rbegin() the
    // largest.
    std::map<std::int32_t, int> counts;
    for (int i = 0; i < draws; ++i) ++counts[draw()];
    return counts;
  }
};

TEST_F(RandomTest, RndNumStaysInItsRangeAndReachesBothEnds) {
  struct Range {
    std::int32_t lo, hi;
  };
  const Range ranges[] = {{1, 4}, {-3, 3}, {0, 1}, {100, 102}};
  for (const Range& r : ranges) {
    SCOPED_TRACE(testing::Message() << r.lo << ".." << r.hi);
    const auto counts = tally(5000, [&] { return rndNum(r.lo, r.hi); });
    EXPECT_EQ(counts.begin()->first, r.lo);
    EXPECT_EQ(counts.rbegin()->first, r.hi);
    // With both ends right, this count proves that no value in between was missed: -3 to 3 must
    // give 7.
    EXPECT_EQ(counts.size(), static_cast<size_t>(r.hi - r.lo + 1));
  }
}

// A reversed range is no error. For 5 and 3 the result is raised to at least 5 and then lowered to
// 3, so hi wins.
TEST_F(RandomTest, RndNumClampsDegenerateRanges) {
  struct Case {
    std::int32_t lo, hi, only;
  };
  // With hi below lo the clamp raises to lo first, then lowers to hi.
  const Case cases[] = {{1, 1, 1}, {5, 3, 3}, {-7, -7, -7}, {0, -10, -10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(rndNum(c.lo, c.hi), c.only);
  }
}

TEST_F(RandomTest, RndNumFavoursTheTopAndSlightsTheBottomOfItsRange) {
  // Rounding r * 4 + 1 gives 1 an eighth of the draws, 2 and 3 a quarter
  // each and 4 three eighths.
  const int draws = 80000;
  const auto counts = tally(draws, [] { return rndNum(1, 4); });
  // The sum runs from 1 up to just below 5. Only 1 to 1.5 rounds to 1, while 3.5 to 5 ends as 4,
  // since a rounded 5 is clamped; that makes 0.5 / 4 and 1.5 / 4.
  const double expected[] = {0.125, 0.25, 0.25, 0.375};
  for (int value = 1; value <= 4; ++value) {
    SCOPED_TRACE(value);
    // With 80,000 draws the standard deviation of a share is below 0.002, so 0.01 leaves ample
    // room.
    EXPECT_NEAR(counts.at(value) / double(draws), expected[value - 1], 0.01);
  }
}

// The width of this range, hi - lo + 1, is 2^32 and does not fit 32 bits; a calculation that
// overflowed could lose one of the signs.
TEST_F(RandomTest, RndNumCopesWithTheWidestRange) {
  const std::int32_t lo = std::numeric_limits<std::int32_t>::min();
  const std::int32_t hi = std::numeric_limits<std::int32_t>::max();
  bool negative = false, positive = false;
  for (int i = 0; i < 100; ++i) {
    const std::int32_t v = rndNum(lo, hi);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST_F(RandomTest, StepIndexMovesAndWrapsAndStoresTheIndex) {
  struct Case {
    std::int16_t direction;
    std::int32_t index, lo, hi, next;
  };
  // The last two cases start at the ends of the 32-bit range, where adding or subtracting 1 before
  // the comparison would overflow.
  const Case cases[] = {
      {1, 3, 1, 5, 4},
      {1, 5, 1, 5, 1},
      {1, 9, 1, 5, 1},  // past hi wraps to lo
      {-1, 3, 1, 5, 2},
      {-1, 1, 1, 5, 5},
      {-1, -4, 1, 5, 5},  // below lo wraps to hi
      {1, std::numeric_limits<std::int32_t>::max(), 0, std::numeric_limits<std::int32_t>::max(), 0},
      {-1, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min(), 7,
       7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.direction << " from " << c.index);
    std::int32_t index = c.index;
    // The new index is both returned and stored through the reference, and the two must agree.
    EXPECT_EQ(stepIndex(c.direction, index, c.lo, c.hi), c.next);
    EXPECT_EQ(index, c.next);
  }
}

TEST_F(RandomTest, StepIndexPicksAtRandomForAnyOtherDirection) {
  for (std::int16_t direction : {0, 2, -2}) {
    SCOPED_TRACE(direction);
    const auto counts = tally(2000, [&] {
      // The index starts at 0, outside 10 to 14, so a result left unchanged would show up as the
      // smallest value.
      std::int32_t index = 0;
      const std::int32_t next = stepIndex(direction, index, 10, 14);
      EXPECT_EQ(index, next);
      return next;
    });
    EXPECT_EQ(counts.begin()->first, 10);
    EXPECT_EQ(counts.rbegin()->first, 14);
    EXPECT_EQ(counts.size(), 5u);
  }
}

TEST_F(RandomTest, BuiltInPictureIdsCoverTheirRangesExactly) {
  struct Case {
    const char* name;
    std::int32_t (*draw)();
    std::int32_t first, last;
  };
  const Case cases[] = {{"wallpaper", rndWallPaperID, 301, 642},
                        {"texture", rndSmallPicID, 1501, 1559}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The wallpaper range has 642 - 301 + 1 = 342 ids, or about 117 draws for each on average,
    // enough to expect every one; the texture range has 59.
    const auto counts = tally(40000, c.draw);
    EXPECT_EQ(counts.begin()->first, c.first);
    EXPECT_EQ(counts.rbegin()->first, c.last);
    EXPECT_EQ(counts.size(), static_cast<size_t>(c.last - c.first + 1));
  }
}

}  // namespace
