#pragma once

#include <functional>

namespace store {

// The long fills of a window's controls (a class's children into a tree or a
// list, the title and pinyin hits) and the read marks of a subtree stop
// every kRowsPerTurnPoint rows at a turn point, as the long walks of the
// store do between their items while no progress sink is set. The hook set
// here may let window messages run there, leaving the control being filled
// alone. Without a hook a turn point does nothing.
constexpr int kRowsPerTurnPoint = 200;
void setTurnPointHook(std::function<void()> hook);
void turnPoint();

}  // namespace store
