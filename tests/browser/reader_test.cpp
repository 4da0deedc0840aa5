/*
 * Tests Full Screen Show, which sends a text to the reader window, a picture to the picture
 * browser, and a PDF or media book to a modal full-window viewer. The tests open a library of
 * known books, run the command on one of them and check what opened. The reader's roll and the
 * modal viewer both block the calling test, so timers set beforehand act from inside their event
 * loops. Waits are measured on a manual clock, and the reader's shared settings are saved and put
 * back around each test.
 */
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStringEncoder>
#include <QStyle>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>

#include "browser/form_browser_reader.h"
#include "foundation/mod_public.h"
#include "platform/docview/document_control.h"
#include "platform/locations.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/window_services/clock.h"
#include "tests/browser/library_fixture.h"
#include "tests/docview/docview_fixture.h"
#include "tests/support/scoped_env.h"
#include "viewers/form_media.h"
#include "viewers/picture_browser.h"

namespace browser {

namespace {

using browsertest::BrowserLibraryTest;
using browsertest::kRoot;
using browsertest::pngBytes;

const QString kNotAvailable = QStringLiteral("Full show is not available for this doc type.");
// The tests count offsets in this text: "two" begins at 4 and "three" at 8.
const QString kFirstText = QStringLiteral("one two three four five six seven eight nine ten");

// The browser on Reading.ebl: class A holding the text First, the picture
// Pic, the text Second, a link, an empty PDF, a PDF, a book of an unknown
// format and a GB18030 text; the waits run on a clock the test moves.
class ReaderTest : public BrowserLibraryTest {
 protected:
  void SetUp() override {
    BrowserLibraryTest::SetUp();
    // The clock is in place before a window opens, so the waits of a roll are measured on it from
    // the start.
    platform::ui::setClock(&clock);
    // These settings are process-wide and the tests change them, so their values are kept here and
    // written back in the same order by TearDown.
    m_saved = {ModPublic::wSleep, ModPublic::ddScale, ModPublic::textWinBackPicShowTime};
  }
  void TearDown() override {
    // The base class takes its part down first, while the test's clock is still installed. The
    // clock is a member of the fixture, so it is withdrawn before the fixture is destroyed.
    BrowserLibraryTest::TearDown();
    std::tie(ModPublic::wSleep, ModPublic::ddScale, ModPublic::textWinBackPicShowTime) = m_saved;
    platform::ui::setClock(nullptr);
  }

  void startOnReading(const QByteArray& settings = {}) {
    const QString file = path(QStringLiteral("Reading.ebl"));
    {
      // The inner scope ends the writer before the browser opens the same file. The order of the
      // books matters: going back or forward and rolling pass through First, Pic and Second in
      // turn.
      testsupport::LibraryWriter lib(file);
      a = lib.addClass(kRoot, QStringLiteral("A"));
      first = lib.addBook(a, QStringLiteral("First"), kFirstText.toUtf8());
      pic = lib.addBook(a, QStringLiteral("Pic"), pngBytes(32, 24), QStringLiteral("png"));
      second = lib.addBook(a, QStringLiteral("Second"), "the second text");
      link = lib.addBook(a, QStringLiteral("Link"), "https://example.org/", QStringLiteral("url"));
      nothing = lib.addBook(a, QStringLiteral("Nothing"), QByteArray(), QStringLiteral("pdf"));
      other = lib.addBook(a, QStringLiteral("Data"), "data", QStringLiteral("xyz"));
      QStringEncoder gb("GB18030");
      chinese = lib.addBook(a, QStringLiteral("Chinese"), QByteArray(gb(browsertest::kGbText)));
    }
    startOn({file}, settings);
    click(a);
  }

  // Full Screen Show on book `id` shown first, the caret of the text pane
  // at `caret`; the reader it opened, active.
  FormBook* fullScreenOn(qint32 id, int caret = 0) {
    click(id);
    // A picture hides the text pane, and then there is no caret to set.
    if (text()->isVisible()) text()->setSelStart(caret);
    form->menu_全屏幕浏览_Click();
    FormBook* reader = form->fullShow().reader();
    if (reader) {
      // The reader fills in its text when it is activated and takes keys as the active window, so
      // the helper waits for that. It returns null when the command opened no reader.
      QApplication::setActiveWindow(reader);
      EXPECT_TRUE(QTest::qWaitForWindowActive(reader));
    }
    return reader;
  }

  // Runs the reader's roll; each pass of its waits asks `stop` whether to
  // press Esc in the text, which ends the roll.
  void rollUntil(FormBook& reader, const std::function<bool()>& stop) {
    QTimer watch;
    int passes = 0;
    // Command1_Click returns when the roll is over, so the roll can be ended just from inside its
    // waits. A timer of zero interval fires on each pass of their event loop.
    QObject::connect(&watch, &QTimer::timeout, [&] {
      // A pass is counted when the stop condition is false. A roll that never meets it gets Esc at
      // pass 10,001, which ends the hang and makes the check after the roll fail.
      if (stop() || ++passes > 10'000) QTest::keyClick(&reader.rt1(), Qt::Key_Escape);
    });
    watch.start(0);
    reader.Command1_Click();
    EXPECT_LE(passes, 10'000) << "the roll was stopped by the watch";
  }

  // The bytes of the copy named `name` a full-window show wrote into a
  // folder of its own in the private temporary folder; empty when none.
  static QByteArray shownCopy(const QString& name) {
    // Searches the show folders for the first one that has the file. An empty result can also come
    // from a copy that is itself empty.
    const QDir tmp(platform::locations::tempFolder());
    for (const QString& show : tmp.entryList({QStringLiteral("show-*")}, QDir::Dirs)) {
      const QString file = tmp.filePath(show + QLatin1Char('/') + name);
      if (QFileInfo::exists(file)) return readFile(file);
    }
    return {};
  }

  // The defaults are what the caller gets when the command returned without a viewer having
  // appeared.
  struct FullWindowShown {
    bool shown = false;
    QString file;
    QString gs;
  };
  // Runs `command` while a timer closes the full-window viewer once it
  // shows, noting the file and type it was given. The window is closed once
  // its own loop runs: a close while it loads would come before that loop
  // and be lost.
  static FullWindowShown closingFullWindow(const std::function<void()>& command) {
    FullWindowShown seen;
    // The level rises when a nested event loop is executed, but not while messages are merely
    // pumped during loading. From a test body it is 0, and inside the viewer's own loop 1, so an
    // unequal level tells that a close will now be heeded.
    const int outerLoops = QThread::currentThread()->loopLevel();
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (QThread::currentThread()->loopLevel() == outerLoops) return;
      // Another kind of modal window, or none, gives null and the timer tries again.
      auto* full = dynamic_cast<viewers::FormMedia*>(QApplication::activeModalWidget());
      if (full == nullptr || !full->isVisible()) return;
      // The file and type are read before the close, which ends the viewer's loop and lets the
      // command return.
      seen = {true, full->showFileName(), full->showFileGS()};
      full->reject();
    });
    closer.start(5);
    command();
    return seen;
  }

  // Deferred deletions run, as when control returns to the event loop.
  static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  platform::ui::ManualClock clock;
  // Ids of the class and its books, zero until startOnReading has written the library.
  qint32 a = 0, first = 0, pic = 0, second = 0, link = 0, nothing = 0, other = 0, chinese = 0;

 private:
  std::tuple<std::int32_t, float, std::int32_t> m_saved;
};

// ---- Full Screen Show ----

TEST_F(ReaderTest, FullScreenShowByKindOfNode) {
  startOnReading();
  const QByteArray words("words of a file\nwithout a format\n");
  // Added to the open library, unlike the books of startOnReading, because this one needs an empty
  // format. The tree does not know it until its class is refreshed.
  const qint32 plain = form->cbooks()->insertBinData(a, QStringLiteral("README"), words,
                                                     static_cast<qint32>(words.size()), "");
  form->treePane().refreshNode(node(a));
  const QString tmp = platform::locations::tempFolder();
  const struct {
    const char* name;
    qint32 id;
    QString panel;
    bool reader;
  } cases[] = {
      {"a class", a, kNotAvailable, false},
      {"a book of no viewer's format", other, kNotAvailable, false},
      {"a link book, its file written first", link, kNotAvailable, false},
      {"an empty book shows nothing", nothing, QString(), false},
      {"a text without a format, shown as text, opens the reader", plain, QString(), true},
      {"a text book opens the reader", first, QString(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    click(c.id);
    // Clears the status first, so a message left by the previous case cannot pass for this one's.
    form->showmsg(QString(), 0);
    form->menu_全屏幕浏览_Click();
    EXPECT_EQ(form->statusRow().panelText(1), c.panel);
    EXPECT_EQ(form->fullShow().reader() != nullptr, c.reader);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
  // A link's file is written even though the command then reports that it cannot show it, while an
  // empty book leaves no file in either place.
  EXPECT_EQ(shownCopy(QStringLiteral("Link.url")), "https://example.org/");
  EXPECT_FALSE(QFileInfo::exists(tmp + QStringLiteral("Nothing.pdf")));
  EXPECT_EQ(shownCopy(QStringLiteral("Nothing.pdf")), QByteArray());

  // Nothing selected: nothing happens.
  form->fullShow().reader()->close();
  // A closed reader is deleted later, not at once; without this step the old one could still be
  // reported after the next command.
  settle();
  tree()->setSelectedNode(nullptr);
  form->menu_全屏幕浏览_Click();
  EXPECT_EQ(form->fullShow().reader(), nullptr);
}

TEST_F(ReaderTest, APdfShowsInTheFullWindowFromItsTemporaryCopy) {
  startOnReading();
  {
    // The painter is declared after the writer, so it is destroyed first and the file is complete
    // when the scope ends and it is read.
    QPdfWriter writer(path(QStringLiteral("paper.pdf")));
    QPainter painter(&writer);
    painter.drawText(100, 100, QStringLiteral("Page 1"));
  }
  const QByteArray bytes = readFile(path(QStringLiteral("paper.pdf")));
  const qint32 paper = form->cbooks()->insertBinData(a, QStringLiteral("Paper"), bytes,
                                                     static_cast<qint32>(bytes.size()), "pdf");
  form->treePane().refreshNode(node(a));
  click(paper);
  const FullWindowShown full = closingFullWindow([this] { form->menu_全屏幕浏览_Click(); });
  EXPECT_TRUE(full.shown);
  // The copy is still there after the viewer has closed, and it must equal the stored book byte
  // for byte.
  EXPECT_EQ(shownCopy(QStringLiteral("Paper.pdf")), bytes);
}

// A media book shows in the full-window viewer from its own file, given
// back whole first, with its type.
TEST_F(ReaderTest, AMediaBookShowsInTheFullWindowFromItsOwnFile) {
  if (!platform::docview::isAvailable(platform::docview::ControlKind::MediaPlayer))
    GTEST_SKIP() << "no multimedia backend";
  // The records of protected files go to this test's own data folder.
  const testsupport::ScopedEnv dataHome("XDG_DATA_HOME",
                                        QFile::encodeName(path(QStringLiteral("user-data"))));
  startOnReading();
  const QByteArray wave = docviewtest::waveFile();
  const QString file = writeFile(QStringLiteral("films/tone.wav"), wave);
  const qint32 clip = form->cbooks()->insertAMediaFile(a, file);
  ASSERT_GT(clip, 0);
  form->treePane().refreshNode(node(a));
  click(clip);
  const FullWindowShown full = closingFullWindow([this] { form->menu_全屏幕浏览_Click(); });
  ASSERT_TRUE(full.shown);
  // Canonical paths are compared because the two may be spelled differently, by a symbolic link or
  // a relative part, and still name the same file.
  EXPECT_EQ(QFileInfo(full.file).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
  EXPECT_EQ(full.gs, QStringLiteral("wav"));
  // The file on disk must again be what it was before it was taken into the library.
  EXPECT_EQ(readFile(file), wave);
  EXPECT_EQ(form->fullShow().reader(), nullptr);
}

TEST_F(ReaderTest, APictureOpensThePictureBrowserOnItsClass) {
  startOnReading("[systemOptions]\r\npictureBrowserBackColor=255\r\n");
  click(pic);
  form->menu_全屏幕浏览_Click();
  viewers::Formtree图像浏览& browser = viewers::Formtree图像浏览::instance();
  EXPECT_TRUE(browser.isVisible());
  EXPECT_EQ(browser.currBookID(), pic);
  EXPECT_EQ(form->fullShow().reader(), nullptr);
  // The wait cursor must be down once the picture browser is open.
  EXPECT_FALSE(platform::ui::waitCursorShown());
  // Its unload goes to its book in the main window.
  click(first);
  browser.close();
  EXPECT_EQ(selectedId(), pic);
}

// ---- The reader ----

TEST_F(ReaderTest, TheReaderShowsTheMainWindowsTextTitleAndCaret) {
  startOnReading();
  FormBook* reader = fullScreenOn(first, 4);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->rt1().Text(), kFirstText);
  EXPECT_EQ(reader->Label1().text(), QStringLiteral("A/First"));
  EXPECT_EQ(reader->rt1().SelStart(), 4);
  // The reader marks its place by selecting five characters from the caret: offsets 4 to 8 are
  // "two t".
  EXPECT_EQ(reader->rt1().SelText(), QStringLiteral("two t"));
  EXPECT_TRUE(reader->Timer1().isActive());
  EXPECT_EQ(reader->Timer1().interval(), 300);
  EXPECT_TRUE(reader->isFullScreen());
  EXPECT_TRUE(reader->windowFlags() & Qt::FramelessWindowHint);
  // Qt::Tool is made of several bits, some shared with other window types, so the masked value is
  // compared with the whole flag; a test for non-zero would also pass for a plain window.
  EXPECT_EQ(reader->windowFlags() & Qt::Tool, Qt::Tool) << "not in the task bar";
  EXPECT_FALSE(reader->Frame1().isVisible());
  EXPECT_EQ(reader->Frame1().title(), QStringLiteral("explain"));
  EXPECT_EQ(reader->Label1().alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
  EXPECT_TRUE(reader->Label1().font().bold());
  const struct {
    QPushButton& button;
    const char* caption;
    const char* tip;
  } buttons[] = {
      {reader->Command2(), "", "Select font "},
      {reader->Command3(), "", "Select back color "},
      {reader->Command1(), "Scroll", "Scrolling the text"},
      {reader->Command5(), "", "go to previous doc"},
      {reader->Command6(), "", "go to next doc"},
      {reader->cmdOK(), "Quit", "close me"},
  };
  for (const auto& b : buttons) {
    EXPECT_EQ(b.button.text(), QString::fromLatin1(b.caption)) << b.tip;
    EXPECT_EQ(b.button.toolTip(), QString::fromLatin1(b.tip));
    // A button without a caption must at least have an icon.
    EXPECT_FALSE(b.button.icon().isNull() && b.button.text().isEmpty()) << b.tip;
  }
  // The title line reaches the roll button; the buttons sit on the bottom
  // edge, Quit at the right.
  EXPECT_EQ(reader->Label1().geometry().right() + 1, reader->Command1().x());
  // QRect::right() is the last column inside the rectangle, and the window's last is width - 1, so
  // width - 3 leaves two free columns beside the button.
  EXPECT_EQ(reader->cmdOK().geometry().right(), reader->width() - 3);

  // Activation shows the opening's text and caret again.
  reader->Command6_Click();
  EXPECT_EQ(reader->rt1().Text(), QString()) << "the picture after First";
  // Moving the activation away and back makes the reader load again. It must return to First at
  // offset 4, although it was showing the next book.
  QApplication::setActiveWindow(form.get());
  QApplication::setActiveWindow(reader);
  EXPECT_TRUE(QTest::qWaitForWindowActive(reader));
  EXPECT_EQ(reader->rt1().Text(), kFirstText);
  EXPECT_EQ(reader->rt1().SelStart(), 4);
}

TEST_F(ReaderTest, NotWhileThePaneShowsAPictureAndNotUndecodedBytes) {
  startOnReading();
  // The text pane is hidden by the picture here, and the command opens no reader.
  EXPECT_EQ(fullScreenOn(pic), nullptr);
  FormBook* reader = fullScreenOn(chinese);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->rt1().Text(), browsertest::kGbText);
}

TEST_F(ReaderTest, PreviousAndNextTakeTheMainWindowsTextAndKeepTheTitle) {
  startOnReading();
  FormBook* reader = fullScreenOn(pic);
  ASSERT_EQ(reader, nullptr);
  // Opens on the third book, so that two steps back cross the picture and reach the first text.
  reader = fullScreenOn(second, 3);
  ASSERT_NE(reader, nullptr);
  reader->Command5_Click();
  EXPECT_EQ(selectedId(), pic);
  EXPECT_EQ(reader->rt1().Text(), QString());
  reader->Command5_Click();
  EXPECT_EQ(selectedId(), first);
  EXPECT_EQ(reader->rt1().Text(), kFirstText);
  EXPECT_EQ(reader->rt1().SelStart(), 0);
  // The title stays the one the reader was opened with, though the selection has moved on to
  // First.
  EXPECT_EQ(reader->Label1().text(), QStringLiteral("A/Second"));
  // The first book has no previous one: its text again, from the top.
  reader->rt1().setSelStart(9);
  reader->Command5_Click();
  EXPECT_EQ(selectedId(), first);
  EXPECT_EQ(reader->rt1().Text(), kFirstText);
  EXPECT_EQ(reader->rt1().SelStart(), 0);
}

TEST_F(ReaderTest, QuitHandsBackEightCharactersAndEscNothing) {
  startOnReading();
  FormBook* reader = fullScreenOn(first, 2);
  ASSERT_NE(reader, nullptr);
  reader->rt1().setSelStart(8);
  // Esc drops the reader's place: the main window keeps the caret at 2, where it was before, with
  // nothing selected.
  QTest::keyClick(&reader->rt1(), Qt::Key_Escape);
  EXPECT_FALSE(reader->isVisible());
  EXPECT_EQ(text()->SelStart(), 2);
  EXPECT_EQ(text()->SelLength(), 0);
  settle();
  EXPECT_EQ(form->fullShow().reader(), nullptr) << "a closed reader is destroyed";

  reader = fullScreenOn(first, 2);
  ASSERT_NE(reader, nullptr);
  reader->rt1().setSelStart(8);
  // Quit carries the reader's place over: the caret goes to 8 and eight characters are selected,
  // offsets 8 to 15, "three fo".
  QTest::mouseClick(&reader->cmdOK(), Qt::LeftButton);
  EXPECT_FALSE(reader->isVisible());
  EXPECT_EQ(text()->SelStart(), 8);
  EXPECT_EQ(text()->SelText(), QStringLiteral("three fo"));
}

TEST_F(ReaderTest, TheFirstEscStopsARollAndTheSecondCloses) {
  startOnReading();
  // A QPointer turns null when the window is destroyed, so the pointer cannot dangle after the
  // close.
  QPointer<FormBook> reader = fullScreenOn(first);
  ASSERT_NE(reader, nullptr);
  ModPublic::wSleep = 1;
  int escapes = 0;
  // True on the third pass and on no other, so a single Esc is sent. A condition that stayed true
  // could send a second one, and that closes the reader.
  rollUntil(*reader, [&] { return ++escapes == 3; });
  EXPECT_TRUE(reader->isVisible()) << "the first Esc stopped the roll";
  EXPECT_TRUE(reader->rollStopped());
  QTest::keyClick(&reader->rt1(), Qt::Key_Escape);
  EXPECT_FALSE(reader->isVisible());
  // Esc on the Scroll button stops a roll too.
  reader = fullScreenOn(first);
  // Queued before the blocking click below; it runs in the roll's first wait.
  QTimer::singleShot(0, [&] { QTest::keyClick(&reader->Command1(), Qt::Key_Escape); });
  reader->Command1_Click();
  EXPECT_TRUE(reader->isVisible());
}

// At a text's end the roll pauses, takes the next book from the main window
// and goes on from the top; a picture gives an empty text that is passed
// over at once.
TEST_F(ReaderTest, ARollGoesOnThroughTheNextBooksPassingOverAPicture) {
  startOnReading();
  FormBook* reader = fullScreenOn(first);
  ASSERT_NE(reader, nullptr);
  ModPublic::wSleep = 0;
  std::vector<qint32> passed;
  const std::int64_t start = clock.nowMs();
  // Notes the selected book whenever it changes, so each step of the roll appears once in the
  // list, and stops when Second is reached.
  rollUntil(*reader, [&] {
    if (passed.empty() || passed.back() != selectedId()) passed.push_back(selectedId());
    return selectedId() == second;
  });
  EXPECT_EQ(passed, (std::vector<qint32>{first, pic, second}));
  EXPECT_EQ(reader->rt1().Text(), QStringLiteral("the second text"));
  EXPECT_EQ(reader->Label1().text(), QStringLiteral("A/First"));
  // Two ends lie before Second, that of First and that of the picture's empty text, so 2 x 200 ms
  // must have passed on the test's clock.
  EXPECT_GE(clock.nowMs() - start, 400) << "a pause of 0.2 s at each end";
}

TEST_F(ReaderTest, ARollReachesTheEndOfALongSingleLine) {
  startOnReading();
  QString line;
  // 40,000 words of six characters make 240,000 characters without a line break, so all the
  // scrolling comes from wrapping.
  for (int i = 0; i < 40'000; ++i) line += QStringLiteral("word%1 ").arg(i % 10);
  const qint32 long1 = form->cbooks()->insertText(a, QStringLiteral("Long"), line);
  form->treePane().refreshNode(node(a));
  FormBook* reader = fullScreenOn(long1);
  ASSERT_NE(reader, nullptr);
  ModPublic::wSleep = 1;
  QScrollBar& bar = *reader->rt1().verticalScrollBar();
  ASSERT_GT(bar.maximum(), 1000);
  // Starts 300 short of the end, which saves rolling through the whole text.
  bar.setValue(bar.maximum() - 300);
  // The distance from the end at which the text counts as finished, derived from the font size: 8
  // points give 8 x 15 x 2.2 = 264, which leaves 36 of the 300 to roll.
  const int margin = qRound(reader->rt1().font().pointSizeF() * 15 * 2.2);
  int reached = 0;
  rollUntil(*reader, [&] {
    // Keeps the highest position seen, so a bar that is sent back to the top does not undo what
    // was reached.
    reached = std::max(reached, bar.value());
    return reached + margin >= bar.maximum();
  });
  EXPECT_GE(reached + margin, bar.maximum());
}

TEST_F(ReaderTest, RightPressesChangeTheSpeedWrappingAtBothEnds) {
  startOnReading();
  FormBook* reader = fullScreenOn(first);
  ASSERT_NE(reader, nullptr);
  // Mouse events of a scrolling text arrive at its viewport, so the presses are sent there and not
  // to the text control.
  QWidget& view = *reader->rt1().viewport();
  const int width = reader->rt1().width();
  const struct {
    std::int32_t before;
    int x;
    // A press at the left lowers the value by one and one at the right raises it, within 0 to 15:
    // 0 goes down to 15, 15 goes up to 0, and 6 becomes 5 or 7.
    std::int32_t after;
  } cases[] = {{0, 10, 15}, {15, width - 30, 0}, {6, 10, 5}, {6, width - 30, 7}};
  for (const auto& c : cases) {
    ModPublic::wSleep = c.before;
    QTest::mousePress(&view, Qt::RightButton, {}, QPoint(c.x, 10));
    EXPECT_EQ(ModPublic::wSleep, c.after) << c.before;
  }
}

TEST_F(ReaderTest, FontAndBackColourThroughTheBrowsersDialogs) {
  startOnReading();
  FormBook* reader = fullScreenOn(first);
  ASSERT_NE(reader, nullptr);
  QFont serif(QStringLiteral("DejaVu Serif"));
  serif.setPointSizeF(15);
  // Both answers are queued before the buttons are pressed and are used up in this order, font
  // first and colour second.
  prompter.answer(platform::ui::FontChoice{serif, QColor(0, 0x80, 0)});
  prompter.answer(QColor(0x10, 0x20, 0x30));
  reader->Command2_Click();
  reader->Command3_Click();
  EXPECT_EQ(prompter.prompts(), (QStringList{"Set Font", "Please Back Color"}));
  EXPECT_EQ(reader->rt1().font().family(), QStringLiteral("DejaVu Serif"));
  // Reads the colour from the middle of the text, to show that it was not set at the start alone.
  reader->rt1().setSelStart(20);
  EXPECT_EQ(reader->rt1().SelColor(), 0x008000);
  // Colours are kept with red in the lowest byte and blue in the highest, so the choice 10, 20, 30
  // is stored as 0x302010.
  EXPECT_EQ(Modini::bookTextBackColor, 0x302010);
  EXPECT_EQ(reader->rt1().BackColor(), 0x302010);
}

TEST_F(ReaderTest, TheTextAreaFollowsTheScale) {
  startOnReading();
  FormBook* reader = fullScreenOn(first);
  ASSERT_NE(reader, nullptr);
  ModPublic::ddScale = 1.0f;
  reader->layOut();
  // The size at scale 1 is the measure for the second layout: an area of 1000 x 700 would have to
  // become 800 x 560. layOut is called after each change to apply the new scale.
  const QSize whole = reader->rt1().size();
  ModPublic::ddScale = 0.8f;
  reader->layOut();
  EXPECT_EQ(reader->rt1().size(), QSize(qRound(whole.width() * 0.8), qRound(whole.height() * 0.8)));
  EXPECT_GT(whole.width(), reader->width()) << "its scroll bar beyond the right edge";
}

// Closing the program during a roll hides the reader and ends the roll; the
// reader goes once the roll has returned, and the settings keep the
// background interval the user chose.
TEST_F(ReaderTest, ClosingTheProgramDuringARollKeepsTheBackgroundInterval) {
  startOnReading("TextWinBackPicSHowTime=7\r\n");
  // Makes sure that the setting was read, or finding it in the saved file at the end would prove
  // little.
  ASSERT_EQ(ModPublic::textWinBackPicShowTime, 7);
  QPointer<FormBook> reader = fullScreenOn(first);
  ASSERT_NE(reader, nullptr);
  ModPublic::wSleep = 1;
  bool stillThere = false;
  // Runs inside the roll's wait, so the program is closed while the reader's method is still on
  // the stack. A reader already queued for deletion could go in this settle, and the check after
  // it shows that it has not.
  QTimer::singleShot(0, [&] {
    form->close();
    settle();
    stillThere = !reader.isNull() && !reader->isVisible();
  });
  reader->Command1_Click();
  EXPECT_TRUE(stillThere) << "hidden, and not destroyed under its roll";
  // The roll has returned, so the deletion may now run and the pointer must become null.
  settle();
  EXPECT_TRUE(reader.isNull());
  EXPECT_TRUE(settingsText().contains(QStringLiteral("TextWinBackPicSHowTime=7")));
}

}  // namespace

}  // namespace browser
