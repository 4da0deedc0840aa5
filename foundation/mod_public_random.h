#pragma once

#include <cstdint>

// The random choices the windows make, all drawn from the program's one
// generator (platform::ui::Random), which the start-up defaults seed.
namespace ModPublic {

// Built-in background pictures and textures, by resource id.
inline constexpr std::int32_t kFirstWallPaperID = 301;
inline constexpr std::int32_t kWallPaperCount = 342;
inline constexpr std::int32_t kFirstSmallPicID = 1501;
inline constexpr std::int32_t kSmallPicCount = 59;

// A whole number from lo to hi: a draw in [0, 1) scaled to the range and
// rounded half to even, so lo comes up about half as often and hi about one
// and a half times as often as the values between them. When hi < lo the
// result is hi.
std::int32_t rndNum(std::int32_t lo, std::int32_t hi);

// The next index of a cycle from lo to hi: direction 1 steps forward and
// wraps to lo past hi, -1 steps back and wraps to hi below lo, anything else
// picks at random. The new index is stored back and returned.
std::int32_t stepIndex(std::int16_t direction, std::int32_t& index, std::int32_t lo,
                       std::int32_t hi);

// A random built-in background picture (301 to 642) or texture (1501 to 1559).
std::int32_t rndWallPaperID();
std::int32_t rndSmallPicID();

}  // namespace ModPublic
