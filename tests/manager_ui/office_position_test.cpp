#include "platform/docview/office_frame.h"
#include "platform/docview/pdf_control.h"
#include "store/ctreebook.h"
#include "tests/docview/docview_fixture.h"
#include "tests/manager_ui/manager_fixture.h"
#include "viewers/c_media_show.h"

namespace manager {

namespace {

// A place is one number, zero-based page times 65536 plus the offset down that page. On page 5 it
// lies between 4 * 65536 = 262144 and 327679.
constexpr qint32 kPlacesPerPage = 65536;

// Office.ebl: Docs (2) > the Word book Report (3). LibreOffice's stand-in
// makes every document a PDF of six pages.
class ManagerOfficePositionTest : public managertest::ManagerStartTest {
 protected:
  static constexpr qint32 kReport = 3;

  void SetUp() override {
    ManagerStartTest::SetUp();
    // PATH belongs to the whole process, so TearDown puts this value back for later tests.
    m_path = qgetenv("PATH");
    docviewtest::writePdf(path(QStringLiteral("standin.pdf")), 6);
    putOfficeStandIn(docviewtest::kPreparedPdfConverter, m_path);
    ctreebook lib;
    ASSERT_TRUE(lib.createBookMDB(library(), QStringLiteral("tree"), QStringLiteral("nr")));
    ASSERT_TRUE(lib.openDB(library(), QStringLiteral("tree"), QStringLiteral("nr")));
    const qint32 docs = lib.insertPathBT(QStringLiteral("Docs"), 1, 0x10);
    const QByteArray report = "a report";
    // The test goes to the book by this fixed id, so another id ends the set-up here.
    ASSERT_EQ(lib.insertOrUpdateBin(docs, QStringLiteral("Report"), report,
                                    static_cast<qint32>(report.size()), QStringLiteral("doc")),
              kReport);
    lib.closeDB();
  }
  void TearDown() override {
    ManagerStartTest::TearDown();
    qputenv("PATH", m_path);
  }
  QString library() const { return path(QStringLiteral("Office.ebl")); }
  // Null when the control is missing or of another type, so callers test it before use.
  platform::docview::OfficeFrame* office() const {
    return dynamic_cast<platform::docview::OfficeFrame*>(
        form->bookView().cmedia().getControl(QStringLiteral("dso1")));
  }

 private:
  QByteArray m_path;
};

TEST_F(ManagerOfficePositionTest, TheLibraryOpensAgainAtThePlaceTheOfficeBookWasLeftAt) {
  start("currDB=" + library().toUtf8() + "\r\n");
  form->show();
  ASSERT_TRUE(form->libraryTree().gotoBookID(kReport, false).value_or(false));
  form->tvw1_DblClick();
  ASSERT_TRUE(office() && office()->isVisible()) << panelText(1).toStdString();
  // The reader scrolls to 40 pixels below the top of page 5.
  docviewtest::scrollBelowPageTop(*office()->pdfView(), 4, 40);
  const qint32 pos = form->bookView().getReadingPosition();
  EXPECT_EQ(pos / kPlacesPerPage, 4);
  EXPECT_GT(pos % kPlacesPerPage, 0);
  form->close();
  form.reset();
  takeQuitRequest();
  EXPECT_TRUE(settingsText().contains(QStringLiteral("bookPos=%1\r\n").arg(pos)));

  // No arguments are passed, so library and place have to come from the settings.
  form = ModUI::Main({});
  form->resize(1000, 700);
  platform::ui::pumpMessages();
  ASSERT_TRUE(office() && office()->isVisible()) << panelText(1).toStdString();
  EXPECT_EQ(form->bookView().getReadingPosition(), pos);
  // That place is at the top of the view, as the window lays it out now.
  EXPECT_NEAR(office()->pdfView()->viewportPointOf(4, QPointF(0, pos % kPlacesPerPage)).y(), 0, 1);
}

}  // namespace

}  // namespace manager
