/*
 * Drives the picture commands of the browser's main window as a user or another program would
 * reach them: by menu handlers, mouse events and drops. A test writes a library, opens it through
 * startShown and picks a node; it then runs a command and reads the outcome from the status row,
 * the picture control or the recorded prompts. What would reach the real desktop goes to
 * recorders, installed for the length of a test by scoped objects. Prompter answers are queued
 * before the command that asks for them. The border flag and a running drag live outside the
 * window, so the fixture resets them around each test.
 */
#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include "browser/modinib.h"
#include "foundation/mod_ini.h"
#include "platform/locations.h"
#include "platform/shell/desktop_opener.h"
#include "platform/shell/desktop_wallpaper.h"
#include "platform/window_services/drag_formats.h"
#include "platform/window_services/prompter.h"
#include "tests/browser/library_fixture.h"
#include "tests/support/recording_opener.h"
#include "tests/support/recording_wallpaper.h"
#include "tests/support/scoped_env.h"
#include "toolkit/control_drag.h"
#include "toolkit/menu_table.h"
#include "toolkit/picture_box.h"
#include "viewers/c_media_show.h"
#include "viewers/picture_browser.h"

namespace browser {

namespace {

using browsertest::BrowserLibraryTest;
using browsertest::kClassA;
using browsertest::kPicture;
using browsertest::kRoot;
using browsertest::kUtf8Book;

// The browser shown on a library: Books.ebl, whose picture P is 64 x 48,
// unless a test writes its own.
class PictureCommandsTest : public BrowserLibraryTest {
 protected:
  void SetUp() override {
    BrowserLibraryTest::SetUp();
    // The flag is a static that outlives the fixture. The toggle test expects the caption that
    // offers to show the border, so a value left on by an earlier test must not leak in.
    Modini::showPicBorder = false;
  }
  void TearDown() override {
    // The drag is kept by toolkit::drag and refers to a control of the window. A test that stops
    // between press and release would leave it running, so it is cancelled before the base class
    // tears down.
    toolkit::drag::cancelDrag();
    BrowserLibraryTest::TearDown();
  }
  // Waits until the window is exposed and the pending messages have run, because the mouse tests
  // need real geometry and a mapped window. A failed ASSERT returns from this helper alone; the
  // calling test still goes on.
  void startShown(const QString& library) {
    startOn({library});
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    platform::ui::pumpMessages();
  }
  // Looks the control up afresh in the current viewer on each call, so tests call it again after a
  // new picture is shown. The result is null when the control found is not a PictureBox.
  toolkit::PictureBox* picture() const {
    return dynamic_cast<toolkit::PictureBox*>(
        form->bookView().viewer()->getControl(QStringLiteral("picture1")));
  }
  QString caption(const char* name) const {
    return toolkit::actionNamed(*form, QString::fromUtf8(name))->text();
  }
  void select(qint32 id) { tree()->setSelectedNode(node(id)); }
  // The drop of another program: the picture is entered, then dropped on.
  Qt::DropAction dropOnPicture(QMimeData& data) {
    // Both actions are offered so that the result tells which one the picture chose; the tests
    // expect a copy, which leaves the source program's data alone.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(QPoint(5, 5), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(picture(), &enter);
    // A refused enter ends the drag here, since a drop is not delivered to a target that did not
    // accept the enter. IgnoreAction thus stands for a refusal at either step.
    if (!enter.isAccepted()) return Qt::IgnoreAction;
    QDropEvent drop(QPointF(5, 5), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(picture(), &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
  }
  // The texts pile up over a whole test in the order shown, so the second message of a test is at
  // index 1 and an unchanged count means that no new box appeared.
  QStringList boxTexts() const {
    QStringList texts;
    for (const auto& box : prompter.boxes()) texts << box.prompt;
    return texts;
  }
  // Compared before and after the drops to show that none of them added a book to the library.
  qint32 booksUnderRoot() const { return form->cbooks()->countPid(kRoot, true, true); }
};

// The toggle is run once through its menu action and once through the handler, so both the wiring
// and the handler are covered. The view must be wider than 64 pixels for the last size check, as
// fitting then enlarges the picture.
TEST_F(PictureCommandsTest, TheFitToggleShowsThePictureAgainAndTwiceReturnsToFitted) {
  startShown(makeLibrary());
  click(kPicture);
  ASSERT_TRUE(picture()->isVisible());
  // The caption names what the next click will do, not the present state: while the picture is
  // fitted it offers the original size.
  EXPECT_EQ(caption("menu_图像扩展"), QStringLiteral("&Original Size"));
  toolkit::actionNamed(*form, QStringLiteral("menu_图像扩展"))->trigger();
  EXPECT_FALSE(form->bookView().pictureFitMode());
  EXPECT_EQ(caption("menu_图像扩展"), QStringLiteral("Fit to &Window"));
  EXPECT_EQ(picture()->size(), QSize(64, 48)) << "at its own size";
  form->menu_图像扩展_Click();
  EXPECT_TRUE(form->bookView().pictureFitMode());
  EXPECT_EQ(caption("menu_图像扩展"), QStringLiteral("&Original Size"));
  EXPECT_GT(picture()->width(), 64) << "fitted to the viewer again";

  EXPECT_EQ(caption("menu_图片加边框"), QStringLiteral("Show Pic &Border"));
  form->menu_图片加边框_Click();
  EXPECT_TRUE(Modini::showPicBorder);
  EXPECT_EQ(caption("menu_图片加边框"), QStringLiteral("Hide Pic &Border"));
  form->menu_图片加边框_Click();
  EXPECT_FALSE(Modini::showPicBorder);
  EXPECT_EQ(caption("menu_图片加边框"), QStringLiteral("Show Pic &Border"));
}

// The wallpaper file outlives the temporary folder and holds the picture
// at its own size as PNG, whatever the viewer's mode.
TEST_F(PictureCommandsTest, TheWallpaperIsAPngOfThePicturesOwnSize) {
  // The wallpaper files go to the user's data folder.
  const testsupport::ScopedEnv dataHome("XDG_DATA_HOME", path(QStringLiteral("data")).toUtf8());
  startShown(makeLibrary());
  testsupport::RecordingWallpaper desktop;
  const platform::shell::ScopedWallpaperSetter scoped(desktop);
  // A class and a text book are refused with the same words, and the check after the loop shows
  // that the desktop was not asked for either of them.
  for (const qint32 id : {kClassA, kUtf8Book}) {
    click(kClassA);
    select(id);
    form->menu_设为桌面墙纸_Click();
    EXPECT_EQ(form->statusRow().panelText(1),
              QStringLiteral("It can not be set as a desk wallpaper because "
                             "of selected book is not a picture."));
  }
  EXPECT_TRUE(desktop.files.empty());
  click(kPicture);
  form->menu_设为桌面墙纸_Click();
  // Switches from fitted to own size between the two wallpapers. Both files must still measure 64
  // x 48, so neither may be taken from the picture as it is scaled on the screen.
  form->menu_图像扩展_Click();
  form->menu_设为桌面墙纸_Click();
  ASSERT_EQ(desktop.files.size(), 2u);
  // Emptied before the files are read back, so a wallpaper kept in the temporary folder would be
  // missing in the loop below.
  platform::locations::clearTempFolder();
  for (const QString& file : desktop.files) {
    // The PNG signature starts with the byte 0x89 and the letters PNG. The hex escape ends before
    // the P, which is no hex digit.
    EXPECT_TRUE(readFile(file).startsWith("\x89PNG")) << file.toStdString();
    EXPECT_EQ(QImage(file).size(), QSize(64, 48));
  }
  EXPECT_FALSE(child(QStringLiteral("Pictmp"))->isVisible());
  // From here the recorder turns the request down, and its reason must reach the status row behind
  // the command's own prefix.
  desktop.refuse = true;
  form->menu_设为桌面墙纸_Click();
  EXPECT_EQ(form->statusRow().panelText(1),
            QStringLiteral("Set desk wallpapter error: No desktop here."));
}

TEST_F(PictureCommandsTest, ExportSavesTheStoredBytesOrSaysWhyNot) {
  startShown(makeLibrary());
  click(kClassA);
  form->menu_exportPictoFile_Click();
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("Current selection is not a picture."));

  click(kPicture);
  // Puts a known text in the status row, so that a cancelled export which wrote anything there,
  // even an empty text, would show. The null string queued below is the cancel.
  form->showmsg(QStringLiteral("before"), 0);
  form->libraryOpener().setWorkPath(dir());
  prompter.answer(QString());
  form->menu_exportPictoFile_Click();
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("before")) << "a cancel says nothing";
  EXPECT_EQ(prompter.lastFilter(), QStringLiteral("*.png"));
  EXPECT_EQ(prompter.lastInitialPath(), dir());

  // An existing file is replaced whole once the user agrees.
  const QString target = writeFile(QStringLiteral("out.png"), QByteArray(100000, 'x'));
  // The first answer names the file and the second agrees to overwrite it. The old file's 100,000
  // bytes are far more than the small picture needs, so writing over it without cutting it short
  // would leave a tail of x behind.
  prompter.answer(target).answer(platform::ui::vbYes);
  form->menu_exportPictoFile_Click();
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("P exported to ") + target);
  EXPECT_EQ(readFile(target), browsertest::pngBytes(64, 48));

  // A folder that cannot be written: a plain file stands in its place.
  const QString blocked = writeFile(QStringLiteral("plain"), "not a folder") + "/out.png";
  // A path that runs through a plain file cannot be created whatever rights the process has, so
  // this failure also occurs for an administrator, where a permission bit might not stop the
  // write.
  prompter.answer(blocked);
  form->menu_exportPictoFile_Click();
  EXPECT_EQ(form->statusRow().panelText(1), QStringLiteral("P exporting failure."));
  EXPECT_EQ(readFile(path(QStringLiteral("plain"))), QByteArray("not a folder"));
  // An answer left over would mean that a command asked fewer questions than expected.
  EXPECT_TRUE(prompter.done());
}

// A title with a path in it names one file inside the private temporary
// folder, and the desktop gets that file.
TEST_F(PictureCommandsTest, OpenWithTheDesktopWritesOneSafeFileAndAClassDoesNothing) {
  const QString file = path(QStringLiteral("Odd.ebl"));
  qint32 odd = 0;
  {
    testsupport::LibraryWriter lib(file);
    lib.addClass(kRoot, QStringLiteral("C"));
    odd = lib.addBook(kRoot, QStringLiteral("a/../b"), QByteArray("odd text"));
  }
  startShown(file);
  testsupport::RecordingOpener opener;
  const platform::shell::ScopedDesktopOpener scoped(opener);
  const QDir temp(platform::locations::tempFolder());
  // The temporary folder may already hold files, so the checks compare with this list instead of
  // expecting an empty folder.
  const QStringList before = temp.entryList(QDir::Files);
  select(2);
  form->menu_用notepad打开_Click();
  EXPECT_TRUE(opener.opened.isEmpty());
  EXPECT_EQ(temp.entryList(QDir::Files), before);

  select(odd);
  toolkit::actionNamed(*form, QStringLiteral("menu_用notepad打开"))->trigger();
  ASSERT_EQ(opener.opened.size(), 1);
  const QString opened = opener.opened.front().toLocalFile();
  // The slashes and the two dots of the title must neither make a subfolder nor lead out of the
  // folder: the file's parent has to be the temporary folder itself.
  EXPECT_EQ(QFileInfo(opened).absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
  EXPECT_EQ(readFile(opened), QByteArray("odd text"));
  EXPECT_EQ(temp.entryList(QDir::Files).size(), before.size() + 1);
  // The mask keeps three bits, and none may be set: mode 0600 passes, 0644 fails on the read bits
  // of group and others, and 0700 fails on the owner's execute bit.
  EXPECT_EQ(QFile::permissions(opened) & (QFile::ExeOwner | QFile::ReadOther | QFile::ReadGroup),
            QFile::Permissions());
}

// The library holds a media book's head alone: the desktop gets the whole
// file, restored where it lies.
TEST_F(PictureCommandsTest, OpenWithTheDesktopHandsAMediaBookItsOwnFile) {
  const testsupport::ScopedEnv dataHome("XDG_DATA_HOME", path(QStringLiteral("data")).toUtf8());
  const QString file = makeLibrary();
  QByteArray content;
  // The running number makes each row differ, so a piece restored to the wrong place would not
  // compare equal. The loop ends after 14,074 rows, at exactly 200,000 bytes.
  for (int i = 0; content.size() < 200000; ++i) content += "media row " + QByteArray::number(i);
  const QString media = writeFile(QStringLiteral("clip.txt"), content);
  qint32 id = 0;
  {
    ctreebook store;
    ASSERT_TRUE(store.openDB(file));
    id = store.insertAMediaFile(kRoot, media, QStringLiteral("clip"));
    store.closeDB();
  }
  ASSERT_GT(id, 0);
  startShown(file);
  testsupport::RecordingOpener opener;
  const platform::shell::ScopedDesktopOpener scoped(opener);
  select(id);
  form->menu_用notepad打开_Click();
  ASSERT_EQ(opener.opened.size(), 1);
  EXPECT_EQ(readFile(opener.opened.front().toLocalFile()), content);
}

// Own size is chosen before the picture is opened. The drag from (5, 5) to (15, 12) must then
// shift the box by the difference, (10, 7), while a right press must open the menu and start no
// drag.
TEST_F(PictureCommandsTest, ALeftDragMovesThePictureAndOtherButtonsPopUpTheMenu) {
  startShown(makeLibrary());
  form->menu_图像扩展_Click();
  click(kPicture);
  QWidget* box = picture();
  const QPoint before = box->pos();
  QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(toolkit::drag::draggedControl(), box);
  QTest::mouseMove(box, QPoint(15, 12));
  QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(15, 12));
  EXPECT_EQ(box->pos(), before + QPoint(10, 7));
  EXPECT_EQ(toolkit::drag::draggedControl(), nullptr);

  QTest::mousePress(box, Qt::RightButton, {}, QPoint(8, 8));
  QMenu* menu = toolkit::menuNamed(*form, QStringLiteral("tmenu"));
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(toolkit::drag::draggedControl(), nullptr);
  // An open popup menu takes the mouse, so it is closed before the button is released over the
  // picture.
  menu->close();
  QTest::mouseRelease(box, Qt::RightButton, {}, QPoint(8, 8));
}

// A picture whose every pixel tells where it lies, up to 4,096 x 4,096.
QRgb placeColour(int x, int y) {
  // Red and green take the low eight bits of x and y, and blue takes the four bits above them from
  // each, so no two places in the range share a colour. For (1899, 1499), that is 0x76B and 0x5DB,
  // the colour is 6B, DB, 75 in hex.
  return qRgb(x & 0xff, y & 0xff, ((x >> 8) << 4 | (y >> 8)) & 0xff);
}

// Encodes the picture in memory; the buffer writes straight into the returned array. The format
// must be lossless, as with PNG and BMP here, because the pixels are later compared exactly.
QByteArray placePicture(QSize size, const char* format) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, placeColour(x, y));
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// Panned at its own size, a picture far larger than the view shows every
// part of it, down to its far corner; a picture dropped from another
// program meanwhile is moved as it is.
TEST_F(PictureCommandsTest, PanningAtItsOwnSizeReachesTheFarCornerOfALargePicture) {
  const QSize own(1900, 1500);
  const QString file = path(QStringLiteral("Large.ebl"));
  const char* const formats[] = {"PNG", "BMP"};
  // Filled in the order of the formats, so the same index gives the id and the format's name for
  // the trace.
  std::vector<qint32> ids;
  {
    testsupport::LibraryWriter lib(file);
    for (const char* format : formats) {
      ids.push_back(lib.addBook(kRoot, QString::fromLatin1(format), placePicture(own, format),
                                QString::fromLatin1(format).toLower()));
    }
  }
  startShown(file);
  form->menu_图像扩展_Click();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(formats[i]);
    click(ids[i]);
    QWidget* box = picture();
    QWidget* container = box->parentWidget();
    ASSERT_TRUE(box->isVisible());
    // Without this there would be nothing to pan and the loop below would prove nothing.
    ASSERT_LT(container->width(), own.width());
    const QPoint startedAt = box->pos();
    // Sums up the drags asked for. The box holds just what is in view, so its own position does
    // not tell where the whole picture's origin lies; the test keeps that place itself.
    QPoint panned;
    // Each drag takes the picture from near the bottom right of what shows
    // towards the top left, until its far corner is in view.
    const auto cornerAt = [&] { return startedAt + panned + QPoint(own.width(), own.height()); };
    // Twelve drags are a limit that ends the test if panning has no effect; the ASSERT after the
    // loop then reports it.
    for (int drag = 0; drag < 12 && !container->rect().contains(cornerAt()); ++drag) {
      const QRect shown = box->geometry() & container->rect();
      ASSERT_FALSE(shown.isEmpty());
      const QPoint from = shown.bottomRight() - QPoint(5, 5);
      // How far the corner still has to go to lie 10 pixels inside the view. In a view of 800 x
      // 600 with the picture at (0, 0), the corner is at (1900, 1500) and the need is (1110, 910).
      const QPoint need =
          cornerAt() - QPoint(container->width(), container->height()) + QPoint(10, 10);
      // One drag cannot go further than the visible part allows. In that 800 x 600 view it runs
      // from (794, 594) to (5, 5), which brings the corner to (1111, 911); the second needs (321,
      // 321) and ends at (790, 590). The clamp needs a visible part at least 11 pixels wide and
      // high, or its upper bound falls below zero.
      const QPoint to(from.x() - std::clamp(need.x(), 0, from.x() - shown.left() - 5),
                      from.y() - std::clamp(need.y(), 0, from.y() - shown.top() - 5));
      // Positions are worked out in the container and mapped for each event, so a box that has
      // moved in between still gets the intended point.
      QTest::mousePress(box, Qt::LeftButton, {}, box->mapFrom(container, from));
      QTest::mouseMove(box, box->mapFrom(container, to));
      QTest::mouseRelease(box, Qt::LeftButton, {}, box->mapFrom(container, to));
      panned += to - from;
    }
    ASSERT_TRUE(container->rect().contains(cornerAt()));
    const QImage shown = container->grab().toImage();
    const QPoint origin = startedAt + panned;
    // The far corner, a point 299 pixels above it and one 199 to its left: a picture that is
    // stretched or cut would miss at one of them even if the corner matched.
    for (const QPoint& at :
         {QPoint(own.width() - 1, own.height() - 1), QPoint(own.width() - 1, own.height() - 300),
          QPoint(own.width() - 200, own.height() - 1)}) {
      const QPoint inContainer = origin + at;
      ASSERT_TRUE(container->rect().contains(inContainer));
      EXPECT_EQ(shown.pixel(inContainer), placeColour(at.x(), at.y()))
          << "the picture's " << at.x() << "," << at.y() << " shown at " << inContainer.x() << ","
          << inContainer.y();
    }
    EXPECT_LE(box->width(), container->width()) << "the viewer holds only what is in view";
  }

  // The viewer still shows the last large picture at its own size. After the drop, a drag must
  // move the dropped 30 x 20 picture and not bring back the stored one.
  QMimeData dropped;
  QImage blue(30, 20, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  platform::ui::setDragPicture(dropped, blue);
  ASSERT_EQ(dropOnPicture(dropped), Qt::CopyAction);
  QWidget* box = picture();
  const QPoint before = box->pos();
  QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseMove(box, QPoint(15, 12));
  QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(15, 12));
  EXPECT_EQ(box->pos(), before + QPoint(10, 7));
  EXPECT_EQ(picture()->picture().size(), QSize(30, 20)) << "the dropped picture stays";
}

// The tree takes any dropped control as the splitter, grabbed where the
// picture was.
TEST_F(PictureCommandsTest, APictureDroppedOnTheTreeMovesTheSplitter) {
  startShown(makeLibrary());
  click(kPicture);
  QWidget* splitter = child(QStringLiteral("CommResize"));
  QWidget* pane = child(QStringLiteral("Pictvw1"));
  const int width = pane->width();
  const QPoint grab(5, 5);
  // Sent to the native window instead of the control, so that Qt finds the widget under the mouse
  // on its own, as the drag has to go from the picture to the tree.
  QTest::mousePress(form->windowHandle(), Qt::LeftButton, {}, picture()->mapTo(form.get(), grab));
  // The grab offset is added because the drop takes it off again: with the splitter at x = 200 the
  // drop lands at 165, and 165 - 5 puts the splitter at 160, 40 pixels to the left.
  const QPoint onTree(splitter->x() + grab.x() - 40, pane->y() + 50);
  const QPoint inWindow = form->centralWidget()->mapTo(form.get(), onTree);
  QTest::mouseMove(form->windowHandle(), inWindow);
  QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, {}, inWindow);
  EXPECT_EQ(pane->width(), width - 40);
}

// Through the window, as the platform sends it: a click, whose drag drops
// the picture on itself, then the second press and its release.
TEST_F(PictureCommandsTest, ADoubleClickOpensThePictureBrowser) {
  startShown(makeLibrary());
  click(kPicture);
  QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {},
                     picture()->mapTo(form.get(), QPoint(5, 5)));
  viewers::Formtree图像浏览& browser = viewers::Formtree图像浏览::instance();
  EXPECT_TRUE(browser.isVisible());
  EXPECT_EQ(toolkit::drag::draggedControl(), nullptr);
  // It opens over its owner, not at the screen's corner.
  EXPECT_LE((browser.frameGeometry().center() - form->frameGeometry().center()).manhattanLength(),
            4);
  // The instance is shared and outlives this test, so it must not stay open for the next one.
  browser.close();
}

// Dropped pictures and files are shown and never stored; what cannot be
// shown is told and leaves the view as it was.
TEST_F(PictureCommandsTest, PicturesFromOtherProgramsAreShownOnly) {
  startShown(makeLibrary());
  click(kPicture);
  const qint32 books = booksUnderRoot();

  QMimeData image;
  QImage red(30, 20, QImage::Format_RGB32);
  red.fill(Qt::red);
  platform::ui::setDragPicture(image, red);
  EXPECT_EQ(dropOnPicture(image), Qt::CopyAction);
  EXPECT_EQ(picture()->picture().size(), QSize(30, 20));

  const QString first =
      writeFile(QStringLiteral("first.png"), browsertest::pngBytes(12, 9, Qt::blue));
  const QString second =
      writeFile(QStringLiteral("second.png"), browsertest::pngBytes(7, 7, Qt::green));
  QMimeData files;
  platform::ui::setDragFiles(files, {first, second});
  // Of the two files dropped the first wins: the size must be 12 x 9 and not 7 x 7, and the pixel
  // check shows that its contents arrived too.
  EXPECT_EQ(dropOnPicture(files), Qt::CopyAction);
  EXPECT_EQ(picture()->picture().size(), QSize(12, 9));
  EXPECT_EQ(picture()->picture().pixelColor(3, 3), QColor(Qt::blue));

  // Forty bytes hold the PNG signature and the whole header chunk, 8 + 25 = 33, but no pixel data:
  // the file looks like a picture at its start and fails in decoding.
  const QString damaged =
      writeFile(QStringLiteral("damaged.png"), browsertest::pngBytes(9, 9, Qt::red).left(40));
  QMimeData bad;
  platform::ui::setDragFiles(bad, {damaged});
  prompter.answer(platform::ui::vbOK);
  EXPECT_EQ(dropOnPicture(bad), Qt::IgnoreAction);
  EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Invalid picture")});
  EXPECT_EQ(picture()->picture().size(), QSize(12, 9)) << "the view stays";

  QMimeData folder;
  platform::ui::setDragFiles(folder, {dir()});
  prompter.answer(platform::ui::vbOK);
  EXPECT_EQ(dropOnPicture(folder), Qt::IgnoreAction);
  EXPECT_EQ(boxTexts().value(1), dir() + QStringLiteral(" is not a file."));

  QMimeData remote;
  // No answer is queued for this drop, and the count of boxes must stay at the two raised by the
  // damaged file and the folder.
  remote.setUrls({QUrl(QStringLiteral("http://example.com/picture.png"))});
  EXPECT_EQ(dropOnPicture(remote), Qt::IgnoreAction);
  EXPECT_EQ(boxTexts().size(), 2) << "refused without a word";
  EXPECT_EQ(picture()->picture().size(), QSize(12, 9));
  EXPECT_EQ(booksUnderRoot(), books);
  EXPECT_TRUE(prompter.done());
}

TEST_F(PictureCommandsTest, TheIconSizeEntriesSetTheSizesAndStayHidden) {
  startShown(makeLibrary());
  const struct {
    const char* entry;
    int size;
  } cases[] = {{"大号", 48}, {"中号", 32}, {"小号", 16}};
  // The entries are triggered as actions, since the menu checked after the loop is hidden and
  // cannot be clicked.
  for (const auto& c : cases) {
    toolkit::actionNamed(*form, QString::fromUtf8(c.entry))->trigger();
    EXPECT_EQ(Modinib::currIconSize, c.size) << c.entry;
  }
  EXPECT_FALSE(
      toolkit::menuNamed(*form, QStringLiteral("menu_图标大小zz"))->menuAction()->isVisible());
}

}  // namespace

}  // namespace browser
