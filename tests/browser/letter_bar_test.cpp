// The letter bar driven alone on a surface of its own.

#include "browser/letter_bar.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

namespace browser {

namespace {

class LetterBarTest : public ::testing::Test {
 protected:
  LetterBarTest() { surface.resize(900, 600); }
  QWidget* bar() const { return surface.findChild<QWidget*>(QStringLiteral("PicPYcodeBar")); }

  QWidget surface;
  QList<int> clicked;
  LetterBar letters{surface, [this](int index) { clicked << index; }};
};

// Every button, the first included, reports its own index; the letters
// stand in a row from 10 pixels in.
TEST_F(LetterBarTest, ADictionaryShowsTheLettersInARowAndEachButtonReportsItsIndex) {
  letters.makeButtons();
  letters.showFor(true);
  ASSERT_FALSE(bar()->isHidden());
  for (int i = 0; i < 27; ++i) {
    QPushButton* button = letters.button(i);
    ASSERT_NE(button, nullptr) << i;
    EXPECT_EQ(button->text(), LetterBar::letterOf(i));
    EXPECT_EQ(button->x(), i == 0 ? 10 : letters.button(i - 1)->geometry().right() + 1);
    QTest::mouseClick(button, Qt::LeftButton);
  }
  EXPECT_EQ(letters.button(27), nullptr);
  EXPECT_EQ(LetterBar::letterOf(25), QStringLiteral("Z"));
  EXPECT_EQ(LetterBar::letterOf(26), QStringLiteral("*"));
  QList<int> all;
  for (int i = 0; i < 27; ++i) all << i;
  EXPECT_EQ(clicked, all);

  // Placed right of `left`, one pixel below `top`; the room it takes.
  EXPECT_EQ(letters.place(200, 50, 900, true), bar()->height() + 1);
  EXPECT_EQ(bar()->geometry(), QRect(200, 51, 700, bar()->height()));
  // A span that cannot be applied leaves the bar where it was.
  letters.place(950, 80, 900, true);
  EXPECT_EQ(bar()->y(), 51);

  letters.showFor(false);
  EXPECT_TRUE(bar()->isHidden());
  EXPECT_EQ(letters.place(200, 50, 900, false), 0);
  EXPECT_EQ(bar()->y(), 51);
}

}  // namespace

}  // namespace browser
