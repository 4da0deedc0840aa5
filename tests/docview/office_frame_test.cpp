/*
 * Checks how OfficeFrame turns a document into a PDF and shows it, mostly with a shell script in
 * LibreOffice's place. The fixture points the application folder into a temporary directory and
 * puts a prepared two-page PDF there. A test that wants the script calls useStandIn before it
 * opens anything, since PATH is otherwise left alone. The script leaves its arguments, run count
 * and process ids as text files in that directory, and the tests read these back to learn what the
 * frame started and stopped. The last test runs the real LibreOffice and is skipped where there is
 * none.
 */
#include "platform/docview/office_frame.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>
#include <QPointer>
#include <QTimer>

#include "platform/docview/pdf_control.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "tests/docview/docview_fixture.h"
#include "tests/support/temp_dir.h"

namespace platform::docview {
namespace {

using namespace std::chrono_literals;

// A stand-in for LibreOffice put first on the PATH. It records its
// arguments and how often it ran, then acts by the document's name: "slow"
// sleeps in a child of its own (recording both process ids), "broken" fails
// with an error line, "silent" writes nothing, anything else gets the
// prepared PDF under LibreOffice's output name.
constexpr char kStandIn[] = R"(
printf '%s\n' "$@" > "$dir/args.txt"
echo run >> "$dir/runs.txt"
case "$last" in
  *slow*) echo $$ > "$dir/pid.txt"; sleep 60 & echo $! > "$dir/child.txt"; wait ;;
  *broken*) echo "starting" >&2; echo "Error: source file could not be loaded" >&2; exit 1 ;;
  *silent*) exit 0 ;;
  *) name=$(basename "$last"); cp "$dir/standin.pdf" "$outdir/${name%.*}.pdf" ;;
esac
)";

class OfficeFrameTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // Saved before any test changes PATH. TearDown restores it, and useStandIn passes this value
    // on, not the PATH of the moment.
    m_path = qgetenv("PATH");
    platform::locations::setAppPath(path(QStringLiteral("app/")));
    QDir().mkpath(path(QStringLiteral("app")));
    QDir().mkpath(path(QStringLiteral("bin")));
    docviewtest::writePdf(path(QStringLiteral("standin.pdf")), 2);
  }
  void TearDown() override {
    // The environment belongs to the whole process, so a PATH left changed would reach the tests
    // that run after this one.
    qputenv("PATH", m_path);
    platform::locations::removeTempFolder();
    platform::locations::setAppPath(QString());
  }
  void useStandIn() { putOfficeStandIn(kStandIn, m_path); }
  // The description openDocument throws for `file`, or an empty string when it opens.
  QString failureOf(OfficeFrame& frame, const QString& file) {
    return docviewtest::failureOf([&] { frame.openDocument(file); });
  }
  // The arguments of the latest run, one per line, as the script overwrites args.txt each time.
  // Skipping empty parts drops the piece after the last newline, but would also hide an argument
  // that is empty.
  QStringList args() const {
    return QString::fromUtf8(readFile(path(QStringLiteral("args.txt"))))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  // The script appends one line per start, so two conversions leave "run\nrun\n" and give 2.
  int runs() const { return readFile(path(QStringLiteral("runs.txt"))).count('\n'); }
  // Runs `action` from the event loop once the slow stand-in has started
  // its sleeping child.
  void whenSlowStandInSleeps(std::function<void()> action) {
    // The timer has no parent, so it must delete itself once it has fired. It can fire only while
    // events are processed, which here happens inside the openDocument call that follows.
    auto* poll = new QTimer;
    poll->setInterval(20ms);
    QObject::connect(poll, &QTimer::timeout, [this, poll, action] {
      // The script writes pid.txt before child.txt, so text in the second means that both ids can
      // be read. An empty file was created but not yet filled.
      if (readFile(path(QStringLiteral("child.txt"))).trimmed().isEmpty()) return;
      // Stopped before the action runs: an action that opens a document processes events itself,
      // and a live timer would start it a second time.
      poll->stop();
      // Deleted later because this code runs inside the timer's own signal.
      poll->deleteLater();
      action();
    });
    poll->start();
  }
  // Whether the process whose id the stand-in wrote to `name` ends within
  // a few seconds (a killed process takes a moment to go).
  bool processGone(const QString& name) const {
    const QByteArray pid = readFile(path(name)).trimmed();
    // Without an id nothing was ever started, and that must not pass for a process that ended.
    if (pid.isEmpty()) return false;
    const QString statPath = QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid));
    return docviewtest::pumpUntil(
        [&] {
          // Opened anew at each try, since the entry disappears with its process. The state letter
          // follows the name in brackets, as in "4321 (sleep) Z 1", so the bracket keeps a Z
          // inside the name from matching.
          QFile stat(statPath);
          // Gone, or a zombie waiting for its parent.
          return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
        },
        5000);
  }

 private:
  QByteArray m_path;
};

TEST_F(OfficeFrameTest, ACopyIsConvertedWithItsOwnProfileAndTheResultShownReadOnly) {
  useStandIn();
  ASSERT_TRUE(docIsAvailable());
  const QByteArray content = "{\\rtf1 Hello}";
  // The leading dash and the space show that the name reaches the converter as one argument and
  // can't be taken for an option.
  const QString doc = writeFile(QStringLiteral("docs/-report v2.rtf"), content);
  const QDateTime modified = QFileInfo(doc).lastModified();
  OfficeFrame frame;
  // Opens the document through the numbered interface, which gives no result back.
  EXPECT_FALSE(frame.invoke(0x10004, {doc, false}).isValid());
  EXPECT_EQ(frame.pdfView()->document()->pageCount(), 2);

  const QStringList a = args();
  // The profile, four fixed switches, --outdir with its folder, and the document make eight. The
  // assertion ends the test before a shorter list is indexed.
  ASSERT_EQ(a.size(), 8) << a.join(QLatin1Char('|')).toStdString();
  const QString temp = platform::locations::tempFolder();
  EXPECT_EQ(a[0], QStringLiteral("-env:UserInstallation=") +
                      QUrl::fromLocalFile(temp + QStringLiteral("office-profile/"))
                          .toString(QUrl::FullyEncoded));
  EXPECT_EQ(a.mid(1, 4), (QStringList{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                      QStringLiteral("--convert-to"), QStringLiteral("pdf")}));
  EXPECT_EQ(a[5], QStringLiteral("--outdir"));
  EXPECT_TRUE(a[6].startsWith(temp + QStringLiteral("office/"))) << a[6].toStdString();
  // The converter is given a copy inside the output folder. That folder's argument ends in a
  // slash, so the name is simply appended.
  EXPECT_EQ(a[7], a[6] + QStringLiteral("-report v2.rtf"));
  // Qt also reports what the current user may do, beside the owner's bits. With those masked out,
  // the copy must be readable and writable by its owner and closed to group and others.
  const auto ownPermissions = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
  EXPECT_EQ(QFileInfo(a[7]).permissions() & ~ownPermissions, QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(readFile(a[7]), content);
  // The document itself is untouched, and nothing lands beside it.
  EXPECT_EQ(readFile(doc), content);
  EXPECT_EQ(QFileInfo(doc).lastModified(), modified);
  // Hidden entries are listed too, so a dot file left beside the document would fail the check.
  EXPECT_EQ(QDir(path(QStringLiteral("docs")))
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("-report v2.rtf")});

  // The frame has no document object, and its other ids do nothing.
  EXPECT_FALSE(frame.invoke(0x10002).isValid());
  for (int id : {0x10001, 0x1000B, 0x1000C, 0x10013, 0x10034}) {
    EXPECT_FALSE(frame.invoke(id, {true}).isValid());
  }
  EXPECT_EQ(frame.pdfView()->document()->pageCount(), 2);
}

TEST_F(OfficeFrameTest, AnUnchangedContentReusesItsPdfAndAChangedOneIsConvertedAgain) {
  useStandIn();
  const QString doc = writeFile(QStringLiteral("again.doc"), "one");
  OfficeFrame frame;
  frame.openDocument(doc);
  frame.openDocument(doc);
  OfficeFrame other;
  // A second frame finds the PDF as well, so finished conversions are not tied to the frame that
  // made them.
  other.openDocument(doc);
  // The same content written afresh under another name.
  other.openDocument(writeFile(QStringLiteral("tmp4301.doc"), "one"));
  // Four openings, by two frames and under two names, but one content and so one run.
  EXPECT_EQ(runs(), 1);
  EXPECT_EQ(other.pdfView()->document()->pageCount(), 2);

  writeFile(QStringLiteral("again.doc"), "two!");
  frame.openDocument(doc);
  EXPECT_EQ(runs(), 2);
  // Same size, other time.
  writeFile(QStringLiteral("again.doc"), "two?");
  // "two!" and "two?" are both four bytes long. The time is set an hour back because two quick
  // writes could carry the same time stamp. Qt sets file times only on an open file.
  QFile touched(doc);
  ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
  ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                  QFileDevice::FileModificationTime));
  touched.close();
  frame.openDocument(doc);
  EXPECT_EQ(runs(), 3);
}

TEST_F(OfficeFrameTest, AFailedConversionGivesLibreOfficesLastErrorLine) {
  useStandIn();
  OfficeFrame frame;
  // Pages are shown first, so the count of 0 after the failure proves that the old document was
  // taken away.
  frame.openDocument(writeFile(QStringLiteral("good.docx"), "x"));
  // Contents differ: the same content would reuse the first conversion.
  EXPECT_EQ(failureOf(frame, writeFile(QStringLiteral("broken.docx"), "y")),
            QStringLiteral("LibreOffice could not convert broken.docx: Error: source file could "
                           "not be loaded"));
  // The script printed "starting" before its error, and only the last line came through in the
  // message.
  EXPECT_EQ(frame.pdfView()->document()->pageCount(), 0);
  // This run exits with 0 but writes no PDF, so the exit code alone does not count as success.
  EXPECT_TRUE(failureOf(frame, writeFile(QStringLiteral("silent.xls"), "z"))
                  .startsWith(QStringLiteral("LibreOffice could not convert silent.xls: ")));
  // A missing file is reported as such, without blaming LibreOffice.
  EXPECT_EQ(failureOf(frame, path(QStringLiteral("absent.doc"))),
            QStringLiteral("The document absent.doc was not found."));
  EXPECT_EQ(frame.pdfView()->document()->pageCount(), 0);
}

TEST_F(OfficeFrameTest, AConversionOverTheLimitIsKilledWithItsChildren) {
  useStandIn();
  OfficeFrame frame;
  // Long enough for the stand-in to start its child on a busy machine.
  frame.setConversionLimit(4500ms);
  // The script would sleep for 60 seconds. The limit of 4500 ms is given as 5 seconds, not cut
  // down to 4.
  EXPECT_EQ(failureOf(frame, writeFile(QStringLiteral("slow.ppt"), "x")),
            QStringLiteral("LibreOffice did not convert slow.ppt within 5 seconds."));
  EXPECT_TRUE(processGone(QStringLiteral("pid.txt")));
  // Killing the shell alone would leave its sleep running, so the child is checked separately.
  EXPECT_TRUE(processGone(QStringLiteral("child.txt")));
}

TEST_F(OfficeFrameTest, AFrameDestroyedWhileConvertingLeavesNothingRunning) {
  useStandIn();
  auto* frame = new OfficeFrame;
  // Deletes the frame while its own openDocument is still on the stack. After that the pointer
  // dangles, and the test looks only at the processes.
  whenSlowStandInSleeps([&] { delete frame; });
  EXPECT_EQ(failureOf(*frame, writeFile(QStringLiteral("slow.doc"), "x")),
            QStringLiteral("The viewer was closed while slow.doc was opening."));
  EXPECT_TRUE(processGone(QStringLiteral("pid.txt")));
  EXPECT_TRUE(processGone(QStringLiteral("child.txt")));
}

TEST_F(OfficeFrameTest, OpeningAnotherDocumentStopsTheConversionRunning) {
  useStandIn();
  OfficeFrame frame;
  const QString next = writeFile(QStringLiteral("next.doc"), "x");
  // Starts as a text no opening gives, so the empty string expected below proves that the inner
  // opening ran and succeeded.
  QString nested = QStringLiteral("not run");
  // Runs inside the outer openDocument, so next.doc is opened before the call for slow.doc returns
  // with its failure.
  whenSlowStandInSleeps([&] { nested = failureOf(frame, next); });
  EXPECT_EQ(
      failureOf(frame, writeFile(QStringLiteral("slow.doc"), "x")),
      QStringLiteral("LibreOffice stopped converting slow.doc: another document was opened."));
  EXPECT_EQ(nested, QString());
  EXPECT_TRUE(processGone(QStringLiteral("pid.txt")));
  EXPECT_TRUE(processGone(QStringLiteral("child.txt")));
  // The outer call fails last, yet must leave the newer document's pages on show.
  EXPECT_EQ(frame.pdfView()->document()->pageCount(), 2);
}

TEST_F(OfficeFrameTest, WithoutLibreOfficeTheFrameIsUnavailable) {
  // PATH now names only the empty folder from SetUp, so no converter can be found even where
  // LibreOffice is installed.
  qputenv("PATH", QFile::encodeName(path(QStringLiteral("bin"))));
  EXPECT_TRUE(platform::document::officeConverter().isEmpty());
  EXPECT_FALSE(docIsAvailable());
  OfficeFrame frame;
  EXPECT_FALSE(frame.available());
  EXPECT_EQ(failureOf(frame, writeFile(QStringLiteral("a.doc"), "x")),
            QStringLiteral("LibreOffice could not convert a.doc: it is not installed"));
  useStandIn();
  // The same frame becomes available once a converter is there, so the answer is not fixed when
  // the frame is made.
  EXPECT_TRUE(frame.available());
  // Overrides a converter that is present, until the end of the scope.
  ScopedUnavailable off(ControlKind::OfficeFrame);
  EXPECT_FALSE(docIsAvailable());
}

TEST_F(OfficeFrameTest, LibreOfficeConvertsAnRtfWrittenHere) {
  if (platform::document::officeConverter().isEmpty())
    GTEST_SKIP() << "LibreOffice is not installed";
  const QByteArray rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 A converted page.\\par}";
  const QString doc = writeFile(QStringLiteral("letter.rtf"), rtf);
  const QDateTime modified = QFileInfo(doc).lastModified();
  OfficeFrame frame;
  // A first run makes LibreOffice's profile, which takes long on a busy machine.
  frame.setConversionLimit(300s);
  frame.openDocument(doc);
  EXPECT_EQ(frame.pdfView()->document()->pageCount(), 1);
  EXPECT_TRUE(frame.pdfView()->document()->getAllText(0).text().contains(
      QStringLiteral("A converted page.")));
  EXPECT_EQ(readFile(doc), rtf);
  EXPECT_EQ(QFileInfo(doc).lastModified(), modified);
  // Only files are listed, so the fixture's app and bin folders do not appear. standin.pdf comes
  // from SetUp, and the conversion must add nothing.
  EXPECT_EQ(QDir(dir()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{QStringLiteral("letter.rtf"), QStringLiteral("standin.pdf")}));
}

}  // namespace
}  // namespace platform::docview
