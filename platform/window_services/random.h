#pragma once

#include <cstdint>
#include <random>

namespace platform::ui {

// The one random generator of a program, in place of VB's Rnd. Programs seed
// it from the clock at start; tests fix the seed so draws repeat.
class Random {
 public:
  // A number in [0, 1), as Rnd returns.
  static double next();
  // A whole number in [low, high], both ends included.
  static std::int64_t between(std::int64_t low, std::int64_t high);
  static void seed(std::uint64_t value);
  static void seedFromClock();

 private:
  static std::mt19937_64& engine();
};

}  // namespace platform::ui
