// A show that takes seconds (an Office document converted first): a click
// on another node meanwhile never leaves the tree selecting a node other
// than the one shown.

#include <QTimer>

#include "tests/browser/library_fixture.h"
#include "tests/docview/docview_fixture.h"

namespace browsertest {
namespace {

// LibreOffice's stand-in: a while before it makes the PDF.
constexpr char kSlowConverter[] = R"(
sleep 2
name=$(basename "$last")
cp "$dir/standin.pdf" "$outdir/${name%.*}.pdf"
)";

// Office.ebl: the class Docs (2) with the Word book Report (3) and the text
// book Notes (4).
class BrowserSlowShowTest : public BrowserLibraryTest {
 protected:
  static constexpr qint32 kDocs = 2;
  static constexpr qint32 kReport = 3;
  static constexpr qint32 kNotes = 4;

  void SetUp() override {
    BrowserLibraryTest::SetUp();
    m_path = qgetenv("PATH");
    docviewtest::writePdf(path(QStringLiteral("standin.pdf")), 2);
    putOfficeStandIn(kSlowConverter, m_path);
    testsupport::LibraryWriter lib(library());
    lib.addClass(kRoot, QStringLiteral("Docs"));
    lib.addBook(kDocs, QStringLiteral("Report"), QByteArray("a report"), QStringLiteral("doc"));
    lib.addBook(kDocs, QStringLiteral("Notes"), QByteArray("some notes to read"));
    startOn({library()});
  }
  void TearDown() override {
    BrowserLibraryTest::TearDown();
    qputenv("PATH", m_path);
  }
  QString library() const { return path(QStringLiteral("Office.ebl")); }
  // A click of the user: the tree selects the node, then reports the click.
  void userClick(qint32 id) {
    tree()->setSelectedNode(node(id));
    emit tree()->itemClicked(tree()->currentItem(), 0);
  }

 private:
  QByteArray m_path;
};

TEST_F(BrowserSlowShowTest, AClickDuringTheShowWaitsAndTheSelectionStaysOnTheShownBook) {
  userClick(kDocs);
  qint32 selectedMeanwhile = 0;
  qint32 shownMeanwhile = 0;
  QTimer::singleShot(300, form.get(), [&] {
    userClick(kNotes);
    selectedMeanwhile = selectedId();
    shownMeanwhile = form->lastShownID;
  });
  userClick(kReport);
  EXPECT_EQ(selectedMeanwhile, kReport);
  EXPECT_EQ(shownMeanwhile, kDocs);  // Report's show had not ended yet
  // The click waited for the show, then ran.
  EXPECT_EQ(form->lastShownID, kNotes);
  EXPECT_EQ(selectedId(), kNotes);
  EXPECT_EQ(text()->Text(), QStringLiteral("some notes to read"));
}

}  // namespace
}  // namespace browsertest
