/*
 * Scales the generator's fractions to whole numbers; stepIndex's random case and both picture
 * pickers draw through rndNum, so its uneven ends apply to them too.
 */
#include "foundation/mod_public_random.h"

#include "platform/vb_numbers.h"
#include "platform/window_services/random.h"

namespace ModPublic {

std::int32_t rndNum(std::int32_t lo, std::int32_t hi) {
  // Widened so that no range of 32-bit bounds overflows.
  const double span = static_cast<double>(hi) - lo + 1;
  // With lo 1 and hi 3, a draw of 0.9 gives 0.9 * 3 + 1 = 3.7, rounded to 4 and clamped to 3.
  auto value = static_cast<std::int64_t>(
      platform::vb::roundHalfEven(platform::ui::Random::next() * span + lo));
  if (value < lo) value = lo;
  // Tested last, so hi wins when hi < lo.
  if (value > hi) value = hi;
  return static_cast<std::int32_t>(value);
}

std::int32_t stepIndex(std::int16_t direction, std::int32_t& index, std::int32_t lo,
                       std::int32_t hi) {
  // 64 bits wide, so a step past either 32-bit limit cannot overflow before the wrap test.
  std::int64_t next;
  if (direction == 1) {
    next = std::int64_t{index} + 1;
    if (next > hi) next = lo;
  } else if (direction == -1) {
    next = std::int64_t{index} - 1;
    if (next < lo) next = hi;
  } else {
    next = rndNum(lo, hi);
  }
  index = static_cast<std::int32_t>(next);
  return index;
}

std::int32_t rndWallPaperID() {
  return kFirstWallPaperID - 1 + rndNum(1, kWallPaperCount);
}

std::int32_t rndSmallPicID() {
  return kFirstSmallPicID - 1 + rndNum(1, kSmallPicCount);
}

}  // namespace ModPublic
