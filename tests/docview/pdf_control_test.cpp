/*
 * Exercises PdfControl: loading and clearing documents, mapping between page and viewport points,
 * selecting text with the mouse, refusing bad files and asking for passwords. Most PDFs are
 * written into a temporary directory by the test that needs them, while the encrypted one is a
 * fixture file. Password answers come from a ScriptedPrompter, which is never handed to the
 * control: it answers as long as it is alive, so its scope matters. The last test covers the
 * availability switch shared by the different kinds of control.
 */
#include "platform/docview/pdf_control.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfSelection>
#include <QPdfView>
#include <QScrollBar>

#include "platform/error.h"
#include "tests/docview/docview_fixture.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

namespace platform::docview {
namespace {

using testsupport::ScriptedPrompter;

// Made once with `qpdf --encrypt Lib-2026 owner-2026 256 -- plain.pdf
// protected.pdf`; its user password is "Lib-2026".
const QString kProtected = QStringLiteral(VORN_FIXTURES_DIR "docview/protected.pdf");

// The left button pressed or released at `at` of `widget`.
void leftButton(QWidget* widget, QEvent::Type type, QPoint at) {
  // Qt's rule for mouse events: the held buttons include the one just pressed, but no longer the
  // one just released.
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
  // Delivered before the call returns, so the event can live on the stack and the caller can check
  // the outcome at once.
  QCoreApplication::sendEvent(widget, &event);
}

class PdfControlTest : public testsupport::TempDirTest {
 protected:
  // The description loadFile throws for `path`, or "" when it loads.
  QString failureOf(const QString& path) {
    return docviewtest::failureOf([&] { pdf.loadFile(path); });
  }
  // GoogleTest builds a new fixture for each test, so no document or selection carries over from
  // one test to the next.
  PdfControl pdf;
};

TEST_F(PdfControlTest, ShowsADocumentFromItsFirstPageAndClosesItOnAnEmptyPath) {
  const QString file = path(QStringLiteral("book.pdf"));
  docviewtest::writePdf(file, 3);
  // Page numbers count from 0. The navigator is moved to 2 beforehand, so the 0 expected below has
  // to come from loading the file.
  pdf.view()->pageNavigator()->jump(2, {}, 0);
  pdf.loadFile(file);
  EXPECT_EQ(pdf.document()->status(), QPdfDocument::Status::Ready);
  EXPECT_EQ(pdf.document()->pageCount(), 3);
  EXPECT_EQ(pdf.view()->pageNavigator()->currentPage(), 0);
  EXPECT_EQ(pdf.view()->pageMode(), QPdfView::PageMode::MultiPage);
  EXPECT_EQ(pdf.view()->zoomMode(), QPdfView::ZoomMode::FitToWidth);
  EXPECT_TRUE(pdf.available());

  pdf.loadFile(QString());
  EXPECT_EQ(pdf.document()->pageCount(), 0);
  // This count shows that the file was let go. Removing it, as the next line does, works on Linux
  // even while a file is open.
  EXPECT_EQ(docviewtest::openHandlesTo(file), 0);
  EXPECT_TRUE(QFile::remove(file));
}

// The pages as the view draws them: the picture of page 2 (a dark cyan
// rectangle at 72, 140 of 240 x 160 points) is found where the control places
// it, also scrolled; a drag over "Page 2" selects that text, marks it and
// raises it; a click, or a drag starting beside the pages, selects nothing.
TEST_F(PdfControlTest, ADragOverAPageSelectsItsTextWhereTheViewDrawsIt) {
  const QString file = path(QStringLiteral("pages.pdf"));
  docviewtest::writePdf(file, 2);
  // The page is fitted to the width, so the window's size sets the scale of all the points below.
  pdf.resize(500, 400);
  pdf.show();
  pdf.loadFile(file);
  QStringList raised;
  const auto selected =
      pdf.textSelected.subscribe([&](const QString& text) { raised << text.trimmed(); });
  QWidget* viewport = pdf.view()->viewport();
  // The middle of the rectangle: 72 + 240 / 2 = 192 and 140 + 160 / 2 = 220.
  const QPointF pictureCentre(192, 220);
  // Page 2 scrolled to the top of the view, just above its text.
  pdf.view()->verticalScrollBar()->setValue(pdf.viewportPointOf(1, QPointF(0, 50)).y());
  // While the bar stood at 0, the point's y in the viewport was also its distance from the top of
  // the content, and so the value to scroll to. A bar still at 0 would leave the scrolled case
  // untested.
  ASSERT_GT(pdf.view()->verticalScrollBar()->value(), 0);
  // Pages are rendered in the background, so the first grabs may show only blank paper or the grey
  // around it. It grabs again until another colour appears, and after 3 seconds returns the last
  // one, which then fails the comparison.
  const auto colourAt = [&](int page, QPointF point) {
    const QPoint at = pdf.viewportPointOf(page, point);
    QColor colour;
    docviewtest::pumpUntil(
        [&] {
          colour = viewport->grab().toImage().pixelColor(at);
          return colour != QColor(Qt::white) && colour != viewport->palette().dark().color();
        },
        3000);
    return colour;
  };
  const QColor cyan = colourAt(1, pictureCentre);
  // Qt's dark cyan is 0, 128, 128. The margin of 20 allows for small differences in rendering.
  EXPECT_LT(std::abs(cyan.red() - QColor(Qt::darkCyan).red()), 20) << cyan.name().toStdString();
  EXPECT_LT(std::abs(cyan.green() - QColor(Qt::darkCyan).green()), 20);
  // The way back from viewport to page. Viewport points are whole pixels, so the result may be off
  // by a little, here less than 3 points.
  const auto found = pdf.pageAt(pdf.viewportPointOf(1, pictureCentre));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->page, 1);
  EXPECT_LT((found->point - pictureCentre).manhattanLength(), 3);

  // From the text's first letter to its last, through its middle.
  const QRectF text = pdf.document()->getAllText(1).boundingRectangle();
  ASSERT_FALSE(text.isEmpty());
  // One point inside the text's edges, so that rounding to pixels does not put the ends of the
  // drag beside the letters.
  const QPoint before = pdf.viewportPointOf(1, QPointF(text.left() + 1, text.center().y()));
  const QPoint after = pdf.viewportPointOf(1, QPointF(text.right() - 1, text.center().y()));
  leftButton(viewport, QEvent::MouseButtonPress, before);
  // No move event is sent between the two, so the release position alone must set the end of the
  // selection.
  leftButton(viewport, QEvent::MouseButtonRelease, after);
  EXPECT_EQ(raised, QStringList{QStringLiteral("Page 2")});
  EXPECT_EQ(pdf.selectedText().trimmed(), QStringLiteral("Page 2"));

  raised.clear();
  // Pressed and released on the same spot, which is a click: it drops the earlier selection and
  // raises nothing.
  leftButton(viewport, QEvent::MouseButtonPress, before);
  leftButton(viewport, QEvent::MouseButtonRelease, before);
  EXPECT_EQ(pdf.selectedText(), QString());
  // x = 2 lies in the margin left of the page, as the last check confirms. The drag ends on the
  // text and still selects nothing.
  leftButton(viewport, QEvent::MouseButtonPress, QPoint(2, before.y()));
  leftButton(viewport, QEvent::MouseButtonRelease, after);
  EXPECT_TRUE(raised.isEmpty());
  EXPECT_FALSE(pdf.pageAt(QPoint(2, before.y())));
}

TEST_F(PdfControlTest, DamagedOrForeignFilesGiveTheErrorAndAnEmptyView) {
  const QString good = path(QStringLiteral("good.pdf"));
  docviewtest::writePdf(good, 2);
  const QByteArray bytes = readFile(good);
  // A PDF keeps its cross-reference table at the end, so the first third has a valid header but
  // lacks what a reader needs to find the objects.
  const QString truncated = writeFile(QStringLiteral("cut.pdf"), bytes.left(bytes.size() / 3));
  const QString text = writeFile(QStringLiteral("notes.pdf"), "plain text, not a PDF\n");
  const QString empty = writeFile(QStringLiteral("empty.pdf"), QByteArray());
  const struct {
    QString path;
    QString error;
  } cases[] = {
      {truncated, QStringLiteral("The PDF file cut.pdf can not be read (it is damaged or not a "
                                 "PDF file).")},
      {text, QStringLiteral("The PDF file notes.pdf can not be read (it is damaged or not a PDF "
                            "file).")},
      {empty, QStringLiteral("The PDF file empty.pdf can not be read (it is damaged or not a "
                             "PDF file).")},
      {path(QStringLiteral("missing.pdf")),
       QStringLiteral("The PDF file missing.pdf can not be read (the file was not found).")},
  };
  for (const auto& c : cases) {
    // A good document is loaded before each bad one, so a page count of 0 proves that the failure
    // cleared the view.
    pdf.loadFile(good);
    EXPECT_EQ(failureOf(c.path), c.error);
    EXPECT_EQ(pdf.document()->pageCount(), 0) << c.path.toStdString();
    EXPECT_EQ(docviewtest::openHandlesTo(c.path), 0) << c.path.toStdString();
  }
  // The failed attempt has not repaired or rewritten the file.
  EXPECT_EQ(readFile(truncated), bytes.left(bytes.size() / 3));
}

TEST_F(PdfControlTest, AProtectedFileOpensWithItsPasswordAskedOnceByName) {
  ScriptedPrompter script;
  script.answer(QStringLiteral("Lib-2026"));
  pdf.loadFile(kProtected);
  EXPECT_EQ(pdf.document()->pageCount(), 1);
  // A single question, and it shows the file's name without its folder.
  EXPECT_EQ(script.prompts(), QStringList{QStringLiteral("protected.pdf")});
  EXPECT_TRUE(script.done());
  // The password is not kept by the document.
  EXPECT_TRUE(pdf.document()->password().isEmpty());
}

TEST_F(PdfControlTest, AWrongPasswordOrCancelIsRefused) {
  const QString refused = QStringLiteral("The PDF file protected.pdf needs a password.");
  // A password in the wrong case, a cancelled question and an empty answer all end in the same
  // refusal.
  for (const ScriptedPrompter::Answer& answer :
       {ScriptedPrompter::Answer(QStringLiteral("lib-2026")),
        ScriptedPrompter::Answer(ScriptedPrompter::Cancel{}),
        ScriptedPrompter::Answer(QString())}) {
    // Lives for one round only. After the loop no scripted prompter is left, which the last check
    // relies on.
    ScriptedPrompter script;
    script.answer(answer);
    EXPECT_EQ(failureOf(kProtected), refused);
    EXPECT_EQ(pdf.document()->pageCount(), 0);
    EXPECT_TRUE(script.done());
  }
  // Without a prompter the silent one cancels.
  EXPECT_EQ(failureOf(kProtected), refused);
}

// A prompter whose window closes the viewer while it asks, as a window
// closed during a modal dialog does.
class ClosingPrompter : public ScriptedPrompter {
 public:
  explicit ClosingPrompter(PdfControl*& pdf) : m_pdf(pdf) {}
  QString enterPassword(const QString&) override {
    // The test's pointer is set to null before the control is deleted, so the test can see that it
    // is gone and nobody deletes it twice.
    delete std::exchange(m_pdf, nullptr);
    // This is the right password, so the failure can only come from the viewer having gone.
    return QStringLiteral("Lib-2026");
  }

 private:
  // A reference to the test's own pointer, not a copy, so that clearing it here is seen there.
  PdfControl*& m_pdf;
};

TEST(PdfControlClosing, AViewerClosedWhileAskingForThePasswordStopsThere) {
  auto* pdf = new PdfControl;
  ClosingPrompter script(pdf);
  // loadFile is still running when its object is deleted, so after the question it must find this
  // out before it touches a member.
  EXPECT_EQ(docviewtest::failureOf([&] { pdf->loadFile(kProtected); }),
            QStringLiteral("The viewer was closed while protected.pdf was opening."));
  EXPECT_EQ(pdf, nullptr);
  // The file must not stay open, although the control that was loading it no longer exists.
  EXPECT_EQ(docviewtest::openHandlesTo(kProtected), 0);
}

TEST(DocumentControls, EveryKindCanBeForcedUnavailableAndFlashNeverIsAvailable) {
  EXPECT_FALSE(isAvailable(ControlKind::Flash));
  for (ControlKind kind : {ControlKind::Pdf, ControlKind::WebBrowser, ControlKind::MediaPlayer,
                           ControlKind::RealPlayer, ControlKind::OfficeFrame}) {
    {
      // The inner block ends the override, so the check after it sees the real state again.
      ScopedUnavailable off(kind);
      EXPECT_FALSE(isAvailable(kind));
    }
    // Only these two are expected on every machine. OfficeFrame, for one, depends on a converter
    // being installed.
    if (kind == ControlKind::Pdf || kind == ControlKind::WebBrowser) {
      EXPECT_TRUE(isAvailable(kind));
    }
  }
  PdfControl pdf;
  pdf.setTag(QStringLiteral("book 7"));
  EXPECT_EQ(pdf.tag(), QStringLiteral("book 7"));
  ScopedUnavailable off(ControlKind::Pdf);
  // The control was made before the override and still reports it, so availability is looked up at
  // each call.
  EXPECT_FALSE(pdf.available());
}

}  // namespace
}  // namespace platform::docview
