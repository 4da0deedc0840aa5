/*
 * Holds one callback for the whole program, which turnPoint() runs when one is set.
 */
#include "store/turn_points.h"

namespace store {
namespace {

std::function<void()>& hook() {
  static std::function<void()> set;
  return set;
}

}  // namespace

void setTurnPointHook(std::function<void()> turn) {
  hook() = std::move(turn);
}

void turnPoint() {
  if (hook()) hook()();
}

}  // namespace store
