#include <QTimer>

#include "platform/docview/office_frame.h"
#include "platform/docview/pdf_control.h"
#include "tests/browser/library_fixture.h"
#include "tests/docview/docview_fixture.h"
#include "viewers/c_media_show.h"

namespace browser {

namespace {

using browsertest::BrowserLibraryTest;

constexpr qint32 kPageStep = 65536;

// Office.ebl: the class Docs (2) with the Word book Report (3) and the
// text book Notes (4). LibreOffice's stand-in makes every document a PDF of
// six pages.
class BrowserOfficePositionTest : public BrowserLibraryTest {
 protected:
  static constexpr qint32 kDocs = 2;
  static constexpr qint32 kReport = 3;
  static constexpr qint32 kNotes = 4;

  void SetUp() override {
    BrowserLibraryTest::SetUp();
    m_path = qgetenv("PATH");
    docviewtest::writePdf(path(QStringLiteral("standin.pdf")), 6);
    putOfficeStandIn(docviewtest::kPreparedPdfConverter, m_path);
    testsupport::LibraryWriter lib(library());
    lib.addClass(browsertest::kRoot, QStringLiteral("Docs"));
    lib.addBook(kDocs, QStringLiteral("Report"), QByteArray("a report"), QStringLiteral("doc"));
    lib.addBook(kDocs, QStringLiteral("Notes"), QByteArray("some notes to read"));
  }
  void TearDown() override {
    BrowserLibraryTest::TearDown();
    qputenv("PATH", m_path);
  }
  QString library() const { return path(QStringLiteral("Office.ebl")); }
  platform::docview::OfficeFrame* office() const {
    return dynamic_cast<platform::docview::OfficeFrame*>(
        form->bookView().viewer()->getControl(QStringLiteral("dso1")));
  }
  // Shows Report and scrolls it as the reader does, to 60 pixels below the
  // top of page 3; the reading position there.
  qint32 readReportToPage3() {
    click(kDocs);
    click(kReport);
    EXPECT_TRUE(office() && office()->isVisible()) << form->statusRow().panelText(1).toStdString();
    if (!office()) return 0;
    docviewtest::scrollBelowPageTop(*office()->pdfView(), 2, 60);
    return form->bookView().readPos();
  }

 protected:
  QByteArray m_path;
};

TEST_F(BrowserOfficePositionTest, TheLastLibraryOpensAtThePlaceTheOfficeBookWasLeftAt) {
  startOn({library()});
  const qint32 pos = readReportToPage3();
  EXPECT_EQ(pos / kPageStep, 2);
  EXPECT_GT(pos % kPageStep, 0);
  closeForm();
  EXPECT_TRUE(settingsText().contains(QStringLiteral("currBookID=3id\r\nbookPos=%1\r\n").arg(pos)));

  ModUI::cmdLine = {};
  start();
  EXPECT_EQ(selectedId(), kReport);
  ASSERT_TRUE(office() && office()->isVisible());
  EXPECT_EQ(form->bookView().readPos(), pos);
  // That place is at the top of the view, as the window lays it out now.
  EXPECT_NEAR(office()->pdfView()->viewportPointOf(2, QPointF(0, pos % kPageStep)).y(), 0, 1);
}

TEST_F(BrowserOfficePositionTest, BookmarksAndTheRollBackKeepTheOfficeBooksPlace) {
  startOn({library()});
  const qint32 pos = readReportToPage3();
  ASSERT_EQ(pos / kPageStep, 2);
  prompter.answer(QStringLiteral("report"));
  form->bookmarks().addBookmark();
  EXPECT_EQ(form->statusRow().panelText(1),
            QStringLiteral("bookmark<report>directed to ID=3，pos=%1").arg(pos));

  click(kNotes);
  form->menu_undo1_Click();
  EXPECT_EQ(selectedId(), kReport);
  ASSERT_TRUE(office()->isVisible());
  EXPECT_EQ(form->bookView().readPos(), pos);
}

// LibreOffice's stand-in: a while before it makes the PDF.
constexpr char kSlowConverter[] = R"(
sleep 2
name=$(basename "$last")
cp "$dir/standin.pdf" "$outdir/${name%.*}.pdf"
)";

// A show that takes seconds (an Office document converted first): a click
// on another node meanwhile never leaves the tree selecting a node other
// than the one shown.
class BrowserSlowShowTest : public BrowserOfficePositionTest {
 protected:
  void SetUp() override {
    BrowserOfficePositionTest::SetUp();
    putOfficeStandIn(kSlowConverter, m_path);
    startOn({library()});
  }
  // A click of the user: the tree selects the node, then reports the click.
  void userClick(qint32 id) {
    tree()->setSelectedNode(node(id));
    emit tree()->clicked(tree()->currentIndex());
  }
};

TEST_F(BrowserSlowShowTest, AClickDuringTheShowWaitsAndTheSelectionStaysOnTheShownBook) {
  userClick(kDocs);
  qint32 selectedMeanwhile = 0;
  qint32 shownMeanwhile = 0;
  QTimer::singleShot(300, form.get(), [&] {
    userClick(kNotes);
    selectedMeanwhile = selectedId();
    shownMeanwhile = form->bookView().lastShownId();
  });
  userClick(kReport);
  EXPECT_EQ(selectedMeanwhile, kReport);
  EXPECT_EQ(shownMeanwhile, kDocs);  // Report's show had not ended yet
  // The click waited for the show, then ran.
  EXPECT_EQ(form->bookView().lastShownId(), kNotes);
  EXPECT_EQ(selectedId(), kNotes);
  EXPECT_EQ(text()->Text(), QStringLiteral("some notes to read"));
}

}  // namespace

}  // namespace browser
