#include <gtest/gtest.h>

#include "platform/docview/office_frame.h"
#include "viewers/word_position.h"

namespace {

// Office documents are shown as PDF: there is no Word selection to go to or
// read, whatever the frame shows.
TEST(WordPositionTest, NothingToSetAndPositionZero) {
  platform::docview::OfficeFrame frame;
  Modtree3::gotoWordPos(frame, 120);
  EXPECT_EQ(Modtree3::getWordPos(frame), 0);
}

}  // namespace
