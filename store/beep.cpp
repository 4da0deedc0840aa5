/*
 * Holds one process-wide callback, built on first use, which setBeeper replaces and beep calls
 * when set.
 */
#include "store/beep.h"

#include <utility>

namespace store {
namespace {

std::function<void()>& currentBeeper() {
  static std::function<void()> beeper;
  return beeper;
}

}  // namespace

void setBeeper(std::function<void()> beeper) {
  currentBeeper() = std::move(beeper);
}

void beep() {
  if (currentBeeper()) currentBeeper()();
}

}  // namespace store
