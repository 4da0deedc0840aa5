// The wait for an Office book's conversion says so and can be stopped.

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "platform/docview/office_frame.h"
#include "platform/widgets/wait_cursor.h"
#include "tests/browser/library_fixture.h"
#include "tests/docview/docview_fixture.h"
#include "viewers/c_media_show.h"

namespace browser {

namespace {

using browsertest::BrowserLibraryTest;

// LibreOffice's stand-in converts once the file "go" is in the test's
// folder, and gives up after 30 seconds.
constexpr char kConverterWaitingForGo[] = R"(
i=0
while [ ! -f "$dir/go" ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done
name=$(basename "$last")
cp "$dir/standin.pdf" "$outdir/${name%.*}.pdf"
)";

// What the window showed while the conversion ran.
struct Seen {
  QString panel1;
  bool pointer = false;
  bool bar = false;
  bool stop = false;
};

class BrowserConversionWaitTest : public BrowserLibraryTest {
 protected:
  // The ids follow the order in which SetUp adds the records after the root: Docs gets 2, then
  // Report 3. Adding anything before them shifts both.
  static constexpr qint32 kDocs = 2;
  static constexpr qint32 kReport = 3;

  void SetUp() override {
    BrowserLibraryTest::SetUp();
    m_path = qgetenv("PATH");
    // The converter script copies this file as its result, so it must exist before "go" lets the
    // script continue.
    docviewtest::writePdf(path(QStringLiteral("standin.pdf")), 1);
    putOfficeStandIn(kConverterWaitingForGo, m_path);
    testsupport::LibraryWriter lib(path(QStringLiteral("Office.ebl")));
    lib.addClass(browsertest::kRoot, QStringLiteral("Docs"));
    // A content of this test alone, so no earlier conversion answers.
    lib.addBook(kDocs, QStringLiteral("Report"),
                QByteArray("a report of ") +
                    QByteArray(::testing::UnitTest::GetInstance()->current_test_info()->name()),
                QStringLiteral("doc"));
  }
  void TearDown() override {
    BrowserLibraryTest::TearDown();
    qputenv("PATH", m_path);
  }
  // Clicks Report as a command of the user; once the wait shows its text,
  // notes what the window shows and runs `during`.
  Seen showReport(const std::function<void()>& during) {
    Seen seen;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (!form->statusRow().panelText(1).startsWith(QStringLiteral("Converting"))) return;
      // Stopped first, so that the notes are taken and `during` is run once, even if `during` lets
      // further events through.
      poll.stop();
      seen.panel1 = form->statusRow().panelText(1);
      seen.pointer = platform::ui::waitCursorShown();
      seen.bar = child(QStringLiteral("ProgressBar1"))->isVisible();
      seen.stop = child(QStringLiteral("CommandStop"))->isVisible();
      // Comes last because it ends the wait: noting the window after it could catch the controls
      // already hidden.
      during();
    });
    poll.start();
    form->runCommand([this] { click(kReport); });
    return seen;
  }
  // Null when the control is missing or of another class, so callers check it before use.
  platform::docview::OfficeFrame* office() const {
    return dynamic_cast<platform::docview::OfficeFrame*>(
        form->bookView().viewer()->getControl(QStringLiteral("dso1")));
  }
  void expectWaitShown(const Seen& seen) {
    EXPECT_EQ(seen.panel1, QStringLiteral("Converting Report ......"));
    EXPECT_TRUE(seen.pointer);
    EXPECT_TRUE(seen.bar);
    EXPECT_TRUE(seen.stop);
  }
  // Holds after a finished conversion and after a stopped one alike: the command is no longer
  // busy, and the pointer, bar, button and text of the wait are all gone.
  void expectWaitEnded() {
    EXPECT_FALSE(form->commandRun().busy());
    EXPECT_FALSE(platform::ui::waitCursorShown());
    EXPECT_FALSE(child(QStringLiteral("ProgressBar1"))->isVisible());
    EXPECT_FALSE(child(QStringLiteral("CommandStop"))->isVisible());
    EXPECT_FALSE(form->statusRow().panelText(1).startsWith(QStringLiteral("Converting")));
  }

 private:
  QByteArray m_path;
};

TEST_F(BrowserConversionWaitTest, TheWaitSaysSoUntilTheBookIsShown) {
  startOn({path(QStringLiteral("Office.ebl"))});
  click(kDocs);
  // The script looks for "go" every 0.05 s, so the conversion ends soon after the window has been
  // noted.
  const Seen seen = showReport([this] { writeFile(QStringLiteral("go"), "go"); });
  expectWaitShown(seen);
  expectWaitEnded();
  ASSERT_NE(office(), nullptr);
  EXPECT_TRUE(office()->isVisible());
  // The waiting text gives way to the book's path, type and size. The content is 44 bytes, 12 of
  // fixed text and 32 of this test's name, and is shown as 1K.
  EXPECT_EQ(form->statusRow().panelText(1),
            form->cbooks()->getPPathName(kReport, true) + QStringLiteral("(doc/1K)"));
}

TEST_F(BrowserConversionWaitTest, StopEndsTheWaitAtOnce) {
  startOn({path(QStringLiteral("Office.ebl"))});
  click(kDocs);
  QElapsedTimer clock;
  clock.start();
  // Here "go" is never written, so the script alone would go on for 600 rounds of 0.05 s, about 30
  // s. Returning within 10 s therefore shows that the button ended the wait, not the script giving
  // up.
  const Seen seen =
      showReport([this] { child<QPushButton>(QStringLiteral("CommandStop"))->click(); });
  EXPECT_LT(clock.elapsed(), 10000);
  expectWaitShown(seen);
  expectWaitEnded();
}

}  // namespace

}  // namespace browser
