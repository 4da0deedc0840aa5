/*
 * Exercises WebControl, which shows local pages in a text browser and passes web and mail
 * addresses to the desktop. A recording opener takes the desktop's place, so nothing is really
 * launched and the tests can list what was handed over. Pages are opened in two ways: navigate
 * throws its failure, while a clicked link, imitated by emitting the browser's signal, reports it
 * through linkFailed. Many tests also ask the browser directly for a page's pictures and
 * stylesheets, to check which files may be read.
 */
#include "platform/docview/web_control.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/error.h"
#include "platform/shell/desktop_opener.h"
#include "platform/text/encoding.h"
#include "tests/docview/docview_fixture.h"
#include "tests/support/recording_opener.h"
#include "tests/support/temp_dir.h"

namespace platform::docview {
namespace {

const QString kScriptPage = QStringLiteral(VORN_FIXTURES_DIR "text/page_with_script.html");

class WebControlTest : public testsupport::TempDirTest {
 protected:
  QString text() const { return web.browser()->toPlainText(); }
  // The description navigate throws for `target`, or an empty string when it throws nothing.
  QString failureOf(const QString& target) {
    return docviewtest::failureOf([&] { web.navigate(target); });
  }

  // The order of these three matters. Members are destroyed from last to first, so the control
  // goes before the opener it may call, and the scope that refers to `desktop` ends before
  // `desktop` does.
  testsupport::RecordingOpener desktop;
  platform::shell::ScopedDesktopOpener scoped{desktop};
  WebControl web;
};

TEST_F(WebControlTest, APageWithScriptsShowsItsTextAndRunsNoScript) {
  web.navigate(kScriptPage);
  EXPECT_TRUE(text().contains(QStringLiteral("标题 Heading")));
  EXPECT_TRUE(text().contains(QStringLiteral("First paragraph with bold text.")));
  EXPECT_TRUE(text().contains(QStringLiteral("Second paragraph.")));
  // The script's source must not turn up as page text either.
  EXPECT_FALSE(text().contains(QStringLiteral("SCRIPT"))) << text().toStdString();
  EXPECT_FALSE(text().contains(QStringLiteral("document."))) << text().toStdString();
  // The remote picture is left unfetched: no address beyond local files is served.
  const QUrl remote(QStringLiteral("http://example.invalid/remote.png"));
  EXPECT_TRUE(
      web.browser()->loadResource(QTextDocument::ImageResource, remote).toByteArray().isEmpty());
  // Asked through the document as well, since that is the way a picture is fetched when the page
  // is laid out.
  EXPECT_TRUE(web.browser()
                  ->document()
                  ->resource(QTextDocument::ImageResource, remote)
                  .toByteArray()
                  .isEmpty());
  EXPECT_TRUE(desktop.opened.isEmpty());
  EXPECT_EQ(web.currentPage(), QUrl::fromLocalFile(kScriptPage));
}

TEST_F(WebControlTest, PagesAreReadInTheirDeclaredOrMarkedEncoding) {
  // The last character lies outside the 16-bit range: four bytes in GB18030 and UTF-8, a surrogate
  // pair in UTF-16. GB2312 and GBK have no code for it, so pages declared as either must be
  // decoded as GB18030 to pass.
  const QString chinese = QStringLiteral("中文页面：书库𠀀");
  const auto page = [&](const char* head) {
    return "<html><head>" + QByteArray(head) + "</head><body><p>";
  };
  // The declaration varies in case, quotes and form. A page that declares nothing is read as
  // GB18030, and a byte order mark wins over the declaration: bom.htm says gb2312 but holds UTF-8.
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"gb2312.htm",
       page("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">") +
           platform::text::encodeGb18030(chinese) + "</p></body></html>"},
      {"gbk.htm", page("<META CHARSET='GBK'>") + platform::text::encodeGb18030(chinese) + "</p>"},
      {"plain.htm", page("") + platform::text::encodeGb18030(chinese) + "</p>"},
      {"utf8.htm", page("<meta charset=\"utf-8\">") + chinese.toUtf8() + "</p>"},
      {"bom.htm", "\xEF\xBB\xBF" + page("<meta charset=\"gb2312\">") + chinese.toUtf8() + "</p>"},
      {"utf16.htm", "\xFF\xFE" + platform::text::encodeUtf16Le(QString::fromLatin1(page("")) +
                                                               chinese + QStringLiteral("</p>"))},
  };
  for (const auto& c : cases) {
    web.navigate(writeFile(QString::fromLatin1(c.name), c.bytes));
    // The whole text is compared, so a byte order mark left in the page would fail as well as a
    // wrong character.
    EXPECT_EQ(text().trimmed(), chinese) << c.name;
  }
}

TEST_F(WebControlTest, PicturesBesideThePageShowAndLocalLinksOpenInside) {
  // An unusual size, so the picture can't be confused with a blank one.
  QImage picture(4, 3, QImage::Format_RGB32);
  picture.fill(Qt::red);
  writeFile(QStringLiteral("pages/next.html"), "<p>Next page</p><a name=\"end\">End</a>");
  ASSERT_TRUE(picture.save(path(QStringLiteral("pages/pic.png"))));
  const QString first = writeFile(QStringLiteral("pages/first.html"),
                                  "<img src=\"pic.png\"><a href=\"next.html#end\">next</a>");
  web.navigate(first);
  // Asked for by the name the page uses, which has to be resolved against the page's folder.
  const QVariant image = web.browser()->document()->resource(QTextDocument::ImageResource,
                                                             QUrl(QStringLiteral("pic.png")));
  EXPECT_EQ(image.value<QPixmap>().size(), QSize(4, 3));

  // Emitted directly in place of a mouse click. The link is relative, so the control must resolve
  // it against first.html.
  emit web.browser()->anchorClicked(QUrl(QStringLiteral("next.html#end")));
  EXPECT_TRUE(text().contains(QStringLiteral("Next page")));
  // The page is recorded without the "#end" of the link.
  EXPECT_EQ(web.currentPage(), QUrl::fromLocalFile(path(QStringLiteral("pages/next.html"))));
  EXPECT_TRUE(desktop.opened.isEmpty());
}

// A stylesheet beside the page, linked with or without its type or
// imported, styles it; a link of another kind is no stylesheet.
TEST_F(WebControlTest, AStylesheetBesideThePageApplies) {
  // Each sheet colours a different element, so the colours show which sheets were applied.
  writeFile(QStringLiteral("site/css/look.css"), "h1 { color: #ff0000 }");
  writeFile(QStringLiteral("site/typed.css"), "h2 { color: #00ff00 }");
  writeFile(QStringLiteral("site/more.css"), "p { color: #0000ff }");
  writeFile(QStringLiteral("site/icon.css"), "h3 { color: #ff0000 }");
  // The first link has mixed case, single quotes, spaces around the equals sign and no type. The
  // second is the plain form, the third is only an icon, and the last sheet comes in through an
  // import.
  const QString page =
      writeFile(QStringLiteral("site/page.htm"),
                "<html><head><LINK href='css/look.css' REL = 'StyleSheet'>"
                "<link rel=\"stylesheet\" type=\"text/css\" href=\"typed.css\">"
                "<link rel=\"icon\" href=\"icon.css\">"
                "<style>@import url(more.css);</style></head>"
                "<body><h1>Heading</h1><h2>Second</h2><h3>Third</h3><p>Text</p></body></html>");
  web.navigate(page);
  const QTextDocument* document = web.browser()->document();
  // The colour of the first piece of text in the block where `text` is found.
  const auto colourOf = [&](const QString& text) {
    const QTextBlock block = document->find(text).block();
    return block.begin().fragment().charFormat().foreground().color();
  };
  EXPECT_EQ(colourOf(QStringLiteral("Heading")), QColor(Qt::red));
  EXPECT_EQ(colourOf(QStringLiteral("Second")), QColor(Qt::green));
  // Only red is ruled out, as that is what icon.css would give. The default colour is of no
  // interest here.
  EXPECT_NE(colourOf(QStringLiteral("Third")), QColor(Qt::red));
  EXPECT_EQ(colourOf(QStringLiteral("Text")), QColor(Qt::blue));
}

// A page from a shared library names the user's other files in every way a
// page can: none of them is served, and links to them are refused.
TEST_F(WebControlTest, APageReadsOnlyTheRegularFilesOfItsOwnFolder) {
  QImage picture(4, 3, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("show"))));
  // The same picture is saved outside and inside the page's folder, so only its place can decide
  // whether it is served.
  ASSERT_TRUE(picture.save(path(QStringLiteral("private.png"))));
  ASSERT_TRUE(picture.save(path(QStringLiteral("show/own.png"))));
  ASSERT_TRUE(
      QFile::link(path(QStringLiteral("private.png")), path(QStringLiteral("show/out.png"))));
  // One link inside the folder leads out and the other stays in. A link is judged by the file it
  // points to, so out.png is refused and in.png is served.
  ASSERT_TRUE(
      QFile::link(path(QStringLiteral("show/own.png")), path(QStringLiteral("show/in.png"))));
  writeFile(QStringLiteral("private.html"), "<p>private</p>");
  const QString page =
      writeFile(QStringLiteral("show/page.html"),
                "<p>page</p><img src=\"" + path(QStringLiteral("private.png")).toUtf8() +
                    "\"><img src=\"../private.png\"><img src=\"out.png\">");
  web.navigate(page);
  const QString privatePath = path(QStringLiteral("private.png"));
  // The forbidden file is named by absolute path, file URL, parent folder, a detour through "sub"
  // and a link. "sub/../../private.png" leaves "show" again and ends at the same private.png.
  const struct {
    QString name;
    bool served;
  } cases[] = {
      {QStringLiteral("own.png"), true},
      {QStringLiteral("in.png"), true},
      {privatePath, false},
      {QUrl::fromLocalFile(privatePath).toString(), false},
      {QStringLiteral("../private.png"), false},
      {QStringLiteral("sub/../../private.png"), false},
      {QStringLiteral("out.png"), false},
      {QStringLiteral("missing.png"), false},
  };
  // A picture left out is handed over blank.
  const QUrl base = web.browser()->document()->baseUrl();
  for (const auto& c : cases) {
    // Resolved against the page first, as the names inside a page are.
    const QUrl name = base.resolved(QUrl(c.name));
    const QImage picture =
        web.browser()->loadResource(QTextDocument::ImageResource, name).value<QImage>();
    // A served picture keeps its 4 x 3 pixels. The blank one is 1 x 1.
    EXPECT_EQ(picture.size(), c.served ? QSize(4, 3) : QSize(1, 1)) << c.name.toStdString();
  }
  // Drawn, the page shows none of the private picture: the document, given
  // no picture, would load what the page names straight from disk.
  QImage drawn(400, 200, QImage::Format_RGB32);
  drawn.fill(Qt::white);
  {
    // The inner block ends the painter before the image's pixels are read.
    QPainter painter(&drawn);
    web.browser()->document()->drawContents(&painter);
  }
  // Counts pure red pixels. The private picture is all red and nothing else on the page is, so a
  // single one would give it away.
  int red = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) red += drawn.pixel(x, y) == qRgb(255, 0, 0);
  EXPECT_EQ(red, 0);

  QStringList failures;
  const auto onLinkFailed =
      web.linkFailed.subscribe([&](const QString& description) { failures << description; });
  // The same page named in three ways: relative, by absolute path and as a file URL.
  for (const QString& link :
       {QStringLiteral("../private.html"), path(QStringLiteral("private.html")),
        QUrl::fromLocalFile(path(QStringLiteral("private.html"))).toString()}) {
    emit web.browser()->anchorClicked(QUrl(link));
  }
  // One report for each link. The assertion also keeps the loop below from passing on an empty
  // list.
  ASSERT_EQ(failures.size(), 3);
  for (const QString& failure : failures) {
    EXPECT_TRUE(failure.endsWith(
        QStringLiteral("lies outside the folder of the page shown and is not opened.")))
        << failure.toStdString();
  }
  // The refused links have left the first page on show. Its pictures count as object marks in the
  // plain text and are removed before comparing.
  EXPECT_EQ(text().remove(QChar::ObjectReplacementCharacter).trimmed(), QStringLiteral("page"));
  EXPECT_TRUE(desktop.opened.isEmpty());
}

// Reads that would never end: a device without end, a pipe nobody writes,
// a file beyond the cap. Each is left out at once, the page file itself too.
TEST_F(WebControlTest, DevicesPipesAndHugeFilesAreNeverRead) {
  ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("show"))));
  // Opening a pipe for reading waits until someone opens it for writing, which nobody does here.
  // Code that opened it before checking its type would hang the test.
  ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("show/fifo.png"))).constData(), 0600),
            0);
  ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("show/fifo.html"))).constData(), 0600),
            0);
  // The device is reached through a link in the page's own folder, so the refusal has to rest on
  // the kind of file and not just on its place.
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path(QStringLiteral("show/zero.png"))));
  QFile huge(path(QStringLiteral("show/huge.png")));
  // Resizing sets the length without writing the content. One byte over the cap is the smallest
  // size that must be refused.
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(kPageResourceCap + 1));
  huge.close();
  // An ordinary small file, to show that the limits do not shut out what a page may use.
  writeFile(QStringLiteral("show/cap.css"), QByteArray(1024, ' '));
  web.navigate(writeFile(QStringLiteral("show/page.html"),
                         "<img src=\"fifo.png\"><img src=\"zero.png\"><img src=\"/dev/zero\">"
                         "<img src=\"huge.png\"><p>page</p>"));
  // Pictures left out show as object marks.
  EXPECT_EQ(text().remove(QChar::ObjectReplacementCharacter).trimmed(), QStringLiteral("page"));
  const QUrl base = web.browser()->document()->baseUrl();
  // fifo.html is asked for as a picture here and opened as a page further down, since both ways of
  // reading need the check.
  for (const char* name : {"fifo.png", "zero.png", "/dev/zero", "huge.png", "fifo.html"}) {
    EXPECT_TRUE(web.browser()
                    ->loadResource(QTextDocument::ImageResource, base.resolved(QUrl(name)))
                    .toByteArray()
                    .isEmpty())
        << name;
  }
  // All 1024 characters arrive, so the sheet is neither refused nor cut.
  EXPECT_EQ(web.browser()
                ->loadResource(QTextDocument::StyleSheetResource, base.resolved(QUrl("cap.css")))
                .toString()
                .size(),
            1024);

  EXPECT_EQ(failureOf(path(QStringLiteral("show/fifo.html"))),
            QStringLiteral("The web page fifo.html can not be read (it is not a regular file)."));
  // The message names only the last part of the path, so /dev/zero appears as "zero".
  EXPECT_EQ(failureOf(QStringLiteral("/dev/zero")),
            QStringLiteral("The web page zero can not be read (it is not a regular file)."));
  const QString big = path(QStringLiteral("show/huge.png"));
  // Pages are held to the same cap as the pictures and stylesheets they use.
  EXPECT_EQ(failureOf(big), QStringLiteral("The web page huge.png can not be read (it is larger "
                                           "than %1 bytes).")
                                .arg(kPageResourceCap));
  // page.html was shown before these failures, and a page that can't be read does not leave the
  // earlier one as current.
  EXPECT_TRUE(web.currentPage().isEmpty());
}

TEST_F(WebControlTest, WebAndMailAddressesGoToTheDesktopAndOtherSchemesAreRefused) {
  web.navigate(kScriptPage);
  // Handing an address to the desktop is not a page change, so the script page must still be there
  // afterwards.
  web.navigate(QStringLiteral("http://example.org/a?b=1"));
  web.navigate(QStringLiteral("mailto:someone@example.org"));
  EXPECT_EQ(desktop.opened, (QList<QUrl>{QUrl(QStringLiteral("http://example.org/a?b=1")),
                                         QUrl(QStringLiteral("mailto:someone@example.org"))}));
  // The page shown stays.
  EXPECT_TRUE(text().contains(QStringLiteral("Second paragraph.")));

  for (const char* target : {"javascript:alert(1)", "ftp://example.org/x", "data:text/html,x"}) {
    EXPECT_EQ(failureOf(QString::fromLatin1(target)),
              QStringLiteral("The address %1 can not be opened: only local pages and http, https "
                             "and mailto addresses are.")
                  .arg(QString::fromLatin1(target)));
  }
  // From here the opener reports failure, which navigate has to turn into an error of its own.
  desktop.answer = false;
  EXPECT_EQ(failureOf(QStringLiteral("https://example.org/")),
            QStringLiteral("The address https://example.org/ could not be opened."));
  // Two addresses opened earlier and this failed one make three. The three refused schemes never
  // reached the desktop.
  EXPECT_EQ(desktop.opened.size(), 3);
}

TEST_F(WebControlTest, ClickedLinksFollowTheSameRulesAndReportFailures) {
  const QString page = writeFile(QStringLiteral("links.html"), "<a href=\"x\">x</a>");
  web.navigate(page);
  QStringList failures;
  const auto onLinkFailed =
      web.linkFailed.subscribe([&](const QString& description) { failures << description; });
  // One link for the desktop, one with a refused scheme and one to a page that does not exist. The
  // last two must be reported, in the order they were clicked.
  emit web.browser()->anchorClicked(QUrl(QStringLiteral("https://example.org/page")));
  emit web.browser()->anchorClicked(QUrl(QStringLiteral("javascript:alert(1)")));
  emit web.browser()->anchorClicked(QUrl(QStringLiteral("gone.html")));
  EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/page"))});
  ASSERT_EQ(failures.size(), 2);
  EXPECT_TRUE(failures[0].startsWith(QStringLiteral("The address javascript:alert(1) can not")));
  EXPECT_TRUE(failures[1].startsWith(QStringLiteral("The web page gone.html can not be read (")))
      << failures[1].toStdString();
}

TEST_F(WebControlTest, AboutBlankClearsAndAMissingPageLeavesNothingShown) {
  web.navigate(kScriptPage);
  web.navigate(QStringLiteral("about:blank"));
  EXPECT_TRUE(text().isEmpty());
  EXPECT_TRUE(web.currentPage().isEmpty());
  // Shown again so that the empty text after the failure proves the page was cleared.
  web.navigate(kScriptPage);
  EXPECT_TRUE(failureOf(path(QStringLiteral("none.html")))
                  .startsWith(QStringLiteral("The web page none.html can not be read (")));
  EXPECT_TRUE(text().isEmpty());
  // The folder's path ends in a slash, and QFileInfo gives an empty file name for such a path.
  // Dropping the last character leaves the folder's own name for the message.
  EXPECT_EQ(failureOf(dir()), QStringLiteral("The web page %1 can not be read (it is a folder).")
                                  .arg(QFileInfo(dir().chopped(1)).fileName()));
}

}  // namespace
}  // namespace platform::docview
