/*
 * Checks how the picture window chooses, steps through and displays pictures outside the shows. A
 * test opens the window on a class and perhaps a book, works it through the combo box, menu, wheel
 * or scroll bars, and compares the list, the position, the book ID, the image and the caption.
 * These are checked separately because they can disagree: the window may show one picture while
 * its position still names another. Answers for password prompts and message boxes are queued
 * before the step that asks for them.
 */
#include "viewers/picture_browser.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include "platform/window_services/random.h"
#include "tests/viewers/picture_browser_fixture.h"
#include "viewers/form_thunmb.h"

namespace {

using viewers::Formtree图像浏览;
using viewertest::isBlue;
using viewertest::PictureBrowserTest;
using viewertest::wheel;

// The list takes in the sub class as well, so c1 from Cats follows the two pictures of Animals
// itself. Positions count from 1, which puts a2 at 2 of 3.
TEST_F(PictureBrowserTest, OpeningOnABookSelectsItsClassAndShowsIt) {
  open(QStringLiteral("Animals"), a2);
  EXPECT_EQ(combo().currentText(), QStringLiteral("Animals"));
  EXPECT_EQ(list(), (std::vector<qint32>{a1, a2, c1}));
  EXPECT_EQ(form().currIndex(), 2);
  EXPECT_EQ(form().currBookID(), a2);
  EXPECT_EQ(view().toolTip(), QStringLiteral("a2"));
  EXPECT_EQ(form().windowTitle(), QStringLiteral("Picture Lib Browser    2/3"));
}

// The book asked for is not in the list, so the window falls back to position 1.
TEST_F(PictureBrowserTest, OpeningOnABookThatIsNoPictureShowsTheFirstPicture) {
  open(QStringLiteral("Animals"), note);
  EXPECT_EQ(form().currBookID(), a1);
  EXPECT_EQ(form().windowTitle(), QStringLiteral("Picture Lib  1/3"));
}

// No entry of the combo box is selected, shown by the index -1, and neither a list nor an image
// exists until a class is chosen.
TEST_F(PictureBrowserTest, TheRootSelectedShowsNothingUntilAClassIsChosen) {
  open(store.BTByID(1), 1);
  EXPECT_EQ(combo().currentIndex(), -1);
  EXPECT_TRUE(list().empty());
  EXPECT_TRUE(view().picture().isNull());
  choose(QStringLiteral("Cats"));
  EXPECT_EQ(form().currBookID(), c1);
}

// Opening on Cats asks for nothing although the root is locked; the single recorded prompt comes
// from the entry for all content. The list then also holds x1, which lies outside Animals.
TEST_F(PictureBrowserTest, TheAllContentEntryListsEveryPictureUnderTheRootsPassword) {
  lock(1, QStringLiteral("rootpw"));
  open(QStringLiteral("Cats"));
  prompter.answer(QStringLiteral("rootpw"));
  choose(QStringLiteral("全部内容"));
  EXPECT_EQ(prompter.prompts(),
            QStringList{QStringLiteral("Please Enter password for <Pictures.ebl>:")});
  EXPECT_EQ(list(), (std::vector<qint32>{a1, a2, c1, x1}));
}

TEST_F(PictureBrowserTest, AClassTitledAllAsksItsOwnPasswordAndTheBarAtOneShowsItsPicture) {
  lock(allClass, QStringLiteral("mine"));
  open(QStringLiteral("Animals"));
  // The bar is at 1 before and after the choice, so Qt reports no change of value. The new picture
  // must appear all the same, and this precondition keeps the test on that case.
  ASSERT_EQ(bar().value(), 1);
  prompter.answer(QStringLiteral("mine"));
  choose(QStringLiteral("all"));
  EXPECT_EQ(prompter.prompts(),
            QStringList{QStringLiteral("Please enter password for Class <all>: ")});
  EXPECT_EQ(form().currBookID(), x1);
  EXPECT_EQ(view().toolTip(), QStringLiteral("x1"));
  EXPECT_EQ(form().windowTitle(), QStringLiteral("Picture Lib  1/1"));
}

TEST_F(PictureBrowserTest, ARefusedPasswordChangesNothing) {
  lock(allClass, QStringLiteral("mine"));
  open(QStringLiteral("Animals"), a2);
  const QImage before = view().picture();
  // Two answers are queued: the wrong password for the prompt, then OK for the message box that
  // reports it.
  prompter.answer(QStringLiteral("wrong")).answer(platform::ui::vbOK);
  choose(QStringLiteral("all"));
  ASSERT_EQ(prompter.boxes.size(), 1u);
  EXPECT_EQ(prompter.boxes[0].prompt, QStringLiteral("Password is not right!"));
  EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("Note"));
  EXPECT_EQ(prompter.boxes[0].style, platform::ui::vbCritical);
  EXPECT_EQ(list(), (std::vector<qint32>{a1, a2, c1}));
  EXPECT_EQ(form().currIndex(), 2);
  // QImage compares pixels here, so this holds for equal contents.
  EXPECT_EQ(view().picture(), before);
}

TEST_F(PictureBrowserTest, ALockedSubClassIsLeftOutAndReported) {
  lock(cats, QStringLiteral("cat"));
  std::vector<QString> messages;
  // Subscribed before the window opens, because the list is built and the message raised during
  // open().
  auto sub = store.showMsg.subscribe(
      [&](qint32, const QString& text, bool&) { messages.push_back(text); });
  open(QStringLiteral("Animals"));
  EXPECT_EQ(list(), (std::vector<qint32>{a1, a2}));
  EXPECT_EQ(messages,
            std::vector<QString>{QStringLiteral("1 pictures under a locked class were left out.")});
}

// The bar's maximum drops to 0 while a1 stays current, and a turn of the wheel on the empty list
// must not move away from it.
TEST_F(PictureBrowserTest, AClassWithoutPicturesLeavesThePictureAndEmptiesTheBar) {
  open(QStringLiteral("Animals"));
  choose(QStringLiteral("Empty"));
  EXPECT_EQ(bar().maximum(), 0);
  EXPECT_EQ(form().currBookID(), a1);
  form().Form_MOUSEWHEEL1();
  EXPECT_EQ(form().currBookID(), a1);
}

// With three pictures the positions go 1, 3, 1, 2: a wrap each way, then a plain step.
TEST_F(PictureBrowserTest, TheWheelWrapsBothWays) {
  open(QStringLiteral("Animals"));
  wheel(form(), 120);  // away from the user on the first: the last
  EXPECT_EQ(form().currBookID(), c1);
  wheel(form(), -120);  // towards the user on the last: the first
  EXPECT_EQ(form().currBookID(), a1);
  wheel(form(), -120);
  EXPECT_EQ(form().currBookID(), a2);
}

// The argument 2 draws a random position. The seed makes the 200 draws repeatable, and each must
// lie within 1 to 3.
TEST_F(PictureBrowserTest, StepPositionRandomStaysWithinTheBar) {
  open(QStringLiteral("Animals"));
  platform::ui::Random::seed(7);
  for (int i = 0; i < 200; ++i) {
    const int p = form().stepPosition(2);
    ASSERT_GE(p, 1);
    ASSERT_LE(p, 3);
  }
  // With one picture in the list, the random draw and the arguments 1 and -1 all come back to 1.
  choose(QStringLiteral("all"));
  for (int i = 0; i < 20; ++i) EXPECT_EQ(form().stepPosition(2), 1);
  EXPECT_EQ(form().stepPosition(1), 1);
  EXPECT_EQ(form().stepPosition(-1), 1);
}

TEST_F(PictureBrowserTest, AWidePictureAtOriginalSizeShowsTheHorizontalBarAlone) {
  open(QStringLiteral("Animals"), a2);
  command("menu_图像保持不变");
  EXPECT_FALSE(form().fitToWindow());
  QWidget& box = *form().findChild<QWidget*>(QStringLiteral("picScrollBox"));
  EXPECT_EQ(view().size(), QSize(2000, 100));
  EXPECT_TRUE(bar("hscScroll").isVisible());
  EXPECT_FALSE(bar("vscScroll").isVisible());
  // The range includes the width of the vertical bar even though that bar is hidden. With a box
  // 600 wide and a bar of 16, the maximum is 2000 - 600 + 16 = 1416 and the view starts in the
  // middle, at x = -708.
  const int maximum = 2000 - box.width() + bar("vscScroll").sizeHint().width();
  EXPECT_EQ(bar("hscScroll").maximum(), maximum);
  EXPECT_EQ(view().x(), -(maximum / 2));
  bar("hscScroll").setValue(40);
  EXPECT_EQ(view().x(), -40);
  command("menu_图像适合窗口");
  EXPECT_FALSE(bar("hscScroll").isVisible());
  EXPECT_EQ(view().size(), box.size());
}

// The widths fit an own size of 1000 and factors that multiply: 1000 x 1.05 = 1050, x 1.05 =
// 1102.5, x 0.95 = 1047.4, each cut to whole pixels. A step out therefore does not undo a step in.
// Fitting to the window drops the factor, so the next step in gives 1050 again.
TEST_F(PictureBrowserTest, ZoomStepsCompoundAndTheFirstAfterFitStartsFromTheOwnSize) {
  open(QStringLiteral("Cats"));
  ASSERT_TRUE(form().fitToWindow());
  command("menu_放大");
  EXPECT_FALSE(form().fitToWindow());
  EXPECT_EQ(view().picture().width(), 1050);
  command("menu_放大");
  EXPECT_EQ(view().picture().width(), 1102);
  command("menu_缩小");
  EXPECT_EQ(view().picture().width(), 1047);
  command("menu_图像适合窗口");
  command("menu_放大");
  EXPECT_EQ(view().picture().width(), 1050);
}

TEST_F(PictureBrowserTest, AutoSizeOffRestoresTheSizeOfTheLoad) {
  open(QStringLiteral("Animals"));
  const QSize normal = form().size();
  command("menu_窗口自动大小显示");
  EXPECT_TRUE(form().isVisible());
  // Going to 2 and back makes the bar report a change twice, so a1 is shown afresh and the window
  // takes its size of 300 x 200.
  bar().setValue(2);
  bar().setValue(1);  // each move shows at the own size and sizes the window
  EXPECT_EQ(form().size(), QSize(300, 200));
  EXPECT_EQ(view().picture().size(), QSize(300, 200));
  command("menu_窗口自动大小显示");
  EXPECT_EQ(form().size(), normal);
}

TEST_F(PictureBrowserTest, AThumbnailChoiceShowsItButClosingSelectsTheListPicture) {
  open(QStringLiteral("Animals"));
  qint32 shownByDoubleClick = 0;
  // showThumbnails() does not return until the thumbnail window closes, so the work on that window
  // is queued first and runs while the call is waiting.
  QTimer::singleShot(0, [&] {
    viewers::FormThunmb* thumbs = form().fmThumb();
    ASSERT_NE(thumbs, nullptr);
    bool handled = false;
    thumbs->showBookID.raise(0, c1, handled);  // another window's: ignored
    EXPECT_FALSE(handled);
    // The images are numbered from 0, so number 2 is the third picture of the list, c1.
    auto* image = thumbs->findChild<QWidget*>(QStringLiteral("Image1(2)"));
    const QPointF at(5, 5);
    // The order in which Qt delivers a real double click. On a release the pressed-buttons
    // argument is empty, since the button is already up.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, image->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                        Qt::NoModifier);
      QApplication::sendEvent(image, &event);
    }
    if (isBlue(view().picture())) shownByDoubleClick = c1;
    // Lets showThumbnails() below return; without it the test would wait for ever.
    thumbs->close();
  });
  form().showThumbnails();
  EXPECT_EQ(shownByDoubleClick, c1);
  EXPECT_EQ(form().fmThumb(), nullptr);
  EXPECT_TRUE(isBlue(view().picture())) << "the choice stays shown";
  // The double click changed only the image. The position stayed at 1, so closing the window
  // reports a1 and not the picture on display.
  EXPECT_EQ(form().currBookID(), a1);
  EXPECT_EQ(form().currIndex(), 1);
  form().close();
  ASSERT_EQ(main.gone.size(), 1u);
  EXPECT_EQ(main.gone[0], std::make_pair(a1, true));
  EXPECT_TRUE(form().picIDs().empty());
}

TEST_F(PictureBrowserTest, ADamagedPictureAfterAGoodOneShowsAnEmptyCanvas) {
  const qint32 bad = addBytes(cats, QStringLiteral("bad"), QByteArray("\xff\xd8junk", 6));
  open(QStringLiteral("Cats"));
  for (const char* mode : {"menu_图像适合窗口", "menu_图像保持不变"}) {
    // Goes back to the good picture in each round, so the damaged one always follows an image that
    // could be left on the canvas.
    bar().setValue(1);
    command(mode);
    ASSERT_EQ(form().currBookID(), c1);
    bar().setValue(2);
    EXPECT_EQ(form().currBookID(), bad);
    const QImage shown = view().picture();
    ASSERT_FALSE(shown.isNull()) << mode;
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(0x30, 0x20, 0x10))
        << mode;
  }
}

TEST_F(PictureBrowserTest, StopClearsTheShowAndHandleMenuRunsByChineseCaption) {
  open(QStringLiteral("Animals"));
  // Only the flag is set and no show loop runs, so nothing takes the stop request back and it can
  // still be read afterwards.
  form().setShowRunning(true);
  form().handleMenu(QStringLiteral("停止幻灯演示"));
  EXPECT_FALSE(form().showRunning());
  EXPECT_TRUE(form().stopRequested());
  form().handleMenu(QStringLiteral("图像原始大小(z)"));
  EXPECT_FALSE(form().fitToWindow());
  form().handleMenu(QStringLiteral("Original Size(z)"));  // not a Chinese caption: nothing
  form().handleMenu(QStringLiteral("图像适合窗口(z)"));
  EXPECT_TRUE(form().fitToWindow());
}

TEST_F(PictureBrowserTest, ThePopUpMenuHoldsItsItemsInOrderWithTheirShortcuts) {
  open();
  QStringList items;
  // Joins caption and shortcut, so an item without a shortcut ends in a bare bar. The comparison
  // covers the whole list: an item added, dropped or moved fails it. toString() gives the portable
  // form by default, so the texts do not depend on the platform.
  for (QAction* action : form().popupMenu().actions())
    items << action->text() + QLatin1Char('|') + action->shortcut().toString();
  EXPECT_EQ(
      items,
      (QStringList{"&Always in front|", "Slide Show(sequence)|Ctrl+S", "Slide Show(random)|Ctrl+D",
                   "Slide Show A Pic Path|Ctrl+P", "Stop Slide Show|Ctrl+T", "Loop Show|", "Zoom|",
                   "Full Screen Show(f)|Ctrl+F", "Full Window Show(a)|Ctrl+A",
                   "Auto Size(x)|Ctrl+X", "Change Window Style(u)|Ctrl+U", "Thumbnail(p)|",
                   "Set as a Desk WallPaper|", "Export to File|", "Quit|"}));
}

}  // namespace
