#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QToolBar>
#include <utility>

#include "foundation/mod_public.h"
#include "platform/document/office_converter.h"
#include "platform/docview/document_control.h"
#include "platform/locations.h"
#include "platform/shell/desktop_opener.h"
#include "tests/browser/steps_fixture.h"
#include "tests/docview/docview_fixture.h"
#include "tests/support/compound_file.h"
#include "tests/support/recording_opener.h"
#include "toolkit/menu_table.h"
#include "toolkit/picture_box.h"

namespace browser {

namespace {

using browsertest::BrowserStepsTest;

// A bare file name: folders are joined straight in front of it, so a folder used that way has to
// end with a separator.
const QString kManual = QStringLiteral("VORNBrowser_UserManual.doc");

// A stand-in for LibreOffice: a document whose content holds "broken"
// fails with LibreOffice's error line for a file it cannot load; any other
// gets the prepared PDF under LibreOffice's output name.
constexpr char kOfficeStandIn[] = R"(
if grep -q broken "$last"; then
  echo "Error: source file could not be loaded" >&2
  exit 1
fi
name=$(basename "$last")
cp "$dir/standin.pdf" "$outdir/${name%.*}.pdf"
)";

// Adds short ways to run a menu entry and to reach the list panes and the viewer's controls. The
// helpers work on the started form, so a test starts the browser before it uses them.
class BrowserPanesTest : public BrowserStepsTest {
 protected:
  // Runs the entry through its QAction, as choosing it in the menu would; a disabled action would
  // do nothing.
  void trigger(const QString& name) { toolkit::actionNamed(*form, name)->trigger(); }
  QWidget* list(int n) const { return child(QStringLiteral("ListView%1").arg(n)); }
  // Gives null when the viewer has no such control, which the tests take as the sign that it is
  // not available here.
  QWidget* viewer(const char* name) const {
    return form->bookView().viewer()->getControl(QString::fromLatin1(name));
  }
  bool officeInstalled() const { return viewer("dso1") != nullptr; }

  // Notes the files to be opened instead of opening them, while a ScopedDesktopOpener in the test
  // points to it.
  testsupport::RecordingOpener opener;
};

TEST_F(BrowserPanesTest, ShowPaneMakesOnePaneVisibleAndNullHidesThemAll) {
  startOnSteps();
  QWidget* frame = child(QStringLiteral("Frame1"));
  // Shown directly and not through showPane(), to get two panes visible at once, a state
  // showPane() would not produce.
  list(2)->show();
  list(3)->show();
  // Already visible: nothing changes, even with others visible too.
  form->bookView().showPane(list(2));
  EXPECT_TRUE(list(3)->isVisible());
  form->bookView().showPane(list(1));
  EXPECT_TRUE(list(1)->isVisible());
  for (QWidget* other : {list(2), list(3), frame}) EXPECT_FALSE(other->isVisible());
  click(p1);
  // Noted and not assumed, since the point is that hiding the panes leaves their container in
  // whatever state it had.
  const bool containerShown = form->Picture3()->isVisible();
  list(1)->show();
  frame->show();
  form->bookView().showPane(nullptr);
  for (QWidget* pane : {list(1), list(2), list(3), frame}) EXPECT_FALSE(pane->isVisible());
  EXPECT_EQ(form->Picture3()->isVisible(), containerShown);
}

TEST_F(BrowserPanesTest, TheListCommandsStopTheViewerAndShowTheListsAsTheyWere) {
  startOnSteps();
  click(c1);
  click(p1);
  // Without a picture on show, the later check that the command stopped the viewer would prove
  // nothing.
  ASSERT_TRUE(pictureShown());
  trigger(QStringLiteral("Show Search Doc ListView"));
  EXPECT_TRUE(list(2)->isVisible());
  EXPECT_FALSE(list(1)->isVisible());
  EXPECT_FALSE(pictureShown());
  trigger(QStringLiteral("Show Book Doc ListView"));
  EXPECT_TRUE(list(1)->isVisible());
  EXPECT_FALSE(list(2)->isVisible());
  // C1 holds p1, p2 and t1, so three rows mean that the list came back with its content.
  EXPECT_EQ(bookList()->count(), 3) << "the class listed last";
  EXPECT_EQ(toolkit::actionNamed(*form, QStringLiteral("Show Book Doc ListView"))->shortcut(),
            QKeySequence(QStringLiteral("Ctrl+Ins")));
  EXPECT_EQ(toolkit::actionNamed(*form, QStringLiteral("Show Search Doc ListView"))->shortcut(),
            QKeySequence(QStringLiteral("Shift+Ins")));
}

TEST_F(BrowserPanesTest, ViewerFramesShowAloneOrSayTheyAreNotAvailable) {
  startOnSteps();
  click(c1);
  trigger(QStringLiteral("Show Flash Frame"));
  // The name in the message is the control's own, not the caption of the menu entry.
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("flash1 Is Not Available."));
  EXPECT_TRUE(form->Picture3()->isVisible());
  // Control name and menu entry. Which of these controls exist depends on the machine, so the loop
  // accepts a shown control or the message, but not silence.
  const std::pair<const char*, const char*> entries[] = {
      {"rt1", "Show Text Frame"},
      {"web1", "Show WebBrowser Frame"},
      {"pdf1", "Show PDF Frame"},
      {"wmp1", "Show WMPlayer Frame"},
  };
  for (const auto& [name, entry] : entries) {
    SCOPED_TRACE(name);
    // Emptied so that the message of the previous entry cannot pass for this one's.
    form->showmsg(QString(), 0);
    trigger(QString::fromLatin1(entry));
    if (QWidget* control = viewer(name)) {
      EXPECT_TRUE(control->isVisible());
      EXPECT_EQ(form->bookView().viewer()->currentControl(), control);
      EXPECT_FALSE(pictureShown());
    } else {
      EXPECT_EQ(form->statusRow().panelText(1),
                QString::fromLatin1(name) + QStringLiteral(" Is Not Available."));
    }
  }
  EXPECT_TRUE(list(1)->isVisible()) << "the list panes are left as they are";
}

TEST_F(BrowserPanesTest, TheDocFrameWithoutOfficeIsNotAvailable) {
  // Has to be in force before the start, when the viewer gets its controls, and lasts to the end
  // of the test.
  const platform::docview::ScopedUnavailable noOffice(platform::docview::ControlKind::OfficeFrame);
  startOnSteps();
  ASSERT_FALSE(officeInstalled());
  trigger(QStringLiteral("Show DOC Frame"));
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("Office Control Is Not Available."));
}

TEST_F(BrowserPanesTest, TheDocFrameWithOfficeComesToTheFront) {
  startOnSteps();
  if (!officeInstalled()) GTEST_SKIP() << "LibreOffice is not installed";
  trigger(QStringLiteral("Show DOC Frame"));
  EXPECT_TRUE(viewer("dso1")->isVisible());
  // The control's geometry is in its parent's coordinates, so this holds it inside the area of
  // Picture3.
  EXPECT_TRUE(form->Picture3()->rect().contains(viewer("dso1")->geometry()));
}

TEST_F(BrowserPanesTest, TogglingTheToolBarTwiceGivesBackAllThree) {
  startOnSteps();
  auto* bar = child<QToolBar>(QStringLiteral("Toolbar1"));
  QAction* entry = toolkit::actionNamed(*form, QStringLiteral("menu_隐藏工具条"));
  // The start state is read and not assumed, so the test holds whether the tool bar begins shown
  // or hidden.
  const bool shown = bar->isVisible();
  const QString caption = entry->text();
  const auto setting = ModPublic::toolbarShow;
  trigger(QStringLiteral("menu_隐藏工具条"));
  EXPECT_EQ(bar->isVisible(), !shown);
  // The caption names what the next click will do, so it is the opposite of the state just
  // reached.
  EXPECT_EQ(entry->text(),
            shown ? QStringLiteral("&Show ToolBar") : QStringLiteral("&Hide ToolBar"));
  EXPECT_EQ(ModPublic::toolbarShow, shown ? 0 : 1);
  trigger(QStringLiteral("menu_隐藏工具条"));
  EXPECT_EQ(bar->isVisible(), shown);
  EXPECT_EQ(entry->text(), caption);
  EXPECT_EQ(ModPublic::toolbarShow, setting);
}

// The panes reach the status bar whether the tool bar shows or not: hidden,
// its band goes to the panes below the button bar.
TEST_F(BrowserPanesTest, TheToolBarsSpaceGoesToThePanes) {
  startOnSteps();
  form->show();
  QWidget* surface = form->centralWidget();
  auto* tree = child<QWidget>(QStringLiteral("Pictvw1"));
  // Two toggles pass through both states, whichever comes first, and leave the setting as it was.
  for (int toggle = 0; toggle < 2; ++toggle) {
    trigger(QStringLiteral("menu_隐藏工具条"));
    SCOPED_TRACE(ModPublic::toolbarShow);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. The surface begins
    // right below the menu widget, moved down by the tool bar's height while that is shown.
    EXPECT_EQ(surface->y(),
              form->menuWidget()->geometry().bottom() + 1 +
                  (ModPublic::toolbarShow ? child<QToolBar>("Toolbar1")->height() : 0));
    // The tree ends level with the surface in both states, so the space gained or lost goes to the
    // panes and not into a gap.
    EXPECT_EQ(tree->geometry().bottom() + 1, surface->height());
  }
}

// The manual the build puts beside the program: the committed Word 97-2003
// document, a compound file with its "WordDocument" stream.
TEST_F(BrowserPanesTest, TheBuildPutsTheManualBesideTheProgramAsAWordDocument) {
  const QByteArray built = readFile(QStringLiteral(VORN_BROWSER_FOLDER) + kManual);
  EXPECT_EQ(built, readFile(QStringLiteral(VORN_OFFICE_SOURCES_DIR) + kManual));
  // Two empty reads would also be equal; the signature rules that out.
  EXPECT_TRUE(built.startsWith(testsupport::kCompoundFileSignature));
  EXPECT_TRUE(testsupport::compoundFileNames(built).contains(QStringLiteral("WordDocument")));
}

// Missing, the manual is reported and the viewer keeps its book; beside the
// executable and in the install's share folder it is found: with Office it
// shows in the Office viewer, without Office the desktop's program gets the
// file. One
// test, so that no other test looks for a missing manual while a copy lies
// beside the program.
TEST_F(BrowserPanesTest, TheManualIsReportedMissingOrFoundBesideTheProgramOrInAnInstall) {
  // A manual already in place would make the first half impossible, and the cleanup below would
  // delete a file this test did not put there.
  if (!platform::locations::findShippedFile(kManual).isEmpty()) {
    GTEST_SKIP() << "a manual lies where the program looks";
  }
  startOnSteps();
  click(c1);
  click(p1);
  // Kept as a pointer, to show that a missing manual leaves the very same control in charge.
  QWidget* shown = form->bookView().viewer()->currentControl();
  trigger(QStringLiteral("menu_usermanual"));
  EXPECT_EQ(form->statusRow().panelText(1),
            QStringLiteral("VORNBrowser_UserManual.doc not found."));
  EXPECT_EQ(form->bookView().viewer()->currentControl(), shown);
  EXPECT_TRUE(pictureShown());
  form->showmsg(QString(), 0);
  // The tool bar's help button has to end in the same message; the panel was emptied first, so the
  // text is new.
  form->Toolbar1_ButtonClick(QStringLiteral("help"));
  EXPECT_EQ(form->statusRow().panelText(1),
            QStringLiteral("VORNBrowser_UserManual.doc not found."));

  platform::shell::ScopedDesktopOpener scoped(opener);
  // On Linux this link leads to the running program, and canonicalPath() gives the folder of the
  // real file behind it.
  const QString beside =
      QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QLatin1Char('/') + kManual;
  const QString installed = platform::locations::installShareFolder() + kManual;
  const QByteArray real = readFile(QStringLiteral(VORN_OFFICE_SOURCES_DIR) + kManual);
  // The guard removes the first copy before the second is made, so the second round can only
  // succeed through the install folder.
  for (const QString& file : {beside, installed}) {
    SCOPED_TRACE(file.toStdString());
    // Asked before mkpath(), so that the cleanup takes away a folder made here and leaves one that
    // was there before. rmpath() also removes parents that have become empty.
    const bool madeFolder = !QDir(QFileInfo(file).path()).exists();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    // Set up before the copy, because an ASSERT that fails returns from the test at once and the
    // file must still go.
    const auto cleanUp = qScopeGuard([&] {
      QFile::remove(file);
      if (madeFolder) QDir().rmpath(QFileInfo(file).path());
    });
    ASSERT_TRUE(QFile::copy(QStringLiteral(VORN_OFFICE_SOURCES_DIR) + kManual, file));
    EXPECT_EQ(platform::locations::findShippedFile(kManual), file);
    opener.opened.clear();
    form->showmsg(QString(), 0);
    trigger(QStringLiteral("menu_usermanual"));
    // The manual goes to one place or the other: with Office the panel stays empty, without it the
    // desktop gets exactly this file.
    if (officeInstalled()) {
      EXPECT_TRUE(viewer("dso1")->isVisible());
      EXPECT_EQ(form->statusRow().panelText(1), QString());
    } else {
      ASSERT_EQ(opener.opened.size(), 1);
      EXPECT_EQ(opener.opened.front().toLocalFile(), file);
    }
  }
}

// What the Office viewer says of a manual it cannot show reaches panel 1: a
// damaged manual's failed conversion, a converter gone since the start and,
// with no converter at the start, the viewer's missing text, while the
// desktop's program gets the file. A good manual shows with the panel
// empty.
TEST_F(BrowserPanesTest, AManualTheOfficeViewerCannotShowGivesItsMessageInPanel1) {
  if (!platform::locations::findShippedFile(kManual).isEmpty()) {
    GTEST_SKIP() << "a manual lies where the program looks";
  }
  const QByteArray searchPath = qgetenv("PATH");
  const QString beside =
      QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QLatin1Char('/') + kManual;
  // Restores the PATH and removes the manual however the test ends, as both would reach beyond
  // this test.
  const auto cleanUp = qScopeGuard([&] {
    qputenv("PATH", searchPath);
    QFile::remove(beside);
  });
  // Replaces the copy from the step before. The file is closed when the lambda ends, so its bytes
  // are written before the manual is asked for.
  const auto placeManual = [&](const QByteArray& bytes) {
    QFile::remove(beside);
    QFile file(beside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  };
  // Empties the panel first, so an empty result means this run reported nothing and a text is its
  // own message.
  const auto showManual = [&] {
    form->showmsg(QString(), 0);
    trigger(QStringLiteral("menu_usermanual"));
    return form->statusRow().panelText(1);
  };
  const QByteArray real = readFile(QStringLiteral(VORN_OFFICE_SOURCES_DIR) + kManual);
  docviewtest::writePdf(path(QStringLiteral("standin.pdf")), 1);
  // The converter has to be on the PATH before the start, or no Office control would be made and
  // the assertion after it would fail.
  putOfficeStandIn(kOfficeStandIn, searchPath);
  startOnSteps();
  ASSERT_TRUE(officeInstalled());
  platform::shell::ScopedDesktopOpener scoped(opener);

  placeManual(real);
  EXPECT_EQ(showManual(), QString());
  EXPECT_TRUE(viewer("dso1")->isVisible());
  // Cut short, as a broken download leaves it; the stand-in fails on it as
  // LibreOffice does on a file it cannot load.
  placeManual(real.left(4096) + "broken");
  // The script finds "broken", writes its line to the error output and exits with 1; that line
  // comes back at the end of the message.
  EXPECT_EQ(showManual(), QStringLiteral("showfile error: LibreOffice could not convert "
                                         "VORNBrowser_UserManual.doc: Error: source file could "
                                         "not be loaded"));
  qputenv("PATH", searchPath);
  if (platform::document::officeConverter().isEmpty()) {
    // A content not converted before, so no earlier conversion answers.
    placeManual(real + '\0');
    EXPECT_EQ(showManual(), QStringLiteral("showfile error: LibreOffice could not convert "
                                           "VORNBrowser_UserManual.doc: it is not installed"));
  }
  // As long as the Office control exists, a failed conversion is reported in the panel and nothing
  // is handed to the desktop.
  EXPECT_TRUE(opener.opened.empty());

  // The control made at the first start would still be there, so the browser is closed and started
  // again with Office blocked.
  closeForm();
  const platform::docview::ScopedUnavailable noOffice(platform::docview::ControlKind::OfficeFrame);
  startOn({path(QStringLiteral("Steps.ebl"))});
  placeManual(real);
  EXPECT_EQ(showManual(), QStringLiteral("Office viewer not found! You need install LibreOffice "
                                         "(libreoffice-writer-nogui, libreoffice-calc-nogui, "
                                         "libreoffice-impress-nogui) to browse docs with office "
                                         "type."));
  // One entry for the whole test: the earlier failures added none, and this run without Office
  // added the manual.
  ASSERT_EQ(opener.opened.size(), 1);
  EXPECT_EQ(opener.opened.front().toLocalFile(), beside);
}

// The outline lists the class and the documents below it, and the file is written to the temporary
// folder before the desktop gets it.
TEST_F(BrowserPanesTest, TheClassOutlineGoesToATextFileHandedToTheDesktop) {
  startOnSteps();
  platform::shell::ScopedDesktopOpener scoped(opener);
  click(c1);
  trigger(QStringLiteral("menu_列表选定类型tvw1"));
  ASSERT_EQ(opener.opened.size(), 1);
  const QString file = opener.opened.front().toLocalFile();
  EXPECT_TRUE(file.endsWith(QStringLiteral(".txt")));
  EXPECT_TRUE(file.startsWith(platform::locations::tempFolder()));
  const QString pad(8, QLatin1Char(' '));
  // Lines end in CR LF and documents are indented by eight blanks below their class. Only the
  // beginning is compared, so more text may follow.
  EXPECT_TRUE(QString::fromUtf8(readFile(file))
                  .startsWith(QStringLiteral("C1\r\n") + pad + QStringLiteral("p1\r\n") + pad +
                              QStringLiteral("p2\r\n") + pad + QStringLiteral("t1\r\n")));
}

TEST_F(BrowserPanesTest, TitleDoubleClickSelectsAllAndAMoveOverTheTextRestoresTheArrow) {
  startOnSteps();
  click(c1);
  auto* title = child<QLineEdit>(QStringLiteral("Text1"));
  ASSERT_EQ(title->text(), QStringLiteral("C1"));
  // Two words are needed: a plain QLineEdit selects just the word under the pointer on a double
  // click, so a full selection must come from the browser.
  title->setText(QStringLiteral("two words"));
  // Five pixels from the left edge, halfway down, which puts the pointer at the beginning of the
  // text.
  const QPoint inTitle(5, title->height() / 2);
  // The release the mouse gives after a double click, which QTest leaves out.
  QTest::mouseDClick(title, Qt::LeftButton, {}, inTitle);
  QTest::mouseRelease(title, Qt::LeftButton, {}, inTitle);
  EXPECT_EQ(title->selectionStart(), 0);
  EXPECT_EQ(title->selectedText(), QStringLiteral("two words"));

  click(t1);
  // Set to another shape first, so that the arrow found at the end must come from the move.
  form->setCursor(Qt::WaitCursor);
  QMouseEvent move(QEvent::MouseMove, QPointF(12, 12),
                   text()->viewport()->mapToGlobal(QPointF(12, 12)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  // The viewport is the widget that gets a text view's mouse events. sendEvent() delivers at once
  // and without regard to mouse tracking, so the cursor can be read on the next line.
  QApplication::sendEvent(text()->viewport(), &move);
  EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace

}  // namespace browser
