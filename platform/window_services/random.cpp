/*
 * Draws and seeding share one 64-bit Mersenne Twister, so a reseed affects every later draw.
 */
#include "platform/window_services/random.h"

#include <chrono>

namespace platform::ui {

std::mt19937_64& Random::engine() {
  // Built on first use with a fixed seed, so unseeded runs repeat.
  static std::mt19937_64 generator{0x5eedULL};
  return generator;
}

double Random::next() {
  return std::generate_canonical<double, 53>(engine());
}

std::int64_t Random::between(std::int64_t low, std::int64_t high) {
  // The distribution requires low <= high.
  if (high < low) std::swap(low, high);
  std::uniform_int_distribution<std::int64_t> dist(low, high);
  return dist(engine());
}

void Random::seed(std::uint64_t value) {
  engine().seed(value);
}

void Random::seedFromClock() {
  seed(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

}  // namespace platform::ui
