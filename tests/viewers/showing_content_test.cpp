#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QThreadPool>
#include <QUrl>

#include "foundation/mod_ini.h"
#include "platform/docview/document_control.h"
#include "platform/docview/web_control.h"
#include "platform/text/encoding.h"
#include "platform/text/line_ends.h"
#include "store/ctreebook.h"
#include "tests/docview/docview_fixture.h"
#include "tests/support/crafted_sql.h"
#include "tests/support/scoped_env.h"
#include "tests/toolkit/picture_test_support.h"
#include "tests/viewers/viewer_fixture.h"
#include "toolkit/picture_box.h"
#include "viewers/stored_book_show.h"

namespace viewertest {
namespace {

using platform::docview::ControlKind;

// Compared as a whole string, prefix included. The prefix stays "showData error" even when the
// damage is found on a worker thread, after showData has returned true.
const QString kDamaged =
    QStringLiteral("showData error: the picture can not be read (damaged or not a picture).");

// Adds to the viewer fixture a known size and short ways to reach the controls. The picture
// numbers in the tests follow from that size, so a change to ready() changes them too.
class ShowingTest : public ViewerTest {
 protected:
  // The area of 402 x 302 leaves 400 x 300 for a picture, one pixel in from each side, which is
  // the QRect(1, 1, 400, 300) the picture tests expect. `missing` names the controls the viewer
  // has to do without. The messages are cleared last, so that nothing said during the set-up is
  // counted by a test.
  CMediaShow& ready(std::vector<ControlKind> missing = {ControlKind::OfficeFrame}) {
    CMediaShow& v = init(11, std::move(missing));
    v.setRect(0, 0, 402, 302);
    clearMessages();
    return v;
  }
  // The control is looked up by name on each call and cast without a check, so the name must go on
  // standing for a PictureBox.
  toolkit::PictureBox* picture1() {
    return static_cast<toolkit::PictureBox*>(viewer->getControl(QStringLiteral("picture1")));
  }
  // The parent area of the viewers; it is expected to be hidden when a format goes to the desktop
  // instead.
  QWidget* container() { return viewer->getControl(QStringLiteral("picture3")); }
  // Opens the library only if creating it succeeded, so one ASSERT_TRUE covers both steps.
  static bool createOpen(ctreebook& store, const QString& lib) {
    return store.createBookMDB(lib) && store.openDB(lib);
  }
  // The URLs in the order they were opened since the test began. Tests with several shows
  // therefore look at last() or at the count.
  QStringList opened() const {
    QStringList paths;
    for (const QUrl& url : desktop.opened) paths << url.toString();
    return paths;
  }
};

// Covers the placeholder for missing content, the recognition of the encoding and the selection
// that a show of text leaves behind.
TEST_F(ShowingTest, TextShowsItsBytesWithTheFirstTwoLettersSelected) {
  CMediaShow& v = ready();
  struct Case {
    QByteArray bytes;
    qint32 n;
    QString shown;
  };
  // `n` is passed apart from the bytes and decides whether there is content: "hello" with 0 shows
  // the placeholder "aaa". The UTF-16 case has n = 6, two bytes of byte order mark and two
  // characters of two bytes; the ANSI case has two characters in 4 bytes.
  const Case cases[] = {
      {QByteArray(), 0, QStringLiteral("aaa")},
      {QByteArray("hello"), 0, QStringLiteral("aaa")},  // n tells there is no content
      {QByteArray("hello"), 5, QStringLiteral("hello")},
      {QByteArray("\xFF\xFE", 2) + platform::text::encodeUtf16Le(QStringLiteral("\u4E2D\u6587")), 6,
       QStringLiteral("\u4E2D\u6587")},
      {QByteArray("\xD6\xD0\xCE\xC4"), 4, QStringLiteral("\u4E2D\u6587")},  // ANSI (GB18030)
  };
  for (const Case& c : cases) {
    // The format is given in capitals here and in small letters in other tests; both must reach
    // the text viewer.
    ASSERT_TRUE(v.showData(c.bytes, c.n, QStringLiteral("TXT")));
    EXPECT_EQ(text->Text(), c.shown);
    EXPECT_EQ(text->SelStart(), 0);
    // "hello" leaves "he" selected and the placeholder "aa"; a text of two characters is selected
    // whole.
    EXPECT_EQ(text->SelText(), c.shown.left(2));
    EXPECT_EQ(v.currentControl(), text);
    EXPECT_FALSE(text->isHidden());
    EXPECT_FALSE(container()->isHidden());
  }
}

// A media book shows from the file its store gives: the restored disk file,
// or the stored head when that file was not made a media file here (a
// library from elsewhere), which is then left as it was.
TEST_F(ShowingTest, AMediaBookShowsFromItsDiskFileOrItsStoredHead) {
  // Points the user data folder into the test's own folder before the viewer and the store exist,
  // so that files kept there do not land in the real one.
  const testsupport::ScopedEnv dataHome("XDG_DATA_HOME",
                                        QFile::encodeName(path(QStringLiteral("user-data"))));
  CMediaShow& v = ready();
  const QString lib = path(QStringLiteral("Media.ebl"));
  ctreebook store;
  ASSERT_TRUE(createOpen(store, lib));
  const qint32 id = store.insertAMediaFile(1, writeFile(QStringLiteral("notes.txt"), "the notes"),
                                           QStringLiteral("notes"));
  ASSERT_GT(id, 0);
  ASSERT_TRUE(v.showMediaBook(store, id));
  EXPECT_EQ(text->Text(), QStringLiteral("the notes"));

  // This file was written by the test and not by the store. The record is changed to name it while
  // the library is closed, since the statement goes to the library file directly and not through
  // `store`.
  const QString other = writeFile(QStringLiteral("other.txt"), "other one");
  store.closeDB();
  ASSERT_EQ(
      testsupport::craftSql(
          lib, QStringLiteral("UPDATE file SET fileName='%1' WHERE id=%2;").arg(other).arg(id)),
      QString());
  ASSERT_TRUE(store.openDB(lib));
  // Emptied so that the next check can not pass on the text left by the first show.
  text->setText(QString());
  ASSERT_TRUE(v.showMediaBook(store, id));
  EXPECT_EQ(text->Text(), QStringLiteral("the notes"));
  // Restoring the stored head must not overwrite a file that the record merely names.
  EXPECT_EQ(readFile(other), QByteArray("other one"));
  // An id that no book of this library has fails instead of showing something.
  EXPECT_FALSE(v.showMediaBook(store, 999));
  store.closeDB();
}

// One show of a stored book: the window hears what the store answered
// before any viewer runs and may hold the show back; a media book shows
// from its whole disk file, not its stored head.
TEST_F(ShowingTest, AStoredBookIsReadOnceAndShownInTheViewerOfItsKind) {
  const testsupport::ScopedEnv dataHome("XDG_DATA_HOME",
                                        QFile::encodeName(path(QStringLiteral("user-data"))));
  CMediaShow& v = ready();
  ctreebook store;
  ASSERT_TRUE(createOpen(store, path(QStringLiteral("Shows.ebl"))));
  const qint32 cls = store.insertPathBT(QStringLiteral("Notes"), 1, 0x10);
  const qint32 plain = store.insertText(cls, QStringLiteral("Plain"), QStringLiteral("plain text"));
  const qint32 empty = store.insertNRBT(QStringLiteral("Empty"), cls, QStringLiteral("txt"));
  // Longer than a head, so that the text shown tells whether the whole disk file was read.
  const QByteArray long_(6000, 'm');
  // Without a title the book takes its name from the file, less the suffix: "long" in the status
  // below.
  const qint32 media =
      store.insertAMediaFile(cls, writeFile(QStringLiteral("long.txt"), long_), QString());
  qint32 locked = store.insertPathBT(QStringLiteral("Locked"), cls, 0x10);
  // Added before the password is set, while the class is still open.
  const qint32 hidden = store.insertText(locked, QStringLiteral("Hidden"), QStringLiteral("no"));
  ASSERT_TRUE(store.putPasswd(QStringLiteral("pw"), locked));
  ASSERT_GT(media, 0);

  // The status is the path, then format and size. Sizes go up to the next K: 10 bytes give 1K,
  // 6000 give 6K and none give 0K. The media book has an empty format, hence "(/6K)". A book that
  // could not be read has the path alone, and the text stays "before".
  const struct {
    qint32 id;
    bool read, shown;
    QString text, status;
  } cases[] = {
      {plain, true, true, QStringLiteral("plain text"), QStringLiteral("Notes/Plain(txt/1K)")},
      {empty, true, true, QStringLiteral("aaa"), QStringLiteral("Notes/Empty(txt/0K)")},
      {media, true, true, QString::fromLatin1(long_), QStringLiteral("Notes/long(/6K)")},
      {hidden, false, false, QStringLiteral("before"), QStringLiteral("Notes/Locked/Hidden")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    text->setText(QStringLiteral("before"));
    int heard = 0;
    // The callback runs once even for the book that can not be read, so a window can report that
    // case too. Its return value decides whether a viewer may run; true lets the show go on.
    const viewers::ShownBook shown =
        viewers::showBook(store, v, c.id, [&](const viewers::ShownBook& book) {
          ++heard;
          EXPECT_EQ(book.read, c.read);
          EXPECT_EQ(text->Text(), QStringLiteral("before")) << "no viewer ran yet";
          return true;
        });
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(shown.read, c.read);
    EXPECT_EQ(shown.shown, c.shown);
    EXPECT_EQ(text->Text(), c.text);
    EXPECT_EQ(shown.status(), c.status);
  }
  text->setText(QStringLiteral("before"));
  // Returning false holds the show back although the book was read. The text is checked two
  // statements further down, which covers this call and the next one together.
  EXPECT_FALSE(
      viewers::showBook(store, v, plain, [](const viewers::ShownBook&) { return false; }).shown);
  // Differs from showBook, which shows the placeholder "aaa" for the same empty book: here nothing
  // is shown and the viewer keeps its text.
  EXPECT_FALSE(viewers::showStoredBook(store, v, empty).shown) << "a book without content";
  EXPECT_EQ(text->Text(), QStringLiteral("before"));
  EXPECT_TRUE(viewers::showStoredBook(store, v, plain).shown);
  EXPECT_EQ(text->Text(), QStringLiteral("plain text"));
  EXPECT_TRUE(viewers::showStoredBook(store, v, media).shown);
  EXPECT_EQ(text->Text(), QString::fromLatin1(long_));
  store.closeDB();
}

// Stored positions count a line end as two characters, the editor counts it as one. Text() gives
// the CR LF form back, while SelStart() and toPlainText() work with the LF form, so a position
// must be converted in both directions.
TEST_F(ShowingTest, StoredPositionsOfACrLfTextFindTheSameCharacters) {
  CMediaShow& v = ready();
  const QString stored = QStringLiteral("line one\r\nline two\r\nthree");
  ASSERT_TRUE(v.showData(stored.toUtf8(), int(stored.toUtf8().size()), QStringLiteral("txt")));
  EXPECT_EQ(text->Text(), stored);
  // "three" begins at 20 in the stored text (8 + 2 + 8 + 2) and at 18 in the editor (8 + 1 + 8 +
  // 1). Using 20 unconverted would select from the second "r"-side of the word on and miss its
  // start.
  const int at = stored.indexOf(QStringLiteral("three"));
  text->setSelStart(platform::text::crlfPositionToLf(stored, at));
  text->setSelLength(5);
  EXPECT_EQ(text->SelText(), QStringLiteral("three"));
  EXPECT_EQ(platform::text::lfPositionToCrlf(text->toPlainText(), text->SelStart()), at);
}

// Separates three outcomes: no content, which succeeds with an empty viewer and no message; bytes
// that are no picture, which fail with a message; and a file that is not there, which fails in
// showfile.
TEST_F(ShowingTest, PicturesWithoutContentShowAnEmptyViewerAndDamagedOnesFail) {
  CMediaShow& v = ready();
  EXPECT_TRUE(v.showData(QByteArray(), 0, QStringLiteral("jpg")));
  EXPECT_TRUE(picture1()->picture().isNull());
  // These two bytes are handled like no content, not like a damaged picture: the show succeeds and
  // says nothing.
  EXPECT_TRUE(v.showData(QByteArray("\xFF\xD8", 2), 2, QStringLiteral("jpg")));
  EXPECT_TRUE(picture1()->picture().isNull());
  EXPECT_TRUE(v.pic1Visible());
  EXPECT_TRUE(messages().isEmpty());

  EXPECT_FALSE(v.showData(QByteArray("not a picture at all"), 20, QStringLiteral("JPG")));
  EXPECT_TRUE(picture1()->picture().isNull());
  // One message in the whole list, which also proves that the two shows before it were silent. The
  // same line must reach the log.
  EXPECT_EQ(messages(), QStringList{kDamaged});
  EXPECT_TRUE(logLines().contains(kDamaged));
  EXPECT_FALSE(v.showpic(QByteArray("damaged"), true));

  const QString missing = path(QStringLiteral("gone.png"));
  EXPECT_FALSE(v.showfile(missing, QStringLiteral("png")));
  // Looks at the last message because the list still holds those of the damaged pictures.
  EXPECT_TRUE(messages().last().startsWith(QStringLiteral("showfile error: ")));
}

// Fitting fills the area without keeping the proportions: 100 x 50 becomes 400 x 300. Without it
// the picture keeps its size and the box moves instead.
TEST_F(ShowingTest, PicturesAreFittedOrCentredAtTheirOwnSize) {
  CMediaShow& v = ready();
  const QByteArray red = picturetest::encoded(picturetest::filledPicture(100, 50, qRgb(255, 0, 0)));
  ASSERT_TRUE(v.showData(red, int(red.size()), QStringLiteral("png")));
  EXPECT_EQ(picture1()->geometry(), QRect(1, 1, 400, 300));
  EXPECT_EQ(picture1()->picture().size(), QSize(400, 300));
  EXPECT_EQ(picture1()->picture().pixel(200, 150), qRgb(255, 0, 0));

  v.setPicStrechMode(false);
  ASSERT_TRUE(v.showData(red, int(red.size()), QStringLiteral("png")));
  // Centred in the whole 402 x 302: (402 - 100) / 2 = 151 and (302 - 50) / 2 = 126.
  EXPECT_EQ(picture1()->geometry(), QRect(151, 126, 100, 50));

  // Larger than the area: from the top left, cut; only the part in view is
  // decoded and kept.
  QImage large = picturetest::filledPicture(5000, 4000, qRgb(0, 0, 255));
  // Marks the first and the last pixel of the 400 x 300 that fit. Finding both at the same places
  // afterwards shows that the picture was cut and neither scaled nor shifted.
  large.setPixel(0, 0, qRgb(255, 255, 0));
  large.setPixel(399, 299, qRgb(0, 255, 0));
  const QByteArray bytes = picturetest::encoded(large);
  ASSERT_TRUE(v.showpic(bytes, false));
  EXPECT_EQ(picture1()->geometry(), QRect(1, 1, 400, 300));
  EXPECT_EQ(picture1()->picture().size(), QSize(400, 300));
  EXPECT_EQ(picture1()->picture().pixel(0, 0), qRgb(255, 255, 0));
  EXPECT_EQ(picture1()->picture().pixel(399, 299), qRgb(0, 255, 0));
  // Fitted, it is drawn from a reduced decode.
  ASSERT_TRUE(v.showpic(bytes, true));
  EXPECT_EQ(picture1()->picture().size(), QSize(400, 300));
  EXPECT_EQ(picture1()->picture().pixel(200, 150), qRgb(0, 0, 255));
}

// A picture too large to decode while the window waits is drawn when its
// decoding on a worker thread ends: the viewer is empty until then, a picture
// shown meanwhile stays, and damaged rows are reported when they are found.
TEST_F(ShowingTest, HugePicturesAreDrawnWhenTheirDecodingEnds) {
  CMediaShow& v = ready();
  // 26 million pixels; the 5000 x 4000 picture of the test before, with 20 million, is still drawn
  // before showpic returns.
  QImage huge = picturetest::filledPicture(5200, 5000, qRgb(0, 0, 255));
  huge.setPixel(0, 0, qRgb(255, 255, 0));
  const QByteArray bytes = picturetest::encoded(huge);
  // Waits with the event loop running, because the result of the worker has to be delivered to
  // this thread. A plain sleep would never see it.
  const auto arrived = [&] {
    return QTest::qWaitFor([&] { return !picture1()->picture().isNull(); }, 60000);
  };
  for (const bool fitted : {true, false}) {
    v.setPicStrechMode(fitted);
    ASSERT_TRUE(v.showData(bytes, int(bytes.size()), QStringLiteral("png")));
    // In the second round this also shows that the picture of the first round was taken away when
    // the new show began.
    EXPECT_TRUE(picture1()->picture().isNull()) << fitted;
    ASSERT_TRUE(arrived()) << fitted;
    EXPECT_EQ(picture1()->geometry(), QRect(1, 1, 400, 300)) << fitted;
    EXPECT_EQ(picture1()->picture().pixel(200, 150), qRgb(0, 0, 255)) << fitted;
  }
  // The loop ended unfitted, so the picture is at its own size and its corner pixel is still the
  // yellow one.
  EXPECT_EQ(picture1()->picture().pixel(0, 0), qRgb(255, 255, 0));

  v.setPicStrechMode(true);
  const QByteArray red = picturetest::encoded(picturetest::filledPicture(100, 50, qRgb(255, 0, 0)));
  // The huge picture starts first and is overtaken by the small one, so its result arrives when it
  // is no longer wanted.
  ASSERT_TRUE(v.showData(bytes, int(bytes.size()), QStringLiteral("png")));
  ASSERT_TRUE(v.showData(red, int(red.size()), QStringLiteral("png")));
  // Both steps are needed: the first lets the worker end, the second delivers what it sent.
  // Otherwise the late result might not have come yet and the check would prove nothing.
  QThreadPool::globalInstance()->waitForDone();
  QCoreApplication::processEvents();
  EXPECT_EQ(picture1()->picture().pixel(200, 150), qRgb(255, 0, 0));

  // The first half keeps the header, so the size is known and the show begins with true. The
  // missing rows come out during the decoding and are reported by a message, with the viewer left
  // empty.
  const QByteArray damaged = bytes.left(bytes.size() / 2);
  EXPECT_TRUE(v.showData(damaged, int(damaged.size()), QStringLiteral("png")));
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !messages().isEmpty(); }, 5000));
  EXPECT_EQ(messages(), QStringList{kDamaged});
  EXPECT_TRUE(picture1()->picture().isNull());
}

// Stripes 4 pixels wide: grey when drawn much smaller, striped when drawn
// at half their size or more.
QByteArray stripes(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int x = 0; x < w; ++x) {
    // Columns 0 to 3 are black, 4 to 7 white, 8 to 11 black again. A pair is 8 pixels wide, so at
    // an eighth of the size it falls into one pixel and averages to grey.
    const QRgb colour = (x / 4) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    for (int y = 0; y < h; ++y) image.setPixel(x, y, colour);
  }
  return picturetest::encoded(image);
}

// The spread of grey along the middle row of a picture.
int contrast(const QImage& picture) {
  // Start at the opposite ends so that the first pixel read sets both.
  int low = 255;
  int high = 0;
  // Reads the middle half, columns 50 to 149 of a picture 200 wide, which keeps the edges out of
  // the result. A picture without columns would give 0 - 255 = -255, so the size is checked
  // separately.
  for (int x = picture.width() / 4; x < picture.width() * 3 / 4; ++x) {
    const int grey = qGray(picture.pixel(x, picture.height() / 2));
    low = std::min(low, grey);
    high = std::max(high, grey);
  }
  return high - low;
}

// A layout's redraw at a new size fits the picture shown to it, from a
// decode that is large enough for that size, and draws other bytes as they
// are.
TEST_F(ShowingTest, ARedrawFitsThePictureShownToTheNewSize) {
  CMediaShow& v = ready();
  // Leaves 200 x 150 for the picture, an eighth of 1600 x 1200.
  v.setRect(0, 0, 202, 152);
  const QByteArray striped = stripes(1600, 1200);
  ASSERT_TRUE(v.showData(striped, int(striped.size()), QStringLiteral("png")));
  EXPECT_EQ(picture1()->picture().size(), QSize(200, 150));
  EXPECT_LT(contrast(picture1()->picture()), 60) << "drawn at an eighth, the stripes are grey";

  // Now half the size, with stripes 2 pixels wide. Enlarging what was decoded for 200 x 150 would
  // stay grey and fail the contrast check.
  v.setRect(0, 0, 802, 602);
  ASSERT_TRUE(v.showpic(striped, true));
  EXPECT_EQ(picture1()->picture().size(), QSize(800, 600));
  EXPECT_GT(contrast(picture1()->picture()), 150) << "drawn at a half, from a new decode";
  // A little smaller than before: 760 of 1600 is 0.475, stripes of about 1.9 pixels, which must
  // still be told apart.
  v.setRect(0, 0, 762, 572);
  ASSERT_TRUE(v.showpic(striped, true));
  EXPECT_EQ(picture1()->picture().size(), QSize(760, 570));
  EXPECT_GT(contrast(picture1()->picture()), 150);

  const QByteArray red = picturetest::encoded(picturetest::filledPicture(100, 50, qRgb(255, 0, 0)));
  // Other bytes at an unchanged size: the striped picture decoded before must not be used for
  // them.
  ASSERT_TRUE(v.showpic(red, true));
  EXPECT_EQ(picture1()->picture().pixel(380, 285), qRgb(255, 0, 0));
  v.setRect(0, 0, 402, 302);
  ASSERT_TRUE(v.showpic(red, true));
  EXPECT_EQ(picture1()->picture().size(), QSize(400, 300));
  EXPECT_EQ(picture1()->picture().pixel(200, 150), qRgb(255, 0, 0));
}

// Compares image(), what the box draws, since the border is not part of the picture that was
// passed in.
TEST_F(ShowingTest, TheBorderIsDrawnAroundTheFittedPictureWhenAsked) {
  CMediaShow& v = ready();
  const QByteArray red = picturetest::encoded(picturetest::filledPicture(100, 50, qRgb(255, 0, 0)));
  ASSERT_TRUE(v.showpic(red, true));
  const QImage plain = picture1()->image();
  Modini::showPicBorder = true;
  const bool shown = v.showpic(red, true);
  // The setting is global and is put back before the assertion: a failing ASSERT_TRUE leaves the
  // test at once and would keep the border on for the tests that follow.
  Modini::showPicBorder = false;
  ASSERT_TRUE(shown);
  EXPECT_NE(picture1()->image(), plain);
}

// The bytes of a "url" book are the address itself. Another scheme or an empty address fails, and
// a refused address never reaches the desktop.
TEST_F(ShowingTest, UrlLinksOpenOnlyWebAndMailAddresses) {
  CMediaShow& v = ready();
  EXPECT_TRUE(v.showData("https://example.org/page", 24, QStringLiteral("url")));
  EXPECT_EQ(opened(), QStringList{QStringLiteral("https://example.org/page")});
  EXPECT_TRUE(messages().isEmpty());

  EXPECT_FALSE(v.showData("javascript:alert(1)", 19, QStringLiteral("url")));
  EXPECT_EQ(messages(), QStringList{QStringLiteral("File javascript:alert(1) can not open.")});
  // Still the one address from the first show.
  EXPECT_EQ(desktop.opened.size(), 1);
  EXPECT_FALSE(v.showData(QByteArray(), 0, QStringLiteral("url")));
}

// Follows a link to a missing file, to a text file and to an internet shortcut, and checks that a
// receiver may start another show from inside the message.
TEST_F(ShowingTest, FileLinksNeedAnExistingFile) {
  CMediaShow& v = ready();
  // A receiver that shows something else from inside the message.
  auto again = v.showMsg.subscribe([&v](qint32, const QString&, bool&) {
    v.showData(QByteArray("note"), 4, QStringLiteral("txt"));
  });
  const QString missing = path(QStringLiteral("missing.txt"));
  // `n` is 1 although the path is longer: for a link it tells that there is content, and the path
  // is read from the bytes.
  EXPECT_FALSE(v.showData(missing.toUtf8(), 1, QStringLiteral("lnk")));
  EXPECT_EQ(messages().last(),
            QStringLiteral("File ") + missing + QStringLiteral(" is not exist."));
  // The show started inside the message must survive the end of the failed one around it.
  EXPECT_EQ(text->Text(), QStringLiteral("note"));
  EXPECT_FALSE(v.showData(dir().chopped(1).toUtf8(), 1, QStringLiteral("lnk")));
  EXPECT_EQ(messages().last(),
            QStringLiteral("File ") + dir().chopped(1) + QStringLiteral(" is not exist."));
  // Ends the subscription, so that the text checked below comes from the link and not from the
  // receiver.
  again.reset();

  // An existing file is shown by its own format, in the link's folder.
  const QString note = writeFile(QStringLiteral("note.txt"), "linked text");
  // A link holds the path, a zero byte and then the working folder.
  EXPECT_TRUE(v.showData(note.toUtf8() + '\0' + dir().toUtf8(), 1, QStringLiteral("lnk")));
  EXPECT_EQ(text->Text(), QStringLiteral("linked text"));

  // An internet shortcut goes to the desktop.
  const QString shortcut =
      writeFile(QStringLiteral("site.url"), "[InternetShortcut]\r\nURL=https://example.org/\r\n");
  EXPECT_TRUE(v.showData(shortcut.toUtf8(), 1, QStringLiteral("lnk")));
  // The shortcut file itself is opened, not the address written in it.
  EXPECT_EQ(opened(), QStringList{QUrl::fromLocalFile(shortcut).toString()});
  desktop.answer = false;
  EXPECT_FALSE(v.execLink(shortcut, QString()));
}

// Covers the way out for formats without a viewer: a file is handed over where it lies, bytes are
// written to a file first. No control is current afterwards and the container is hidden.
TEST_F(ShowingTest, FormatsNoViewerTakesGoToTheDesktopInTheirFolder) {
  CMediaShow& v = ready();
  const QString file = writeFile(QStringLiteral("data.xyz"), "x");
  ASSERT_TRUE(v.showfile(file, QStringLiteral("XYZ")));
  EXPECT_EQ(opened(), QStringList{QUrl::fromLocalFile(file).toString()});
  EXPECT_TRUE(container()->isHidden());
  EXPECT_EQ(v.currentControl(), nullptr);

  // A name relative to the working folder.
  ASSERT_TRUE(v.showfile(QStringLiteral("data.xyz"), QStringLiteral("xyz"), dir()));
  EXPECT_EQ(opened().last(), QUrl::fromLocalFile(file).toString());

  desktop.answer = false;
  EXPECT_FALSE(v.showfile(file, QStringLiteral("xyz")));
  // The list holds this message alone, so the two successful shows before it said nothing.
  EXPECT_EQ(messages(),
            QStringList{QStringLiteral("File ") + file + QStringLiteral(" can not open.")});

  // Bytes of such a format are written to a temporary file named by the title.
  desktop.answer = true;
  ASSERT_TRUE(v.showData("payload", 7, QStringLiteral("xyz"), QStringLiteral("Report")));
  const QString written = QUrl(opened().last()).toLocalFile();
  EXPECT_EQ(QFileInfo(written).fileName(), QStringLiteral("Report.xyz"));
  EXPECT_EQ(readFile(written), QByteArray("payload"));
  // The content may come from a private book, so the group and other users get no right to read
  // the file.
  EXPECT_EQ(QFileInfo(written).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

// Two books of one title: the empty one shows nothing of the other, and a
// page reaches no file of a book shown before it.
TEST_F(ShowingTest, EachShowWritesItsOwnFileInAFolderOfItsOwn) {
  CMediaShow& v = ready();
  auto* web = static_cast<platform::docview::WebControl*>(v.getControl(QStringLiteral("web1")));
  ASSERT_NE(web, nullptr);
  const auto shownText = [web] { return web->browser()->toPlainText().trimmed(); };
  ASSERT_TRUE(
      v.showData("<p>first report</p>", 19, QStringLiteral("htm"), QStringLiteral("Report")));
  EXPECT_EQ(shownText(), QStringLiteral("first report"));
  const QString first = web->currentPage().toLocalFile();
  // Same title, no content: if the file of the first show were used again, its text would appear
  // here.
  ASSERT_TRUE(v.showData(QByteArray(), 0, QStringLiteral("htm"), QStringLiteral("Report")));
  EXPECT_EQ(shownText(), QString());
  EXPECT_EQ(web->currentPage().fileName(), QStringLiteral("Report.htm"));

  ASSERT_TRUE(v.showData("<p>second</p>", 13, QStringLiteral("htm"), QStringLiteral("Other")));
  const QString folder = QFileInfo(web->currentPage().toLocalFile()).absolutePath();
  EXPECT_NE(folder, QFileInfo(first).absolutePath());
  EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
  const QUrl base = web->browser()->document()->baseUrl();
  // The way from the present folder up and into that of the first show, as a page could write it
  // in a link.
  const QString toFirst = QStringLiteral("../") +
                          QFileInfo(QFileInfo(first).absolutePath()).fileName() +
                          QStringLiteral("/Report.htm");
  // Three ways to ask for the first page: by name in the present folder, by a relative path and by
  // its full path. The first would succeed if the shows shared a folder.
  for (const QString& name : {QStringLiteral("Report.htm"), toFirst, first}) {
    EXPECT_TRUE(web->browser()
                    ->loadResource(QTextDocument::HtmlResource, base.resolved(QUrl(name)))
                    .toString()
                    .isEmpty())
        << name.toStdString();
  }
  // A link out of the folder is refused in the status text.
  clearMessages();
  // Sends the signal that a click on the link would send, so no place in the page has to be found.
  emit web->browser()->anchorClicked(QUrl(toFirst));
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages().first().endsWith(QStringLiteral("is not opened.")));
  EXPECT_EQ(shownText(), QStringLiteral("second"));
}

// A stored page shows with the resources stored with it: its "_files" class
// beside it, written into the page's own folder as the folder it names.
// Another page's class, a class behind a password and anything outside the
// folder stay out.
TEST_F(ShowingTest, AStoredPageShowsWithTheResourcesStoredBesideIt) {
  CMediaShow& v = ready();
  auto* web = static_cast<platform::docview::WebControl*>(v.getControl(QStringLiteral("web1")));
  ASSERT_NE(web, nullptr);
  const QString lib = path(QStringLiteral("Pages.ebl"));
  // The same bytes serve the three pages below, so what differs between them comes from the
  // classes stored beside them. The picture in "css" and the stylesheet check that folders inside
  // the class are kept.
  const QByteArray page =
      "<html><head><link rel=\"stylesheet\" href=\"Page_files/css/look.css\"></head><body>"
      "<p>page</p><img src=\"Page_files/pic.png\"><img src=\"Page_files/css/deep.png\">"
      "</body></html>";
  const QByteArray look = "p { color: #ff0000 }";
  const QByteArray picture =
      picturetest::encoded(picturetest::filledPicture(8, 6, picturetest::kInside));
  {
    // Writes and closes the library with a store of its own; the one opened further down has been
    // given no password.
    ctreebook writer;
    ASSERT_TRUE(writer.createBookMDB(lib));
    ASSERT_TRUE(writer.openDB(lib));
    const qint32 site = writer.insertPathBT(QStringLiteral("Site"), 1, 0x10);
    ASSERT_EQ(writer.insertOrUpdateBin(site, QStringLiteral("Page"), page,
                                       static_cast<qint32>(page.size()), QStringLiteral("htm")),
              3);
    // Title and format make the file name and classes make the folders: "look" with format "css"
    // in the class "css" becomes Page_files/css/look.css.
    const qint32 files = writer.insertPathBT(QStringLiteral("Page_files"), site, 0x10);
    writer.insertOrUpdateBin(files, QStringLiteral("pic"), picture,
                             static_cast<qint32>(picture.size()), QStringLiteral("png"));
    const qint32 css = writer.insertPathBT(QStringLiteral("css"), files, 0x10);
    writer.insertOrUpdateBin(css, QStringLiteral("deep"), picture,
                             static_cast<qint32>(picture.size()), QStringLiteral("png"));
    writer.insertOrUpdateBin(css, QStringLiteral("look"), look, static_cast<qint32>(look.size()),
                             QStringLiteral("css"));
    ASSERT_GT(writer.insertOrUpdateBin(site, QStringLiteral("Locked"), page,
                                       static_cast<qint32>(page.size()), QStringLiteral("htm")),
              0);
    // The page stored as "Locked" still names Page_files, so what tests the password is the
    // request for Locked_files/pic.png below.
    qint32 locked = writer.insertPathBT(QStringLiteral("Locked_files"), site, 0x10);
    writer.insertOrUpdateBin(locked, QStringLiteral("pic"), picture,
                             static_cast<qint32>(picture.size()), QStringLiteral("png"));
    ASSERT_TRUE(writer.putPasswd(QStringLiteral("secret"), locked));
    ASSERT_GT(writer.insertOrUpdateBin(site, QStringLiteral("Alone"), page,
                                       static_cast<qint32>(page.size()), QStringLiteral("htm")),
              0);
    writer.closeDB();
  }
  ctreebook store;
  ASSERT_TRUE(store.openDB(lib));
  const qint32 site = store.findPidPath(1, QStringLiteral("Site"));
  // Asks the browser for an image the way the page does, relative to its base address, and returns
  // the size as a short way to tell which image came.
  const auto served = [web](const QString& name) {
    const QUrl base = web->browser()->document()->baseUrl();
    return web->browser()
        ->loadResource(QTextDocument::ImageResource, base.resolved(QUrl(name)))
        .value<QImage>()
        .size();
  };
  // The browser answers with an image of one pixel for what it can not load, which the 8 x 6 of
  // the stored picture can not be mistaken for.
  const QSize missing(1, 1);
  const struct {
    const char* title;
    bool resources;
  } cases[] = {{"Page", true}, {"Locked", false}, {"Alone", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const qint32 id = store.findNrBT(site, QString::fromLatin1(c.title));
    ASSERT_GT(id, 0);
    ASSERT_TRUE(v.showData(page, static_cast<qint32>(page.size()), QStringLiteral("htm"),
                           QString::fromLatin1(c.title), viewers::pageResources(store, id)));
    EXPECT_EQ(web->browser()->toPlainText().left(4), QStringLiteral("page"));
    // The first piece of text in the document is the paragraph "page"; it is red only if look.css
    // was found and applied.
    const QTextFragment text = web->browser()->document()->begin().begin().fragment();
    EXPECT_EQ(text.charFormat().foreground().color() == QColor(Qt::red), c.resources)
        << "the stylesheet stored with the page applies";
    const QSize stored = c.resources ? QSize(8, 6) : missing;
    EXPECT_EQ(served(QStringLiteral("Page_files/pic.png")), stored);
    EXPECT_EQ(served(QStringLiteral("Page_files/css/deep.png")), stored);
    EXPECT_EQ(served(QStringLiteral("Locked_files/pic.png")), missing);
  }
  // Only a web page has resources.
  EXPECT_FALSE(
      viewers::pageResources(store, store.findPidPath(site, QStringLiteral("Page_files"))));
  store.closeDB();
}

// Without the PDF control the bytes take the way of an unknown format: a file named by the title
// goes to the desktop. The show succeeds, and a message still explains why no viewer appeared.
TEST_F(ShowingTest, APdfWithoutItsViewerFallsToTheDesktopAndSaysWhy) {
  CMediaShow& v = ready({ControlKind::Pdf, ControlKind::OfficeFrame});
  EXPECT_FALSE(v.showOK(QStringLiteral("pdf")));
  const QString file = writeFile(QStringLiteral("book.pdf"), "%PDF-1.4");
  ASSERT_TRUE(v.showData(readFile(file), 8, QStringLiteral("PDF"), QStringLiteral("book")));
  ASSERT_EQ(desktop.opened.size(), 1);
  EXPECT_TRUE(opened().first().endsWith(QStringLiteral("/book.pdf")));
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages().first().startsWith(QStringLiteral("PDF viewer not found!")));
}

// showOK tells whether a format is shown in a control here. Links give false although showData
// accepts them, and the answer for PDF and Office changes with the controls that ready() leaves
// out.
TEST_F(ShowingTest, ShowOkFollowsTheControls) {
  CMediaShow& v = ready();
  EXPECT_FALSE(v.showOK(QStringLiteral("lnk")));
  EXPECT_FALSE(v.showOK(QStringLiteral("url")));
  EXPECT_FALSE(v.showOK(QStringLiteral("swf")));
  EXPECT_TRUE(v.showOK(QStringLiteral("PDF")));
  EXPECT_TRUE(v.showOK(QStringLiteral("txt")));
  EXPECT_TRUE(v.showOK(QStringLiteral("jpg")));
  EXPECT_FALSE(v.showOK(QStringLiteral("doc")));  // Office left out
  EXPECT_FALSE(v.showOK(QStringLiteral("xyz")));
}

TEST_F(ShowingTest, OfficeDocumentsAreShownReadOnlyThroughTheConverter) {
  useOfficeStandIn();
  CMediaShow& v = ready({});
  // Asks for editing on purpose: the document on disk must stay as it was even then.
  v.setDocEditable(true);
  const QByteArray original = "a Word document";
  const QString doc = writeFile(QStringLiteral("letter.doc"), original);
  ASSERT_TRUE(v.showfile(doc, QStringLiteral("doc")))
      << messages().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(v.docShow());
  QWidget* frame = v.getControl(QStringLiteral("dso1"));
  EXPECT_FALSE(frame->isHidden());
  // The frame takes the full area, without the margin of one pixel that a picture has.
  EXPECT_EQ(frame->geometry(), QRect(0, 0, 402, 302));
  EXPECT_EQ(readFile(doc), original);
  const QString args = QString::fromUtf8(readFile(path(QStringLiteral("args.txt"))));
  EXPECT_TRUE(args.contains(QStringLiteral("--convert-to")));
  EXPECT_FALSE(args.contains(doc));  // a copy is converted
}

TEST_F(ShowingTest, MediaIsWaitedForAndItsFailureReported) {
  if (!platform::docview::isAvailable(ControlKind::MediaPlayer)) {
    GTEST_SKIP() << "no multimedia backend";
  }
  CMediaShow& v = ready();
  const QString wav = writeFile(QStringLiteral("tone.wav"), docviewtest::waveFile());
  ASSERT_TRUE(v.showfile(wav, QStringLiteral("WAV")))
      << messages().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(v.currentControl(), v.getControl(QStringLiteral("wmp1")));
  EXPECT_EQ(v.getControl(QStringLiteral("wmp1"))->geometry(), QRect(0, 0, 402, 302));

  // A failure during the wait fails the showing; one after it is still told.
  const QString noise = writeFile(QStringLiteral("noise.mp3"), QByteArray(64 * 1024, '\x5a'));
  // The result is not checked, because the failure may come during the wait or after it. In both
  // cases one message must arrive, and the loop below gives it time to.
  v.showfile(noise, QStringLiteral("mp3"));
  EXPECT_TRUE(docviewtest::pumpUntil([this] { return !messages().isEmpty(); }));
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages().first().startsWith(
      QStringLiteral("showfile error: The media file noise.mp3 can not be played: ")))
      << messages().first().toStdString();
}

// An empty text first gets the placeholder "aaa", so that there is something to colour.
TEST_F(ShowingTest, SetfcColoursTheWholeTextAndKeepsTheCaret) {
  CMediaShow& v = ready();
  text->setText(QString());
  v.setfc(0x0000FF);
  EXPECT_EQ(text->Text(), QStringLiteral("aaa"));
  text->setSelStart(1);
  text->setSelLength(1);
  EXPECT_EQ(text->SelColor(), 0x0000FF);

  text->setText(QStringLiteral("one\r\ntwo"));
  // Position 5 lies between "t" and "w", as the line end counts as one character. Colouring the
  // whole text must bring the caret back here with nothing selected.
  text->setSelStart(5);
  v.setfc(0x00FF00);
  EXPECT_EQ(text->SelStart(), 5);
  EXPECT_EQ(text->SelLength(), 0);
  // The last "o", behind the caret: its colour shows that the whole text was coloured and not just
  // the part before the caret.
  text->setSelStart(6);
  text->setSelLength(1);
  EXPECT_EQ(text->SelColor(), 0x00FF00);
}

TEST_F(ShowingTest, ClearBackPicLeavesABlackContainer) {
  CMediaShow& v = ready();
  host.show();
  v.visiable(true);  // the container's wallpaper is drawn when it shows
  // Makes sure there is a wallpaper to clear; without it the checks below would pass for a
  // container that never had one.
  ASSERT_FALSE(static_cast<toolkit::PictureBox*>(container())->picture().isNull());
  v.clearBackPic();
  auto* box = static_cast<toolkit::PictureBox*>(container());
  EXPECT_TRUE(box->picture().isNull());
  EXPECT_EQ(box->backColor(), 0);
}

}  // namespace
}  // namespace viewertest
