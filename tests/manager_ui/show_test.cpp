/*
 * Drives the manager's main window over small libraries on disk and checks what a user would see:
 * the status text, the tree selection, the viewers, the written settings and the stored bytes.
 * Rows are first written through the store and the file is closed, then the window opens it and
 * the tests address rows by the ids that insertion order gave them. Most tests select a row in the
 * tree, show it as a double click does, and read status panel 1. Selecting and showing are
 * separate steps, and several tests depend on a row that is selected but not shown. Calls that
 * open a modal window block, so the work to do inside one is arranged beforehand.
 */
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <chrono>

#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "platform/dao/database.h"
#include "platform/shell/desktop_wallpaper.h"
#include "platform/window_services/colorref.h"
#include "platform/window_services/twips.h"
#include "store/ctreebook.h"
#include "store/write_refusal_text.h"
#include "tests/manager_ui/manager_fixture.h"
#include "tests/support/recording_wallpaper.h"
#include "tests/support/scoped_env.h"
#include "toolkit/main_window.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/msubclass.h"
#include "toolkit/picture_box.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"
#include "viewers/form_book.h"
#include "viewers/form_thunmb.h"

namespace manager {

namespace {

using managertest::Form;
using platform::ui::TreeNode;

// Encodes a one-colour picture as PNG in memory. The wallpaper test expects the default size of 40
// by 30 when it loads the file back, and the status texts expect the result to count as 1K, so a
// change of default touches both.
QByteArray pngBytes(QColor colour, QSize size = QSize(40, 30)) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(colour);
  QByteArray bytes;
  // The buffer writes straight into `bytes`, so the encoded picture is there to return once save
  // has run.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes;
}

// A library written through the store for the showing tests.
class ShowLibrary {
 public:
  // With `create` false an existing file is opened as it is, which lets a test add rows later or
  // act as a second program on a library the window already has open. The checks are EXPECT
  // because an ASSERT returns from its function and cannot stand in a constructor.
  explicit ShowLibrary(const QString& path, bool create = true) {
    if (create) {
      EXPECT_TRUE(store.createBookMDB(path, QStringLiteral("tree"), QStringLiteral("nr")));
    }
    EXPECT_TRUE(store.openDB(path, QStringLiteral("tree"), QStringLiteral("nr")));
  }
  // Closing on scope exit matters: the tests put this object in an inner block or helper so that
  // its hold on the file ends before the window goes on with it.
  ~ShowLibrary() { store.closeDB(); }
  qint32 addClass(qint32 pid, const QString& title) { return store.insertPathBT(title, pid, 0x10); }
  // Both branches return the new row's id. Callers that use the fixed layout ignore it; those that
  // build a library of their own keep it.
  qint32 addBook(qint32 pid, const QString& title, const QByteArray& bytes,
                 const QString& format = QStringLiteral("txt")) {
    // A book without bytes is made as a bare row through another store call, which gives the tests
    // a book that exists in the tree but has no content to show.
    if (bytes.isEmpty()) return store.insertNRBT(title, pid, format);
    return store.insertOrUpdateBin(pid, title, bytes, static_cast<qint32>(bytes.size()), format);
  }
  ctreebook store;
};

// Adds to the start fixture a standard library and the helpers that open, select, show and read
// back its rows. The accessors look a control up at the time of the call, so they need a started
// window.
class ShowTest : public managertest::ManagerStartTest {
 protected:
  // Books.ebl: A (2) > B (3) > Note (4, 2,500 bytes of text), Empty (5, no
  // bytes), Link (6, "lnk"); Pics (7) > t (8, text), p1 (9), p2 (10); More
  // (11) > q1 (12), q2 (13), bad (14, damaged).
  QString makeLibrary() {
    // The root is row 1 and the other rows are numbered in the order they are added, so A becomes
    // 2 and B becomes 3. The tests use these numbers directly; a row inserted in the middle would
    // shift the ones after it, so new rows belong at the end.
    const QString file = path(QStringLiteral("Books.ebl"));
    ShowLibrary lib(file);
    const qint32 a = lib.addClass(1, QStringLiteral("A"));
    const qint32 b = lib.addClass(a, QStringLiteral("B"));
    // The status text rounds sizes up to whole K: 2,500 bytes are about 2.4K and appear as 3K,
    // while an empty book appears as 0K.
    lib.addBook(b, QStringLiteral("Note"), QByteArray(2500, 'n'));
    lib.addBook(b, QStringLiteral("Empty"), QByteArray());
    lib.addBook(b, QStringLiteral("Link"), path(QStringLiteral("Books.ebl")).toUtf8(),
                QStringLiteral("lnk"));
    const qint32 pics = lib.addClass(1, QStringLiteral("Pics"));
    lib.addBook(pics, QStringLiteral("t"), QByteArray("line one\r\nline two"));
    lib.addBook(pics, QStringLiteral("p1"), pngBytes(Qt::red), QStringLiteral("png"));
    lib.addBook(pics, QStringLiteral("p2"), pngBytes(Qt::green), QStringLiteral("png"));
    const qint32 more = lib.addClass(1, QStringLiteral("More"));
    lib.addBook(more, QStringLiteral("q1"), pngBytes(Qt::blue), QStringLiteral("png"));
    lib.addBook(more, QStringLiteral("q2"), pngBytes(Qt::yellow), QStringLiteral("png"));
    lib.addBook(more, QStringLiteral("bad"), QByteArray("no picture at all"),
                QStringLiteral("png"));
    return file;
  }
  // The window is shown before the library is opened, because the tests ask controls whether they
  // are visible and a child of a hidden window never is. A failed ASSERT here leaves only this
  // helper, and the test itself goes on.
  void startWith(const QString& library) {
    start();
    form->show();
    ASSERT_TRUE(form->libraryCommands().openLibrary(library));
  }
  toolkit::TreeView* tree() const { return child<toolkit::TreeView>("tvw1"); }
  toolkit::RichTextBox* text() const { return child<toolkit::RichTextBox>("rt1"); }
  QWidget* picture1() const {
    return form->bookView().cmedia().getControl(QStringLiteral("picture1"));
  }
  TreeNode* node(qint32 id) const { return tree()->find(idToKey(id)); }
  // Selects `id`, revealing it, and shows it as a double click does.
  void show(qint32 id) {
    // gotoBookID returns an optional, and an empty one counts as a failure just like false. The
    // double click takes no id and works on the selection, so the selection has to come first.
    ASSERT_TRUE(form->libraryTree().gotoBookID(id, false).value_or(false));
    form->tvw1_DblClick();
  }
  // Needs a selected node, since the node is used without a null check.
  qint32 selectedId() const { return idOfKey(tree()->selectedNode()->key()); }
  // Reads through the window's own open library, so it sees what a save in the window has just
  // written.
  QByteArray stored(qint32 id) const {
    QByteArray bytes;
    form->cbook()->getNR(id, bytes);
    return bytes;
  }
  // Runs `body` inside the application's event loop: a window closed by an
  // earlier test ended the program's loop, and until the loop runs again
  // every modal show would return at once.
  static void inEventLoop(const std::function<void()>& body) {
    // The zero timer fires only once exec below is running. Capturing `body` by reference works
    // because exec does not return before the timer's handler has called exit.
    QTimer::singleShot(0, [&body] {
      body();
      QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
  }
  // Runs `during` once the next modal window is up, then closes it.
  void whileModal(std::function<void(QWidget&)> during) {
    // Must be called before the call that opens the modal window, because that call blocks. The
    // modal window's own event loop then drives this timer, which looks every 5 ms for an active
    // modal window.
    auto* poll = new QTimer(form.get());
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, during = std::move(during)] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr) return;
      // Stopped before `during` runs, so that events handled inside it cannot start the handler a
      // second time. The timer is deleted later because it is still delivering this very signal.
      poll->stop();
      poll->deleteLater();
      during(*modal);
      // Closing the window ends its modal loop and lets the blocked call in the test return.
      modal->close();
    });
    poll->start();
  }
};

// ---- Display settings ----

TEST_F(ShowTest, WithoutKeysTheWindowTakesItsDefaultsAndWritesThemBack) {
  // Each key is present but unusable in its own way: an empty path, a type and a colour that are
  // not numbers, and a size of 0. The window must fall back to type 3, size 16 and the controls'
  // own colours.
  start("currDB=\r\ncurrIconType=abc\r\ncurrIconSize=0\r\nsearchBackColor=xyz\r\n");
  EXPECT_EQ(form->display().iconType(), 3);
  EXPECT_EQ(form->display().iconSize(), 16);
  EXPECT_EQ(Modini::textBackColor, text()->BackColor());
  EXPECT_EQ(Modini::libraryBackColor, ModPublic::getTvwBackColor(*tree()));
  const platform::ui::ColorRef ownList =
      platform::ui::colorRefFromColor(child("ListView2")->palette().color(QPalette::Base));
  EXPECT_EQ(Modini::searchBackColor, ownList) << "a colour that is no number";
  const platform::ui::ColorRef ownText = text()->BackColor();
  // Closing the window writes the settings, so the text box colour is read before it and the file
  // only after it.
  form->close();
  const QString settings = settingsText();
  EXPECT_TRUE(settings.contains(QStringLiteral("currDB=\r\n")));
  EXPECT_TRUE(settings.contains(QStringLiteral("currIconType=3\r\n")));
  EXPECT_TRUE(settings.contains(QStringLiteral("currIconSize=16\r\n")));
  EXPECT_TRUE(settings.contains(QStringLiteral("textBackColor=%1\r\n").arg(ownText)));
  EXPECT_TRUE(settings.contains(QStringLiteral("spliterLeft=")));
  EXPECT_TRUE(settings.contains(QStringLiteral("Width=")));
}

// Without a stored position the window takes two thirds of the screen's
// available area, centred.
TEST_F(ShowTest, WithoutAStoredPositionTheWindowTakesTwoThirdsOfTheScreen) {
  writeSettings("regShellEx=1\r\ncurrDB=\r\n");
  form = ModUI::Main({});
  ASSERT_NE(form, nullptr);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect placed = form->geometry();
  // Two thirds in whole numbers cuts off the fraction, so an area 1000 pixels wide gives 666. The
  // tolerance of 2 pixels covers that and the rounding in the centring.
  EXPECT_NEAR(placed.width(), area.width() * 2 / 3, 2);
  EXPECT_NEAR(placed.height(), area.height() * 2 / 3, 2);
  EXPECT_NEAR(placed.center().x(), area.center().x(), 2);
  EXPECT_NEAR(placed.center().y(), area.center().y(), 2);
}

TEST_F(ShowTest, StoredKeysSizeAndColourTheWindow) {
  writeSettings(
      "regShellEx=1\r\ncurrDB=\r\nWidth=1000\r\nHeight=5000\r\nLeft=300\r\nTop=300\r\n"
      "textBackColor=0\r\ncurrIconType=2\r\ncurrIconSize=32\r\nfileBackColor=255\r\n");
  form = ModUI::Main({});
  ASSERT_NE(form, nullptr);
  // The window's own smallest size may add a few pixels.
  EXPECT_NEAR(platform::ui::pixelsToTwips(form->frameGeometry().width()), 3000, 120);
  EXPECT_EQ(form->display().iconType(), 2);
  EXPECT_EQ(form->display().iconSize(), 32);
  EXPECT_EQ(text()->BackColor(), 0);
  EXPECT_EQ(text()->palette().color(QPalette::Base), QColor(Qt::black));
  // Colour numbers hold red in the lowest byte and blue in the third: 255 is red, 0xFF0000 is blue
  // and 0x00FF00 is green. This is the reverse of the usual RGB notation.
  EXPECT_EQ(child("ListView1")->palette().color(QPalette::Base), QColor(Qt::red));
  // The options dialog's road: new colours reach the controls at once.
  Modini::fileBackColor = 0xFF0000;
  Modini::fileFont.color = 0x00FF00;
  ASSERT_TRUE(toolkit::mainForm()->setAllBackColor());
  ASSERT_TRUE(toolkit::mainForm()->setAllFont());
  EXPECT_EQ(child("ListView1")->palette().color(QPalette::Base), QColor(Qt::blue));
  EXPECT_EQ(child("ListView1")->palette().color(QPalette::Text), QColor(Qt::green));
  // A font colour marked as not set must leave the list's present text colour alone, so the colour
  // is noted first and compared after the fonts are applied again.
  const QColor kept = child("ListView2")->palette().color(QPalette::Text);
  Modini::searchFont.color = Modini::kColorNotSet;
  form->display().setAllFont();
  EXPECT_EQ(child("ListView2")->palette().color(QPalette::Text), kept);
}

TEST_F(ShowTest, TheCurrentLibraryOpensAtTheNextStart) {
  const QString file = makeLibrary();
  startWith(file);
  form->close();
  form.reset();
  // The old window is closed and destroyed and the services are released before Main runs again,
  // so that the second start in this process goes the way of a new program start.
  ModUI::releaseServices();
  form = ModUI::Main({});
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->cbook()->myDBName(), file);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("VORNManager -- ") + file);
  EXPECT_TRUE(settingsText().contains(QStringLiteral("currDB=") + file));
}

// The file exists but its content is no library, so this covers the failed load and not a missing
// file. The tree stays without even a root node.
TEST_F(ShowTest, ACurrentLibraryThatIsNoLibraryIsReported) {
  writeFile(QStringLiteral("Old.ebl"), QByteArray("not a library at all"));
  const QString old = path(QStringLiteral("Old.ebl"));
  start("currDB=" + old.toUtf8() + "\r\n");
  EXPECT_EQ(panelText(1), QStringLiteral("File ") + old +
                              QStringLiteral(" is not a book library! can't be Loaded."));
  EXPECT_EQ(tree()->count(), 0);
}

// ---- Showing ----

TEST_F(ShowTest, ShowingBooksAndTheirStatusTexts) {
  startWith(makeLibrary());
  show(4);
  EXPECT_EQ(panelText(1), QStringLiteral("A/B/Note(txt/3K)"));
  EXPECT_TRUE(text()->isVisible());
  EXPECT_EQ(text()->Text(), QString(2500, QLatin1Char('n')));
  EXPECT_EQ(child<QLineEdit>("Text1")->text(), QStringLiteral("Note"));
  // The selection ring's current slot must follow each shown book. It is checked again for the
  // empty book, which counts as a visit although it has no bytes.
  EXPECT_EQ(form->libraryTree()
                .selectionRing()
                .slot(form->libraryTree().selectionRing().currentIndex())
                .id,
            4);
  EXPECT_EQ(form->bookView().shownBookID(), 4);
  show(5);
  EXPECT_EQ(panelText(1), QStringLiteral("A/B/Empty(txt/0K)"));
  EXPECT_EQ(form->libraryTree()
                .selectionRing()
                .slot(form->libraryTree().selectionRing().currentIndex())
                .id,
            5);
  show(9);
  EXPECT_EQ(panelText(1), QStringLiteral("Pics/p1(png/1K)"));
  EXPECT_TRUE(picture1()->isVisible());
  EXPECT_FALSE(text()->isVisible());
  // A damaged picture leaves the viewer empty with the viewer's message.
  show(14);
  EXPECT_TRUE(panelText(1).startsWith(QStringLiteral("showData error: ")))
      << panelText(1).toStdString();
  EXPECT_TRUE(static_cast<toolkit::PictureBox*>(picture1())->picture().isNull());
  // A class shows nothing and leaves the panes hidden.
  show(3);
  // The status is cleared too, so the error text left by the damaged picture does not remain
  // beside a class.
  EXPECT_EQ(panelText(1), QString());
  EXPECT_FALSE(child("Frame1")->isVisible());
  EXPECT_FALSE(child("ListView2")->isVisible());
  EXPECT_FALSE(toolkit::mainForm()->Picture3()->isVisible());
}

// A class protected with "Change Selected Password" stays readable by its
// setter; a class locked by another program asks for its password, as a
// click on it does, before its book is shown.
TEST_F(ShowTest, ABookUnderALockedClassAsksForItsPassword) {
  startWith(makeLibrary());
  show(4);
  ASSERT_TRUE(form->libraryTree().gotoBookID(2, false).value_or(false));
  // The scripted answer has to be queued before the command that asks for it, because the command
  // prompts and reads the answer within the same call.
  prompter.answer(testsupport::ScriptedPrompter::PasswordChange{QString(), QStringLiteral("a-pw")});
  form->classEditing().changeSelectedPassword();
  ASSERT_EQ(panelText(1), QStringLiteral("Password Changed!"));
  show(4);
  EXPECT_EQ(panelText(1), QStringLiteral("A/B/Note(txt/3K)"));
  EXPECT_EQ(text()->Text(), QString(2500, QLatin1Char('n')));

  show(8);  // Pics opened before another program locks it
  {
    // A second store on the same file plays the other program. It is closed at the end of the
    // block, so the window meets the new password as a change made behind its back.
    ShowLibrary other(path(QStringLiteral("Books.ebl")), false);
    qint32 pics = 7;
    ASSERT_TRUE(other.store.putPasswd(QStringLiteral("p-pw"), pics));
  }
  // Cancelling and typing a wrong password must end alike: the same prompt, the same status text
  // and no text on view. The right password is tried only afterwards, which also shows that
  // earlier failures do not lock the class for good.
  for (const testsupport::ScriptedPrompter::Answer& typed :
       {testsupport::ScriptedPrompter::Answer(testsupport::ScriptedPrompter::Cancel{}),
        testsupport::ScriptedPrompter::Answer(QStringLiteral("wrong"))}) {
    prompter.answer(typed);
    show(8);
    EXPECT_EQ(prompter.prompts().last(), QStringLiteral("Please Input Password for <Pics>"));
    EXPECT_EQ(panelText(1), QStringLiteral("Password is wrong or operation cancelled!"));
    EXPECT_FALSE(text()->isVisible());
  }
  prompter.answer(QStringLiteral("p-pw"));
  show(8);
  EXPECT_EQ(panelText(1), QStringLiteral("Pics/t(txt/1K)"));
  EXPECT_EQ(form->bookView().shownBookID(), 8);
  EXPECT_TRUE(text()->Text().startsWith(QStringLiteral("line one")));
  EXPECT_TRUE(prompter.done());
}

// The status panel is painted cleared before a show only where the show may
// take a while; after every kind of show it shows its own text, and a wheel
// step onto a picture paints it once, with the picture's status.
TEST_F(ShowTest, TheStatusPanelPaintsItsTextAfterEveryKindOfShow) {
  startWith(makeLibrary());
  auto* panel = form->findChild<QStatusBar*>(QStringLiteral("StatusBar1"))
                    ->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)
                    .at(0);
  // Compares what the panel displays with what it should display. Pending paints are let through,
  // the picture is kept, and then the same text is written again; if the two pictures match, the
  // panel was already showing its text.
  const auto paintsItsText = [&] {
    platform::ui::pumpMessages();
    const QImage shown = panel->pixmap().toImage();
    form->statusBar().showmsg(panelText(1), 1);
    return shown == panel->pixmap().toImage();
  };
  // The order counts: the wheel step starts from the picture shown by the step before it, and the
  // later steps must replace the text of a different kind of show.
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"text", [&] { show(4); }},
      {"picture", [&] { show(9); }},
      {"wheel onto a picture", [&] { form->mousewhell(-120, 0); }},
      {"damaged picture", [&] { show(14); }},
      {"no content", [&] { show(5); }},
      {"class", [&] { show(3); }},
  };
  for (const auto& [name, step] : steps) {
    step();
    EXPECT_TRUE(paintsItsText()) << name << ": " << panelText(1).toStdString();
  }
  show(9);
  // The clock's tick gives panel 3 a new picture, after which the status bar
  // paints all its panels again; it is stopped while the paints are counted.
  auto* clock = form->findChild<QTimer*>(QStringLiteral("Timer1"));
  ASSERT_NE(clock, nullptr);
  clock->stop();
  struct PaintCount : QObject {
    int paints = 0;
    // Returning false passes the event on, so the panel still paints while it is being counted.
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++paints;
      return false;
    }
  } watch;
  panel->installEventFilter(&watch);
  form->mousewhell(-120, 0);
  // A repaint is only queued by the step, so the messages are pumped before the filter is removed
  // and the count is read.
  platform::ui::pumpMessages();
  panel->removeEventFilter(&watch);
  clock->start();
  EXPECT_EQ(panelText(1), QStringLiteral("Pics/p2(png/1K)"));
  EXPECT_EQ(watch.paints, 1);
}

TEST_F(ShowTest, ShowIDAndTheThumbnailWindowsEvent) {
  startWith(makeLibrary());
  show(2);
  EXPECT_FALSE(form->bookView().showID(5)) << "an empty book";
  EXPECT_FALSE(toolkit::mainForm()->Picture3()->isVisible());
  bool handled = false;
  // The event carries the handle of the window it is meant for. With a handle one higher it must
  // be ignored and `handled` left false; with this window's own handle the picture is shown and
  // `handled` set.
  form->fmThumb_showBookID(form->hwnd() + 1, 9, handled);
  EXPECT_FALSE(handled);
  EXPECT_FALSE(toolkit::mainForm()->Picture3()->isVisible());
  form->fmThumb_showBookID(form->hwnd(), 9, handled);
  EXPECT_TRUE(handled);
  EXPECT_TRUE(picture1()->isVisible());
  EXPECT_EQ(selectedId(), 2) << "the tree stays";
}

TEST_F(ShowTest, FullViewsByKindOfBook) {
  startWith(makeLibrary());
  ASSERT_TRUE(form->libraryTree().gotoBookID(6, false).value_or(false));
  form->bookView().showFullView();
  EXPECT_EQ(panelText(1),
            QStringLiteral("Full screen/window show is not available for this doc type."));
  ASSERT_TRUE(form->libraryTree().gotoBookID(3, false).value_or(false));
  form->bookView().showFullView();
  EXPECT_EQ(panelText(1), QStringLiteral("This kind of doc can not be view in full view mode."));
  // A text book while the text box is hidden: nothing opens.
  form->statusBar().showmsg(QString(), 1);
  // The book is only selected here, not shown, which is why the text box is still hidden. Panel 1
  // was emptied just before, so an empty panel at the end proves that this call wrote no message.
  ASSERT_TRUE(form->libraryTree().gotoBookID(4, false).value_or(false));
  ASSERT_FALSE(text()->isVisible());
  form->bookView().showFullView();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(panelText(1), QString());
}

TEST_F(ShowTest, TheTextReaderHandsItsPlaceBack) {
  startWith(makeLibrary());
  show(4);
  text()->setSelStart(100);
  qint32 readerStart = -1;
  whileModal([&](QWidget&) {
    // The reader is a single shared instance, so the test reaches it directly instead of through
    // the modal window it is handed. Place 100 came in from the text box; 40 and book 4 are what
    // the reader gives back when it closes.
    viewers::FormBook& reader = viewers::FormBook::instance();
    readerStart = reader.selstart();
    reader.setSelstart(40);
    reader.setCurrBookID(4);
  });
  // showFullView returns only after the reader has been closed, so the checks below see the place
  // already handed back: the selection starts at 40 and is 3 characters long.
  inEventLoop([this] { form->bookView().showFullView(); });
  EXPECT_EQ(readerStart, 100);
  EXPECT_EQ(selectedId(), 4);
  EXPECT_EQ(text()->SelStart(), 40);
  EXPECT_EQ(text()->SelLength(), 3);
}

TEST_F(ShowTest, TheManualMissingIsReported) {
  startWith(makeLibrary());
  // The test needs the manual to be absent, so it skips itself where the file is found.
  if (!platform::locations::findShippedFile(QStringLiteral("VORNManager_UserManual.doc"))
           .isEmpty()) {
    GTEST_SKIP() << "the manual lies beside the test program";
  }
  form->bookView().showUserManual();
  EXPECT_EQ(panelText(1), QStringLiteral("VORNManager_UserManual.doc not exist."));
}

TEST_F(ShowTest, AMediaBookIsRestoredWhileShownAndProtectedAfterTheNext) {
  const QString library = makeLibrary();
  QByteArray first(6000, 'a');
  QByteArray second(5000, 'b');
  writeFile(QStringLiteral("media/one.mp3"), first);
  writeFile(QStringLiteral("media/two.mp3"), second);
  qint32 one = 0;
  qint32 two = 0;
  {
    // Importing changes the media files on disk, not just the library. Their original bytes are
    // therefore kept in `first` and `second` to compare with later.
    ShowLibrary lib(library, false);
    one = lib.store.insertAMediaFile(2, path(QStringLiteral("media/one.mp3")));
    two = lib.store.insertAMediaFile(2, path(QStringLiteral("media/two.mp3")));
  }
  ASSERT_GT(one, 0);
  ASSERT_GT(two, 0);
  ASSERT_NE(readFile(path(QStringLiteral("media/one.mp3"))), first) << "protected on import";
  startWith(library);
  show(one);
  EXPECT_EQ(readFile(path(QStringLiteral("media/one.mp3"))), first);
  EXPECT_TRUE(panelText(1).startsWith(QStringLiteral("A/one")) &&
              panelText(1).contains(QStringLiteral("(/")))
      << panelText(1).toStdString();
  // Showing the second book restores its file and at the same time protects the first one again,
  // so only the file being shown holds its plain bytes.
  show(two);
  EXPECT_EQ(readFile(path(QStringLiteral("media/two.mp3"))), second);
  EXPECT_NE(readFile(path(QStringLiteral("media/one.mp3"))), first);
}

// ---- Saving ----

TEST_F(ShowTest, ShiftSSavesTheShownTextBeforeTheKeyReachesTheBox) {
  startWith(makeLibrary());
  show(8);
  const QByteArray before = stored(8);
  form->activateWindow();
  // A simulated key takes the road through the window and the focused box, so both the active
  // window and the focus are made sure of first.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  text()->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), text());
  // A save without edits keeps the bytes; the S then lands in the box.
  text()->setSelStart(static_cast<int>(text()->Text().size()));
  // With nothing selected and the caret at the end, the S is appended and does not replace text.
  text()->setSelLength(0);
  QTest::keyClick(text(), 'S', Qt::ShiftModifier);
  EXPECT_EQ(stored(8), before);
  EXPECT_EQ(panelText(1), QStringLiteral("t saved. "));
  EXPECT_EQ(text()->Text(), QStringLiteral("line one\r\nline twoS"));
  // The next save holds that S, not the one typed with it.
  text()->setSelStart(0);
  // The S now goes in at the front, which tells the two apart: the stored bytes must end in the
  // first S and must not begin with the second.
  QTest::keyClick(text(), 'S', Qt::ShiftModifier);
  EXPECT_EQ(stored(8), QByteArray("line one\r\nline twoS"));
  EXPECT_EQ(text()->Text(), QStringLiteral("Sline one\r\nline twoS"));
}

// Another program (a second manager importing) holds a long write: a save
// asked for in the window waits a moment, not the other's whole write, then
// says the library is busy; the typed text stays in the box and is saved
// once the other program is done.
TEST_F(ShowTest, ASaveDuringAnotherProgramsLongWriteSaysBusyAndKeepsTheText) {
  const QString file = makeLibrary();
  startWith(file);
  show(8);
  text()->setText(QStringLiteral("typed while busy"));
  platform::dao::Database other = platform::dao::Database::open(file);
  other.beginTrans();
  // The open transaction holds the library's write lock. The row it changes is class A and not the
  // book being saved, so the refusal comes from the lock and not from a clash over one row.
  other.execute(QStringLiteral("UPDATE \"tree\" SET \"bt\" = ? WHERE \"id\" = ?"),
                {QStringLiteral("renamed by the other"), 2});
  const auto begun = std::chrono::steady_clock::now();
  form->rt1_KeyDown(83, 1);
  // The bound checks that the save gives up soon; waiting for the other program would hang the
  // test, as the commit comes only further down on this same thread.
  EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(1));
  EXPECT_EQ(panelText(1), QStringLiteral("t saving failure! ") + store::busyRefusalText());
  EXPECT_EQ(text()->Text(), QStringLiteral("typed while busy"));

  other.commitTrans();
  // Nothing is typed again: the second save works from the text that stayed in the box after the
  // refusal.
  form->rt1_KeyDown(83, 1);
  EXPECT_EQ(panelText(1), QStringLiteral("t saved. "));
  EXPECT_EQ(stored(8), QByteArray("typed while busy"));
}

TEST_F(ShowTest, ALongTextIsShownWholeAndShiftSSavesItBackByteForByte) {
  QByteArray bytes;
  // Each line mixes a tab, one three-byte UTF-8 character and a CRLF ending, any of which a text
  // box could alter. The first line takes 12 bytes, and all 12,000 come to 180,890.
  for (int k = 0; k < 12000; ++k) bytes += "line " + QByteArray::number(k) + "\t\xE4\xB8\xAD\r\n";
  const QString file = path(QStringLiteral("Long.ebl"));
  qint32 id = 0;
  {
    ShowLibrary lib(file);
    id = lib.addBook(1, QStringLiteral("Long"), bytes);
  }
  startWith(file);
  show(id);
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  text()->setFocus();
  // Saved before the key lands in the box, where it replaces the first two
  // characters the show selected.
  QTest::keyClick(text(), 'S', Qt::ShiftModifier);
  EXPECT_EQ(stored(id), bytes);
  EXPECT_EQ(panelText(1), QStringLiteral("Long saved. "));
  EXPECT_EQ(text()->Text(), QStringLiteral("S") + QString::fromUtf8(bytes).mid(2));
}

// A text in an 8-bit encoding other than UTF-8 and GB18030 saved unedited
// keeps its bytes; edited, it cannot be written back in its encoding, so the
// save is refused with the reason and the book stays as it was.
TEST_F(ShowTest, ALatin1TextSavedUneditedKeepsItsBytes) {
  // The bytes E9 and EF do not form valid UTF-8 here, and the two lines end differently so that
  // both endings have to survive. Each escape stops at the next character because a space and a
  // "v" are not hex digits; a letter from a to f there would be drawn into it.
  const QByteArray latin1 = "caf\xE9 au lait\r\nna\xEFve\n";
  const QString file = path(QStringLiteral("Latin.ebl"));
  qint32 id = 0;
  {
    ShowLibrary lib(file);
    id = lib.addBook(1, QStringLiteral("Latin"), latin1);
  }
  startWith(file);
  show(id);
  form->rt1_KeyDown(83, 1);
  EXPECT_EQ(stored(id), latin1);
  EXPECT_EQ(panelText(1), QStringLiteral("Latin saved. "));
  // Setting a changed text makes this an edited save, which needs the whole text encoded anew and
  // so cannot fall back on the stored bytes.
  text()->setText(text()->Text() + QStringLiteral("more"));
  form->rt1_KeyDown(83, 1);
  EXPECT_EQ(stored(id), latin1);
  EXPECT_EQ(panelText(1), QStringLiteral("Latin: not a text in a known encoding; not saved."));
}

TEST_F(ShowTest, ASaveIntoAnythingButTheShownBookIsRefused) {
  startWith(makeLibrary());
  show(8);
  text()->setText(QStringLiteral("overwrite"));
  // The box goes on holding the text of book 8 while the tree moves elsewhere. A save aims at the
  // selected row, so without the refusal this text would overwrite a class or a picture.
  const QByteArray classRow = stored(7);
  ASSERT_TRUE(form->libraryTree().gotoBookID(7, false).value_or(false));
  form->rt1_KeyDown(83, 1);
  EXPECT_EQ(stored(7), classRow);
  EXPECT_EQ(panelText(1), QStringLiteral("Pics saving failure!"));
  ASSERT_TRUE(form->libraryTree().gotoBookID(9, false).value_or(false));
  const QByteArray picture = stored(9);
  form->rt1_KeyDown(83, 2);
  EXPECT_EQ(stored(9), picture);
  EXPECT_EQ(panelText(1), QStringLiteral("p1 saving failure!"));
  // Back on the shown book the same text may be saved. 83 is the code of the letter S and the
  // second argument the modifiers: 0 saves nothing, while 1, 2 and 4 each count as a request to
  // save.
  ASSERT_TRUE(form->libraryTree().gotoBookID(8, false).value_or(false));
  form->rt1_KeyDown(83, 0);
  EXPECT_EQ(stored(8), QByteArray("line one\r\nline two")) << "no modifier, no save";
  form->rt1_KeyDown(83, 4);
  EXPECT_EQ(stored(8), QByteArray("overwrite"));
}

// ---- The picture viewer ----

TEST_F(ShowTest, TheWheelStepsThroughPicturesAndClasses) {
  startWith(makeLibrary());
  // The window registers exactly one handler for message 522 while it is open, and the end of the
  // test checks that closing removes it.
  EXPECT_EQ(toolkit::MSubclass::clients(form->hwnd(), 522).size(), 1u);
  // With a text shown the wheel does nothing.
  show(8);
  form->mousewhell(-120, 0);
  EXPECT_EQ(selectedId(), 8);
  show(9);
  // A negative turn goes forward and a positive one back, so this goes from p1 (9) to p2 (10).
  form->mousewhell(-120, 0);
  EXPECT_EQ(selectedId(), 10);
  EXPECT_EQ(panelText(1), QStringLiteral("Pics/p2(png/1K)"));
  // Into the next class at its first book, back at the last of the one before.
  form->mousewhell(-120, 0);
  EXPECT_EQ(selectedId(), 12);
  EXPECT_TRUE(picture1()->isVisible());
  EXPECT_EQ(panelText(1), QStringLiteral("More/q1(png/1K)"));
  form->mousewhell(120, 0);
  EXPECT_EQ(selectedId(), 10);
  EXPECT_TRUE(node(11)->expanded()) << "the class left keeps its state";
  // After a picture the text reached is shown; then the wheel rests.
  form->mousewhell(120, 0);
  form->mousewhell(120, 0);
  // Two turns back from p2 (10): the first reaches p1 (9), the second the text t (8).
  EXPECT_EQ(selectedId(), 8);
  EXPECT_TRUE(text()->isVisible());
  form->mousewhell(120, 0);
  EXPECT_EQ(selectedId(), 8);
  // The root does nothing.
  show(9);
  tree()->setSelectedNode(node(1));
  form->mousewhell(-120, 0);
  form->mousewhell(120, 0);
  EXPECT_EQ(selectedId(), 1);
  // The handle is kept before closing, so that the registrations can still be looked up under it
  // afterwards.
  const qint32 window = form->hwnd();
  form->close();
  EXPECT_EQ(toolkit::MSubclass::clients(window, 522).size(), 0u);
}

TEST_F(ShowTest, OriginalSizeTwiceAndTheBorderToggle) {
  startWith(makeLibrary());
  show(9);
  QAction* size = form->commands().actionNamed(QStringLiteral("menu_图像扩展"));
  // The menu text names what the next click will do, so it offers fitting while pictures have
  // their original size and the other way round.
  size->trigger();
  EXPECT_FALSE(form->bookView().fitPictures());
  EXPECT_EQ(size->text(), QStringLiteral("Fit to &Window"));
  EXPECT_TRUE(picture1()->isVisible());
  size->trigger();
  EXPECT_TRUE(form->bookView().fitPictures());
  EXPECT_EQ(size->text(), QStringLiteral("&Original Size"));
  QAction* border = form->commands().actionNamed(QStringLiteral("menu_图片加边框"));
  // The border setting is static and outlasts this window, so the test works from whatever value
  // it finds and toggles twice to put it back.
  const bool was = Modini::showPicBorder;
  border->trigger();
  EXPECT_NE(Modini::showPicBorder, was);
  EXPECT_EQ(border->text(), Modini::showPicBorder ? QStringLiteral("Hide Pic &Border")
                                                  : QStringLiteral("Show Pic &Border"));
  border->trigger();
  EXPECT_EQ(Modini::showPicBorder, was);
}

TEST_F(ShowTest, ALeftDragPansThePicture) {
  startWith(makeLibrary());
  form->bookView().switchPictureFit();  // native size, small picture centred
  show(9);
  QWidget* picture = picture1();
  const QPoint before = picture->pos();
  QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseMove(picture, QPoint(15, 12));
  QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(15, 12));
  // The picture follows the pointer by the distance dragged: from (5, 5) to (15, 12) is 10 across
  // and 7 down. The release must not add to it.
  EXPECT_EQ(picture->pos(), before + QPoint(10, 7));
}

TEST_F(ShowTest, TheThumbnailWindowShowsItsPicturesHere) {
  startWith(makeLibrary());
  // The window is opened once from a class (7) and once from a picture inside it (10). The picture
  // chosen, 13, lies in another class, which shows that the tree selection does not follow it.
  for (const qint32 start : {7, 10}) {
    ASSERT_TRUE(form->libraryTree().gotoBookID(start, false).value_or(false));
    // The first pass leaves the picture on view, so the pane is reset to make the visibility check
    // count for each pass.
    form->display().showPane(nullptr);
    bool handled = false;
    whileModal([&](QWidget& modal) {
      auto* thumb = dynamic_cast<viewers::FormThunmb*>(&modal);
      // A failed ASSERT leaves only this callback; whileModal still closes the window afterwards,
      // so the test cannot hang on it.
      ASSERT_NE(thumb, nullptr);
      thumb->showBookID.raise(form->hwnd(), 13, handled);
    });
    inEventLoop([this] { form->bookView().showThumbnails(); });
    EXPECT_TRUE(handled);
    EXPECT_TRUE(picture1()->isVisible());
    EXPECT_EQ(selectedId(), start);
  }
}

TEST_F(ShowTest, ExportingAPicture) {
  startWith(makeLibrary());
  ASSERT_TRUE(form->libraryTree().gotoBookID(8, false).value_or(false));
  form->bookView().exportPicture();
  EXPECT_EQ(panelText(1), QStringLiteral("Current selection is not a picture."));
  ASSERT_TRUE(form->libraryTree().gotoBookID(9, false).value_or(false));
  form->statusBar().showmsg(QString(), 1);
  // An empty file name means no target was chosen: nothing is written and no message appears,
  // which is why panel 1 was emptied first.
  prompter.answer(QString());
  form->bookView().exportPicture();
  EXPECT_EQ(panelText(1), QString());
  EXPECT_TRUE(QDir(path(QString())).entryList({QStringLiteral("*.png")}).isEmpty());
  const QString target = path(QStringLiteral("out.png"));
  prompter.answer(target);
  form->bookView().exportPicture();
  EXPECT_EQ(panelText(1), QStringLiteral("p1 exported to ") + target);
  // The exported file must equal the stored bytes, so the picture is copied out and not encoded
  // again.
  EXPECT_EQ(readFile(path(QStringLiteral("out.png"))), stored(9));
}

TEST_F(ShowTest, TheWallpaperOutlivesTheTemporaryFolderAndARefusalIsReported) {
  // The wallpaper files go to the user's data folder.
  const testsupport::ScopedEnv dataHome("XDG_DATA_HOME", path(QStringLiteral("data")).toUtf8());
  startWith(makeLibrary());
  // Stands in for the real desktop while `scoped` is alive. It is declared first so that it is
  // destroyed last and the setter never points at a dead object.
  testsupport::RecordingWallpaper desktop;
  const platform::shell::ScopedWallpaperSetter scoped(desktop);
  ASSERT_TRUE(form->libraryTree().gotoBookID(8, false).value_or(false));
  form->bookView().setPictureAsWallpaper();
  EXPECT_EQ(panelText(1), QStringLiteral("It can not be set as a desk wallpaper because of "
                                         "selected book is not a picture."));
  ASSERT_TRUE(form->libraryTree().gotoBookID(9, false).value_or(false));
  // Set twice in a row to check that each call writes a file of its own name and does not reuse
  // the one already in use.
  form->bookView().setPictureAsWallpaper();
  form->bookView().setPictureAsWallpaper();
  ASSERT_EQ(desktop.files.size(), 2u);
  EXPECT_NE(desktop.files[0], desktop.files[1]);
  clsFilePath().clearTmpPath();
  // The file is loaded only after the temporary folder has been cleared. A missing file would give
  // a null image of size 0 by 0.
  EXPECT_EQ(QImage(desktop.files[0]).size(), QSize(40, 30));
  EXPECT_FALSE(child("Pictmp")->isVisible());
  desktop.refuse = true;
  form->bookView().setPictureAsWallpaper();
  EXPECT_EQ(panelText(1), QStringLiteral("Set desk wallpapter error: No desktop here."));
}

}  // namespace

}  // namespace manager
