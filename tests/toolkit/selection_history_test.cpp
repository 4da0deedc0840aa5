/*
 * Checks a fixed-size ring of visited ids with their positions, whose slots count from 1. Pushing
 * moves the write index and the current index together, while stepping back moves only the current
 * one and wraps from the oldest entry to the newest. With fewer than two entries there is nothing
 * to step back to.
 */
#include "toolkit/selection_history.h"

#include <gtest/gtest.h>

namespace {

TEST(SelectionHistoryRing, StepsBackThroughTheEntriesAndWrapsToTheNewest) {
  SelectionHistory history(20);
  EXPECT_FALSE(history.stepBack());
  history.push(10, 0);
  EXPECT_FALSE(history.stepBack());
  history.push(20, 0);
  history.push(30, 5);
  EXPECT_EQ(history.stepBack()->id, 20);
  EXPECT_EQ(history.stepBack()->id, 10);
  const auto wrapped = history.stepBack();
  EXPECT_EQ(wrapped->id, 30);
  EXPECT_EQ(wrapped->pos, 5);
  // A new entry after steps back goes after the newest and becomes current.
  EXPECT_EQ(history.stepBack()->id, 20);
  // The current entry is slot 2 here, yet the push goes to slot 4, so slot 3 with id 30 survives
  // and is the next step back.
  history.push(40, 0);
  EXPECT_EQ(history.writeIndex(), 4);
  EXPECT_EQ(history.currentIndex(), 4);
  EXPECT_EQ(history.stepBack()->id, 30);
  history.updatePos(30, 77);
  EXPECT_EQ(history.slot(3).pos, 77);

  history.clear();
  EXPECT_EQ(history.slot(1).id, 0);
  EXPECT_EQ(history.writeIndex(), 0);
  EXPECT_FALSE(history.stepBack());
}

// The entry after the last slot overwrites the oldest, whatever the size.
TEST(SelectionHistoryRing, TheEntryPastTheLastSlotOverwritesTheOldest) {
  for (const int slotCount : {20, 30}) {
    SelectionHistory history(slotCount);
    EXPECT_EQ(history.size(), slotCount);
    // With 20 slots, id 21 lands in slot 1 over id 1. Stepping back from slot 1 then wraps to slot
    // 20, which holds id 20.
    for (qint32 id = 1; id <= slotCount + 1; ++id) history.push(id, 0);
    EXPECT_EQ(history.slot(1).id, slotCount + 1) << slotCount;
    EXPECT_EQ(history.slot(2).id, 2) << slotCount;
    EXPECT_EQ(history.writeIndex(), 1) << slotCount;
    EXPECT_EQ(history.stepBack()->id, slotCount) << slotCount;
    EXPECT_EQ(history.currentIndex(), slotCount) << slotCount;
  }
}

}  // namespace
