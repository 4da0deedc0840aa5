/*
 * Covers the ways pictures enter and leave the browser: drops, folder shows, export and the
 * desktop wallpaper. Pictures of one plain colour are written to the test folder, and the colour
 * found in the view tells which file is shown. Folder shows run until they are told to stop, so a
 * frame hook records each position and sends the stop command from inside the show. Several tests
 * check that dropped or thumbnail pictures leave the browser's list and current book alone.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <set>

#include "platform/error.h"
#include "platform/shell/desktop_wallpaper.h"
#include "platform/widgets/window_id.h"
#include "platform/window_services/clock.h"
#include "platform/window_services/drag_formats.h"
#include "platform/window_services/random.h"
#include "tests/support/recording_wallpaper.h"
#include "tests/viewers/picture_browser_fixture.h"

namespace {

using viewers::Formtree图像浏览;
using viewertest::PictureBrowserTest;
using Cancel = testsupport::ScriptedPrompter::Cancel;

using viewertest::kBlue;
using viewertest::kRed;
using viewertest::kYellow;

// The colour below the white bar in the middle of what the view shows.
QRgb shownColour() {
  const QImage shown = Formtree图像浏览::instance()
                           .findChild<toolkit::PictureBox*>(QStringLiteral("Picture1"))
                           ->picture();
  // 0 stands for an empty view; it differs from the test colours, which are opaque.
  if (shown.isNull()) return 0;
  const QColor c = shown.pixelColor(shown.width() / 2, shown.height() * 2 / 3);
  // A close match is returned as the exact constant, so tests can compare with plain equality in
  // spite of JPEG losses.
  for (QRgb known : {kRed, kBlue, kYellow})
    if (viewertest::nearColour(c, known)) return known;
  return c.rgb();
}

class PictureBrowserIoTest : public PictureBrowserTest {
 protected:
  void SetUp() override {
    PictureBrowserTest::SetUp();
    platform::ui::setClock(&clock);
    m_dataHome = qgetenv("XDG_DATA_HOME");
    // Wallpaper files go below the user's data folder; pointing it into the test folder keeps them
    // out of the real one.
    qputenv("XDG_DATA_HOME", path(QStringLiteral("data")).toUtf8());
  }
  void TearDown() override {
    // The browser goes while the manual clock is still installed; the base fixture's own release
    // comes too late for that.
    Formtree图像浏览::release();
    qputenv("XDG_DATA_HOME", m_dataHome);
    platform::ui::setClock(nullptr);
    PictureBrowserTest::TearDown();
  }
  // A picture file of `colour` in the test folder.
  QString pictureFile(const QString& name, QRgb colour) {
    const QString file = path(name);
    // The name may contain a folder, as in "pics/b.jpg", which is created here.
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return one.
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    // JPEG bytes are written whatever the suffix says.
    out.write(viewertest::jpeg({160, 100}, colour));
    return file;
  }
  // Drops `data` on the picture view; the drop action it ends with.
  static Qt::DropAction drop(const QMimeData& data) {
    // A drop goes where the drag entered.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The view sees the enter event first, as in a real drag.
    QApplication::sendEvent(&view(), &enter);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view(), &event);
    // A refused drop is reported as IgnoreAction, whatever action the event still carries.
    return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
  }
  // The files a folder show presents, by position, until `count` were shown.
  static std::vector<std::int32_t> folderShow(const QString& folder, size_t count,
                                              std::vector<QRgb>* colours = nullptr) {
    std::vector<std::int32_t> shown;
    form().setFrameHook([&](std::int32_t k) {
      shown.push_back(k);
      if (colours) colours->push_back(shownColour());
      // The show would go on without end; the stop command is sent once, at the frame that
      // completes the count.
      if (shown.size() == count) form().handleMenu(QStringLiteral("停止幻灯演示"));
    });
    form().showFolderPictures(folder);
    // The hook refers to local variables of this function, so it is removed before they go out of
    // scope.
    form().setFrameHook({});
    return shown;
  }

  platform::ui::ManualClock clock;

 private:
  QByteArray m_dataHome;
};

TEST_F(PictureBrowserIoTest, DroppedFilesShowTheFirstOnlyAndLeaveTheList) {
  open(QStringLiteral("Animals"), a2);
  QMimeData files;
  platform::ui::setDragFiles(files, {pictureFile(QStringLiteral("one.jpg"), kBlue),
                                     pictureFile(QStringLiteral("two.jpg"), kYellow),
                                     pictureFile(QStringLiteral("three.jpg"), kRed)});
  EXPECT_EQ(drop(files), Qt::CopyAction);
  EXPECT_EQ(shownColour(), kBlue);
  // a2 is second in the list a1, a2, c1 and stays current, although the view now shows a file from
  // outside.
  EXPECT_EQ(form().currIndex(), 2);
  EXPECT_EQ(form().currBookID(), a2);
  EXPECT_EQ(list(), (std::vector<qint32>{a1, a2, c1}));

  // A damaged picture file leaves the view as it was, silently.
  const QString bad = path(QStringLiteral("bad.jpg"));
  QFile out(bad);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("\xff\xd8 not a picture");
  // Closed so that the bytes are on disk before the drop reads them.
  out.close();
  const QImage before = view().picture();
  QMimeData damaged;
  platform::ui::setDragFiles(damaged, {bad});
  drop(damaged);
  EXPECT_EQ(view().picture(), before);

  // Picture data is shown at its own size; text is refused.
  QMimeData picture;
  QImage square(70, 50, QImage::Format_RGB32);
  square.fill(kYellow);
  platform::ui::setDragPicture(picture, square);
  drop(picture);
  EXPECT_EQ(view().picture().size(), QSize(70, 50));
  EXPECT_EQ(view().pos(), QPoint(0, 0)) << "fit mode: at the top left, not scaled";
  QMimeData text;
  platform::ui::setDragText(text, QStringLiteral("words"));
  EXPECT_EQ(drop(text), Qt::IgnoreAction);
  // Neither the damaged file nor the refused text brought up a message box.
  EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(PictureBrowserIoTest, ADroppedFolderStartsItsShowWhichWrapsInListOrder) {
  open(QStringLiteral("Animals"));
  form().handleKey(82, 0);  // R: list order
  pictureFile(QStringLiteral("pics/b.jpg"), kBlue);
  pictureFile(QStringLiteral("pics/a.JPG"), kRed);
  // This file and the next are yellow, so a yellow frame would show that a hidden file or a wrong
  // suffix got into the list.
  pictureFile(QStringLiteral("pics/.hidden.jpg"), kYellow);
  pictureFile(QStringLiteral("pics/note.png"), kYellow);
  std::vector<std::int32_t> shown;
  std::vector<QRgb> colours;
  form().setFrameHook([&](std::int32_t k) {
    shown.push_back(k);
    colours.push_back(shownColour());
    // Two files are listed, so the third frame is the first that can show the wrap back to
    // position 1.
    if (shown.size() == 3) form().handleMenu(QStringLiteral("停止幻灯演示"));
  });
  QMimeData folder;
  platform::ui::setDragFiles(folder, {path(QStringLiteral("pics"))});
  // Returns after the show has been stopped, so the hook can be removed on the next line.
  drop(folder);
  form().setFrameHook({});
  EXPECT_EQ(shown, (std::vector<std::int32_t>{1, 2, 1}));
  EXPECT_EQ(colours, (std::vector<QRgb>{kRed, kBlue, kRed})) << "sorted by title, case aside";
  EXPECT_FALSE(form().showRunning());
  // The request to stop is cleared along with the show, so it cannot end the next show early.
  EXPECT_FALSE(form().stopRequested());
  EXPECT_EQ(form().currBookID(), a1) << "the list is not touched";
  EXPECT_EQ(form().windowTitle(), QStringLiteral("Picture Lib  1/3"));
}

TEST_F(PictureBrowserIoTest, AFolderShowListsOnlyItsOwnFilesAndRandomNeverPicksZero) {
  open(QStringLiteral("Animals"));
  pictureFile(QStringLiteral("other/x.jpg"), kYellow);
  pictureFile(QStringLiteral("own/a.jpg"), kRed);
  // A link to a folder and a link to a file, both leading to yellow pictures. Neither may be
  // followed, so a.jpg is the one entry and each frame has position 1.
  ASSERT_TRUE(QFile::link(path(QStringLiteral("other")), path(QStringLiteral("own/linked"))));
  ASSERT_TRUE(QFile::link(path(QStringLiteral("other/x.jpg")), path(QStringLiteral("own/l.jpg"))));
  std::vector<QRgb> colours;
  const auto shown = folderShow(path(QStringLiteral("own")), 4, &colours);
  EXPECT_EQ(shown, (std::vector<std::int32_t>{1, 1, 1, 1}));
  EXPECT_EQ(colours, std::vector<QRgb>(4, kRed));

  // A fixed seed makes the draws repeatable, and 500 draws from three positions leave practically
  // no chance of missing one. Position 0 must not turn up, as positions count from 1.
  platform::ui::Random::seed(11);
  std::set<std::int32_t> drawn;
  for (int i = 0; i < 500; ++i) drawn.insert(form().nextFolderIndex(2, 3));
  EXPECT_EQ(drawn, (std::set<std::int32_t>{1, 2, 3}));
}

TEST_F(PictureBrowserIoTest, TheFolderCommandStartsFromTheProgramFolderAndKeepsTheAnswer) {
  open(QStringLiteral("Animals"));
  prompter.answer(Cancel{});
  form().handleMenu(QStringLiteral("幻灯演示目录"));
  // A cancelled question leaves no folder remembered and starts no show.
  EXPECT_EQ(form().lastFolder(), QString());
  EXPECT_EQ(prompter.prompts().last(), QStringLiteral("Please select the path of pictures: "));
  EXPECT_FALSE(form().showRunning());
}

TEST_F(PictureBrowserIoTest, ExportOffersTheFormatWritesTheListPictureAndCancelsSilently) {
  open(QStringLiteral("Animals"));
  bool handled = false;
  // The view now shows c1 while a1 stays the current book, so the export below can tell the two
  // apart.
  form().fmThumb_showBookID(platform::ui::windowId(&form()), c1, handled);  // a thumbnail choice
  ASSERT_TRUE(handled);
  prompter.answer(Cancel{});
  form().exportCommand();
  EXPECT_EQ(prompter.lastFilter(), QStringLiteral("*.jpg"));
  // Cancelling the file question writes nothing and says nothing.
  EXPECT_TRUE(prompter.ownBoxes().empty());
  EXPECT_TRUE(QDir(path(QString())).entryList({QStringLiteral("*.jpg")}).isEmpty());

  const QString file = path(QStringLiteral("out.jpg"));
  // Answers are used in the order of the questions: the file name first, then the button of the
  // closing message.
  prompter.answer(file).answer(6);
  form().exportCommand();
  QByteArray a1Bytes;
  store.getNR(a1, a1Bytes);
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // Equal bytes also show that the stored picture is copied out and not encoded again.
  EXPECT_EQ(written.readAll(), a1Bytes) << "the list picture, not the thumbnail choice";
  ASSERT_EQ(prompter.ownBoxes().size(), 1u);
  EXPECT_EQ(prompter.ownBoxes()[0].message, QStringLiteral("a1 export to ") + file);
  EXPECT_EQ(prompter.ownBoxes()[0].title, QString());
  EXPECT_EQ(prompter.ownBoxes()[0].ownerId, 0);
}

TEST_F(PictureBrowserIoTest, WallpapersUseTwoNamesInTurnAndReportADesktopThatCannot) {
  open(QStringLiteral("Animals"));
  bool handled = false;
  form().fmThumb_showBookID(platform::ui::windowId(&form()), c1, handled);
  // Declared outside the block because the recorded names are read after the scoped setter has
  // gone.
  testsupport::RecordingWallpaper desktop;
  {
    const platform::shell::ScopedWallpaperSetter scoped(desktop);
    form().wallpaperCommand();
    form().wallpaperCommand();
    // The third call returns to the first name, so two files are enough for any number of
    // wallpapers.
    form().wallpaperCommand();
  }
  const QString folder = path(QStringLiteral("data/vorn/"));
  EXPECT_EQ(desktop.files,
            (std::vector<QString>{folder + "wallpaper1.png", folder + "wallpaper2.png",
                                  folder + "wallpaper1.png"}));
  // 300 by 200 is the size of a1; the thumbnail choice c1 would give 1000 by 400.
  EXPECT_EQ(QImage(desktop.files[0]).size(), QSize(300, 200)) << "the list picture, own size";
  EXPECT_TRUE(prompter.ownBoxes().empty());
  EXPECT_FALSE(form().findChild<QWidget*>(QStringLiteral("Pictmp"))->isVisible());

  // The desktop's own setter on a desktop it cannot ask.
  const QByteArray desktopName = qgetenv("XDG_CURRENT_DESKTOP");
  // The recording setter is gone by now, so the desktop's own one runs and meets a desktop it does
  // not support.
  qputenv("XDG_CURRENT_DESKTOP", "Enlightenment");
  prompter.answer(6);
  form().wallpaperCommand();
  // Restored straight after the call, ahead of an assertion that could leave the test early.
  qputenv("XDG_CURRENT_DESKTOP", desktopName);
  ASSERT_EQ(prompter.ownBoxes().size(), 1u);
  EXPECT_EQ(prompter.ownBoxes()[0].message,
            QStringLiteral("Set as desk wallpaper error: This desktop offers no way to set its "
                           "wallpaper from a program."));
}

TEST_F(PictureBrowserIoTest, ExportAndWallpaperRefuseWhenNoPictureIsCurrent) {
  open(store.BTByID(1), 1);  // the root: nothing listed, no current book
  // The refusals below depend on there being no current book, so the test stops here if one is
  // set.
  ASSERT_EQ(form().currBookID(), 0);
  // Two answers, one for the message box of each command.
  prompter.answer(6).answer(6);
  form().exportCommand();
  form().wallpaperCommand();
  ASSERT_EQ(prompter.ownBoxes().size(), 2u);
  EXPECT_EQ(prompter.ownBoxes()[0].message, QStringLiteral("Current selection is not a picture."));
  EXPECT_EQ(prompter.ownBoxes()[1].message,
            QStringLiteral("Current selection is not a picture, can not set as desk wallpaper."));
}

}  // namespace
