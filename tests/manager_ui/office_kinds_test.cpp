/*
 * Checks where a double click sends a book whose format is an Office kind outside the default
 * list. Each test starts from a new library with one book for each entry of kKinds, filled from
 * fixture documents. The options text passed at start decides the route: without an entry for the
 * list the book reaches the desktop opener as a file, with the kinds listed it appears as a PDF
 * inside the window. A recording opener stands in for the desktop, so a test can tell which route
 * was taken.
 */
#include <QFile>
#include <QPdfDocument>
#include <chrono>

#include "platform/document/office_converter.h"
#include "platform/docview/office_frame.h"
#include "platform/docview/pdf_control.h"
#include "platform/shell/desktop_opener.h"
#include "store/ctreebook.h"
#include "tests/manager_ui/manager_fixture.h"
#include "tests/support/recording_opener.h"
#include "viewers/c_media_show.h"

namespace manager {

namespace {

using namespace std::chrono_literals;

// Books of Office kinds outside the viewers' default Office list. The
// documents were made by LibreOffice from the flat sources beside them.
struct Kind {
  qint32 id;
  const char* title;
  const char* format;
  const char* fixture;
  const char* words;
};
// Order matters: Docs takes id 2, so the entries get 3, 4 and 5 as SetUp inserts them, and SetUp
// fails if an id differs.
constexpr Kind kKinds[] = {{3, "Sheet", "xlsx", "office/sheet.xlsx", "Sheet words"},
                           {4, "Slides", "pptx", "office/slides.pptx", "Slide words"},
                           {5, "Words", "odt", "office/words.odt", "Text words"}};

QByteArray officeFixture(const char* name) {
  QFile file(QStringLiteral(VORN_FIXTURES_DIR) + QString::fromLatin1(name));
  // An unreadable fixture gives an empty array, which SetUp rejects before a test can compare
  // against it.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Office.ebl: Docs (2) > Sheet (3, xlsx), Slides (4, pptx), Words (5, odt).
class OfficeKindsTest : public managertest::ManagerStartTest {
 protected:
  void SetUp() override {
    ManagerStartTest::SetUp();
    ctreebook lib;
    ASSERT_TRUE(lib.createBookMDB(library(), QStringLiteral("tree"), QStringLiteral("nr")));
    ASSERT_TRUE(lib.openDB(library(), QStringLiteral("tree"), QStringLiteral("nr")));
    const qint32 docs = lib.insertPathBT(QStringLiteral("Docs"), 1, 0x10);
    for (const Kind& kind : kKinds) {
      const QByteArray bytes = officeFixture(kind.fixture);
      ASSERT_FALSE(bytes.isEmpty()) << kind.fixture;
      ASSERT_EQ(lib.insertOrUpdateBin(docs, QString::fromLatin1(kind.title), bytes,
                                      static_cast<qint32>(bytes.size()),
                                      QString::fromLatin1(kind.format)),
                kind.id);
    }
    lib.closeDB();
  }
  QString library() const { return path(QStringLiteral("Office.ebl")); }
  void startWith(const QByteArray& options) {
    // Options are whole lines, each bringing its own "\r\n"; empty options leave just the currDB
    // line.
    start("currDB=" + library().toUtf8() + "\r\n" + options);
    form->show();
  }
  void showBook(qint32 id) {
    // A failed assertion leaves only this helper, so the calling test still runs on.
    ASSERT_TRUE(form->libraryTree().gotoBookID(id, false).value_or(false));
    form->tvw1_DblClick();
  }
  platform::docview::OfficeFrame* office() const {
    return dynamic_cast<platform::docview::OfficeFrame*>(
        form->bookView().cmedia().getControl(QStringLiteral("dso1")));
  }

  testsupport::RecordingOpener desktop;
  // Declared after the recorder, so it is destroyed first and the recorder outlives it.
  platform::shell::ScopedDesktopOpener scopedDesktop{desktop};
};

TEST_F(OfficeKindsTest, WithTheDefaultListAnXlsxBookGoesToTheDesktopAsItsOwnFile) {
  startWith({});
  showBook(kKinds[0].id);
  ASSERT_EQ(desktop.opened.size(), 1) << panelText(1).toStdString();
  const QUrl opened = desktop.opened.first();
  ASSERT_TRUE(opened.isLocalFile());
  EXPECT_TRUE(opened.toLocalFile().endsWith(QStringLiteral("/Sheet.xlsx")));
  EXPECT_EQ(readFile(opened.toLocalFile()), officeFixture(kKinds[0].fixture));
}

TEST_F(OfficeKindsTest, KindsAddedToTheOfficeListShowThroughLibreOffice) {
  if (platform::document::officeConverter().isEmpty())
    GTEST_SKIP() << "LibreOffice is not installed";
  startWith("officeDocBrowserType=doc;xls;ppt;pps;rtf;docx;xlsx;pptx;odt\r\n");
  ASSERT_NE(office(), nullptr);
  // A first run makes LibreOffice's profile, which takes long on a busy machine.
  office()->setConversionLimit(300s);
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.format);
    showBook(kind.id);
    ASSERT_TRUE(office()->isVisible()) << panelText(1).toStdString();
    QPdfDocument* shown = office()->pdfView()->document();
    ASSERT_GE(shown->pageCount(), 1);
    EXPECT_TRUE(shown->getAllText(0).text().contains(QString::fromLatin1(kind.words)))
        << shown->getAllText(0).text().toStdString();
  }
  // Checked after the loop, so it covers all three books.
  EXPECT_TRUE(desktop.opened.isEmpty());
}

}  // namespace

}  // namespace manager
