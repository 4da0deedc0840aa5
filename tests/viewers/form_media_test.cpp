/*
 * Drives a real FormMedia window and checks its layout, its closing keys, which viewer events it
 * accepts and when it loads a file. The fixture hands over the file name and format before showing
 * the form. The tests then either send Qt key events or raise the CMediaShow events directly with
 * a chosen window id. Closing the form also releases its viewer once events are processed, so a
 * test that closes the form must open a new one to go on.
 */
#include "viewers/form_media.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QStatusBar>
#include <QTest>

#include "platform/widgets/window_id.h"
#include "tests/viewers/viewer_fixture.h"
#include "toolkit/rich_text_box.h"
#include "viewers/c_media_show.h"

namespace {

using viewers::FormMedia;

class FormMediaTest : public viewertest::ViewerTest {
 protected:
  // The form goes first, so that no window outlives what the base fixture set up.
  void TearDown() override {
    form.reset();
    ViewerTest::TearDown();
  }

  // Replaces the form of an earlier call, so a reference from before is dead afterwards. The
  // activation check is an EXPECT because a gtest ASSERT cannot be used in a function that returns
  // a value.
  FormMedia& open(const QString& file = {}, const QString& gs = {}) {
    form = std::make_unique<FormMedia>();
    form->setShowFileName(file);
    form->setShowFileGS(gs);
    form->show();
    QApplication::setActiveWindow(form.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    return *form;
  }

  // The viewer's area: its container.
  QWidget& container() const { return *form->cmedia()->getControl("picture3"); }

  std::unique_ptr<FormMedia> form;
};

TEST_F(FormMediaTest, LoadsMaximisedWithItsViewerAboveTheStatusBar) {
  FormMedia& f = open();
  EXPECT_EQ(f.windowTitle(), "Full Window Browser");
  EXPECT_TRUE(f.windowState() & Qt::WindowMaximized);
  EXPECT_FALSE(f.windowFlags() & Qt::WindowMinMaxButtonsHint);
  ASSERT_NE(f.cmedia(), nullptr);
  EXPECT_EQ(f.cmedia()->ctlNameID(), 11);
  EXPECT_FALSE(f.cmedia()->docEditable());
  EXPECT_EQ(container().objectName(), "Picture311");
  EXPECT_EQ(f.rt1().parentWidget(), &container());

  for (const QSize size : {QSize(640, 480), QSize(900, 700)}) {
    // Leaves the maximised state first, as the sizes below are meant for a normal window.
    f.setWindowState(Qt::WindowNoState);
    f.resize(size);
    QApplication::processEvents();
    // The container stops one pixel short of the right edge and ends where the status bar begins:
    // a form 640 wide gives a container 639 wide.
    EXPECT_EQ(container().geometry(),
              QRect(0, 0, f.width() - 1, f.height() - f.StatusBar1().height()));
    // QRect::bottom() is the last row inside the rectangle, so a bar flush with the window ends at
    // height - 1.
    EXPECT_EQ(f.StatusBar1().geometry().bottom(), f.height() - 1);
    EXPECT_EQ(f.findChild<QWidget*>("Panel1")->width(), f.width());
  }
  // Activation places it again.
  container().setGeometry(5, 5, 10, 10);
  // The form is not resized here, so only losing and regaining activation can put the container
  // back.
  QWidget other;
  other.show();
  QApplication::setActiveWindow(&other);
  QApplication::setActiveWindow(&f);
  QApplication::processEvents();
  EXPECT_EQ(container().geometry(),
            QRect(0, 0, f.width() - 1, f.height() - f.StatusBar1().height()));
}

TEST_F(FormMediaTest, ClosingKeysFromTheWindowAndFromTheTextViewer) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool closes;
  } cases[] = {
      {Qt::Key_Escape, Qt::NoModifier, true}, {Qt::Key_Q, Qt::ShiftModifier, true},
      {Qt::Key_Q, Qt::ControlModifier, true}, {Qt::Key_Q, Qt::AltModifier, true},
      {Qt::Key_Q, Qt::NoModifier, false},     {Qt::Key_A, Qt::ShiftModifier, false},
  };
  for (const bool fromViewer : {false, true}) {
    for (const auto& c : cases) {
      // Every case needs a fresh form, since a closing key leaves the last one hidden and without
      // a viewer.
      FormMedia& f = open();
      QWidget* target = fromViewer ? static_cast<QWidget*>(&f.rt1()) : &f;
      f.cmedia()->setCtlOff(&f.rt1());
      QTest::keyClick(target, c.key, c.modifiers);
      EXPECT_EQ(f.isVisible(), !c.closes) << c.key << " " << c.modifiers << " " << fromViewer;
      QApplication::processEvents();
      // Closing lets the viewer go after the key's handling.
      EXPECT_EQ(f.cmedia() == nullptr, c.closes);
    }
  }
}

TEST_F(FormMediaTest, OnlyItsOwnViewersKeysAndMessagesAreHandled) {
  FormMedia& f = open();
  CMediaShow& cmedia = *f.cmedia();
  const qint32 own = platform::ui::windowId(&f);
  const qint32 other = platform::ui::windowId(&host);

  // Where a viewer is not installed, the load names it in the status bar.
  const QString before = f.StatusBar1().currentMessage();
  bool handled = false;
  cmedia.showMsg.raise(other, "not mine", handled);
  EXPECT_FALSE(handled);
  EXPECT_EQ(f.StatusBar1().currentMessage(), before);
  cmedia.showMsg.raise(own, "mine", handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(f.StatusBar1().currentMessage(), "mine");

  qint16 key = 81;
  qint16 shift = 1;
  handled = false;
  cmedia.keyDown.raise(other, key, shift, handled);
  // The flag goes in by reference and must stay false for a foreign window id, so that the owner
  // can still answer.
  EXPECT_FALSE(handled);
  EXPECT_TRUE(f.isVisible());
  shift = 0;
  cmedia.keyDown.raise(own, key, shift, handled);
  EXPECT_TRUE(handled);  // every key of its own, a plain Q included
  EXPECT_TRUE(f.isVisible());
  key = 27;
  // The plain Q left the flag true; without this reset the next check would pass even if the key
  // were ignored.
  handled = false;
  cmedia.keyDown.raise(own, key, shift, handled);
  EXPECT_TRUE(handled);
  EXPECT_FALSE(f.isVisible());
}

TEST_F(FormMediaTest, ADamagedFileLeavesItsMessageInTheStatusBar) {
  const QString file = writeFile("broken.pdf", "%PDF-1.4 this is not a document");
  FormMedia& f = open(file, "pdf");
  if (!f.cmedia()->getControl("pdf1")) GTEST_SKIP() << "no PDF viewer on this machine";
  EXPECT_TRUE(f.StatusBar1().currentMessage().startsWith("showfile error: "))
      << f.StatusBar1().currentMessage().toStdString();
  EXPECT_TRUE(f.isVisible());
}

// Coming back from another window leaves the file where the user was; a new
// file set meanwhile is shown.
TEST_F(FormMediaTest, ActivationShowsTheFileOnceAndAnotherFileAnew) {
  const QString first = writeFile("first.txt", "0123456789 first");
  FormMedia& f = open(first, "txt");
  ASSERT_EQ(f.rt1().Text(), "0123456789 first");
  // The caret at 7 and the rewritten file are two probes: a reload would bring in the new text and
  // lose the position.
  f.rt1().setSelStart(7);
  writeFile("first.txt", "changed on disk");
  const auto comeBack = [&f] {
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QApplication::processEvents();
    QApplication::setActiveWindow(&f);
    QApplication::processEvents();
  };
  comeBack();
  EXPECT_EQ(f.rt1().Text(), "0123456789 first");
  EXPECT_EQ(f.rt1().SelStart(), 7);

  // Only the name changes; the format "txt" from opening still applies.
  f.setShowFileName(writeFile("second.txt", "second"));
  comeBack();
  EXPECT_EQ(f.rt1().Text(), "second");
}

}  // namespace
