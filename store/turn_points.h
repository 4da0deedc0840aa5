#pragma once

namespace store {

// The long fills of a window's controls (a class's children into a tree or a
// list, the title and pinyin hits) and the read marks of a subtree stop
// every kRowsPerTurnPoint rows at a turn point of their store
// (LibraryFile::turnPoint), as the long walks of the store do between their
// items while no progress sink is set.
constexpr int kRowsPerTurnPoint = 200;

}  // namespace store
