#include "toolkit/back_picture_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStringList>

#include "foundation/mod_public.h"
#include "toolkit/modsysapi.h"
#include "toolkit/picture_box.h"

namespace {

using Cells = toolkit::BackPictureGrid::Cells;

// A page of its own: the targets list, the page buttons, the use box (its
// bottom at 24, so the thumbnails start at 26) and the id box over a page
// box of `area` pixels.
class BackPicturePageTest : public ::testing::Test {
 protected:
  void SetUp() override { ModPublic::initPublicVars(); }
  void TearDown() override {
    page.reset();
    ModPublic::initPublicVars();
  }

  void make(QSize area, const toolkit::BackPictureGrid& grid) {
    box.setFrameShape(QFrame::NoFrame);
    box.resize(area);
    use.setGeometry(8, 4, 300, 20);
    page = std::make_unique<toolkit::BackPicturePage>(
        toolkit::BackPictureControls{targets, previous, next, use, id, box}, grid,
        [this](int clicked) { clicks << clicked; },
        [this](const QString& failure) { failures << failure; });
    page->fillTargets();
  }
  void choose(int position) {
    targets.setCurrentIndex(position);
    page->showChosenTarget();
  }
  QLabel& thumb(int n) { return *box.findChild<QLabel*>(QStringLiteral("Pics(%1)").arg(n)); }
  QStringList shownIds() {
    QStringList ids;
    for (auto* pic : box.findChildren<QLabel*>()) {
      if (pic->objectName().startsWith(u"Pics(") && !pic->isHidden()) {
        ids << pic->property(Modsysapi::kTagProperty).toString();
      }
    }
    return ids;
  }
  QFrame& frame() { return *box.findChild<QFrame*>(QStringLiteral("Shape1")); }

  static toolkit::BackPictureGrid grid(int perPage, Cells cells) {
    return {QSize(54, 57), perPage, cells, toolkit::BackPictureGrid::Look::Plain,
            QStringLiteral("Use %1!")};
  }

  QWidget host;
  QComboBox targets{&host};
  QPushButton previous{&host};
  QPushButton next{&host};
  toolkit::PictureBox box{&host};
  QCheckBox use{&box};
  QLineEdit id{&box};
  std::unique_ptr<toolkit::BackPicturePage> page;
  QList<int> clicks;
  QStringList failures;
};

// 5.6 columns and 2.6 rows fit: a rounding grid takes 6 by 3 cells, the
// other 5 by 2; either way no more than a page holds.
TEST_F(BackPicturePageTest, CellsRoundedOrWholeAndCappedByThePage) {
  struct Case {
    Cells cells;
    int perPage;
    int shown;
    QPoint sixth;
  };
  for (const Case& c : {Case{Cells::Rounded, 60, 18, QPoint(2 + 5 * 54, 26)},
                        Case{Cells::Whole, 60, 10, QPoint(2, 26 + 57)},
                        Case{Cells::Rounded, 7, 7, QPoint(2 + 5 * 54, 26)}}) {
    SCOPED_TRACE(c.shown);
    page.reset();
    qDeleteAll(box.findChildren<QFrame*>(Qt::FindDirectChildrenOnly));
    make(QSize(4 + 54 * 56 / 10, 28 + 57 * 26 / 10), grid(c.perPage, c.cells));
    choose(0);
    EXPECT_EQ(shownIds().size(), c.shown);
    EXPECT_EQ(thumb(5).geometry(), QRect(c.sixth, QSize(52, 55)));
    EXPECT_EQ(thumb(5).toolTip(), QStringLiteral("306"));
  }
  EXPECT_TRUE(failures.isEmpty());
}

// A target shows its use flag and id on page 1; its picture is framed on
// the page that holds it; a pick moves the frame and fills in the id.
TEST_F(BackPicturePageTest, TheChosenPictureIsFramedOnItsPageAndAPickMovesTheFrame) {
  ModPublic::backPicTargets[2] = {ModPublic::backPicTargets[2].name, 1, 307};
  make(QSize(400, 300), grid(4, Cells::Rounded));
  choose(1);
  EXPECT_EQ(page->chosenTarget(), 2);
  EXPECT_EQ(use.text(), QStringLiteral("Use ") + ModPublic::backPicTargets[2].name + u'!');
  EXPECT_TRUE(use.isChecked());
  EXPECT_EQ(id.text(), QStringLiteral("307"));
  EXPECT_EQ(shownIds(), (QStringList{"301", "302", "303", "304"}));
  EXPECT_TRUE(frame().isHidden());
  EXPECT_FALSE(previous.isEnabled());

  page->nextPage();
  EXPECT_EQ(page->page(), 2);
  EXPECT_TRUE(previous.isEnabled());
  ASSERT_FALSE(frame().isHidden());
  EXPECT_EQ(frame().geometry(), QRect(thumb(2).pos() + QPoint(5, 5), QSize(44, 47)));

  EXPECT_EQ(page->pickThumb(0), QStringLiteral("305"));
  EXPECT_EQ(id.text(), QStringLiteral("305"));
  EXPECT_EQ(frame().pos(), thumb(0).pos() + QPoint(5, 5));
  EXPECT_EQ(page->pickThumb(9), QString());

  page->previousPage();
  page->previousPage();
  EXPECT_EQ(page->page(), 1);
  EXPECT_FALSE(previous.isEnabled());
  EXPECT_TRUE(next.isEnabled());
  EXPECT_TRUE(frame().isHidden());

  use.setChecked(false);
  page->storeUse();
  EXPECT_EQ(ModPublic::backPicTargets[2].use, 0);
}

// The last page shows the pictures up to 642 and hides the other places;
// next there only disables itself. What is typed as an id counts as its
// leading number, or 0.
TEST_F(BackPicturePageTest, TheLastPageAndTypedIds) {
  make(QSize(700, 700), grid(100, Cells::Whole));
  choose(0);
  for (int turn = 0; turn < 3; ++turn) page->nextPage();
  EXPECT_EQ(page->page(), 4);
  QStringList lastPage;
  for (int picture = 601; picture <= 642; ++picture) lastPage << QString::number(picture);
  EXPECT_EQ(shownIds(), lastPage);
  EXPECT_TRUE(next.isEnabled());
  page->nextPage();
  EXPECT_EQ(page->page(), 4);
  EXPECT_FALSE(next.isEnabled());

  for (const auto& [typed, value] : {std::pair{"640", 640}, std::pair{"12.5abc", 12},
                                     std::pair{"abc", 0}, std::pair{"99999999999", 0}}) {
    id.setText(QString::fromLatin1(typed));
    EXPECT_EQ(page->typedPictureId(), value) << typed;
  }
}

// A click on a thumbnail is reported with its index.
TEST_F(BackPicturePageTest, AClickOnAThumbnailIsReported) {
  make(QSize(400, 300), grid(4, Cells::Rounded));
  choose(0);
  host.show();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&thumb(1), &press);
  QCoreApplication::sendEvent(&thumb(1), &release);
  EXPECT_EQ(clicks, QList<int>{1});
}

}  // namespace
