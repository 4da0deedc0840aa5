#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTest>

#include "platform/document/office_edit.h"
#include "platform/window_services/prompter.h"
#include "store/ctreebook.h"
#include "tests/manager_ui/manager_fixture.h"
#include "tests/support/office_standin.h"
#include "toolkit/core/command_run.h"
#include "viewers/c_media_show.h"

namespace manager {

namespace {

using managertest::Form;

// A stand-in for LibreOffice put first on the PATH. A conversion (the
// Office frame showing a book) gets a prepared PDF. An edit records its
// arguments (whole, under their final name at once), waits until the test lets it go by the file
// "go", then does what that file says to the document it was given: "edit" appends to it, "remove"
// deletes it, anything else leaves it as it was.
constexpr char kStandIn[] = R"SH(
if [ -n "$outdir" ]; then
  name=$(basename "$last")
  cp "$dir/standin.pdf" "$outdir/${name%.*}.pdf"
  exit 0
fi
printf '%s\n' "$@" > "$dir/args.part"
mv "$dir/args.part" "$dir/args.txt"
while [ ! -f "$dir/go" ]; do sleep 0.02; done
case "$(cat "$dir/go")" in
  edit) printf ' edited' >> "$last" ;;
  remove) rm -f "$last" ;;
esac
rm -f "$dir/go"
)SH";

const QByteArray kDocument = "{\\rtf1 the report}";

class OfficeEditTest : public managertest::ManagerStartTest {
 protected:
  void SetUp() override { SetUpWith(kStandIn); }
  void SetUpWith(const char* standIn) {
    ManagerStartTest::SetUp();
    m_path = qgetenv("PATH");
    QPdfWriter pdf(path(QStringLiteral("standin.pdf")));
    QPainter painter(&pdf);
    painter.drawText(100, 100, QStringLiteral("page"));
    painter.end();
    putOfficeStandIn(standIn, m_path);
  }
  void TearDown() override {
    // A stand-in still waiting ends.
    writeFile(QStringLiteral("go"), "keep");
    ManagerStartTest::TearDown();
    qputenv("PATH", m_path);
  }
  // Library.ebl: Docs (2) > Report (3, rtf) and Letter (4, rtf).
  void startWithReport() {
    const QString file = path(QStringLiteral("Library.ebl"));
    {
      ctreebook lib;
      ASSERT_TRUE(lib.createBookMDB(file, QStringLiteral("tree"), QStringLiteral("nr")));
      ASSERT_TRUE(lib.openDB(file, QStringLiteral("tree"), QStringLiteral("nr")));
      const qint32 docs = lib.insertPathBT(QStringLiteral("Docs"), 1, 0x10);
      for (const QString& title : {QStringLiteral("Report"), QStringLiteral("Letter")})
        ASSERT_GT(
            lib.insertOrUpdateBin(docs, title, kDocument, static_cast<qint32>(kDocument.size()),
                                  QStringLiteral("rtf")),
            0);
      lib.closeDB();
    }
    start();
    form->show();
    ASSERT_TRUE(form->libraryCommands().openLibrary(file));
    showBook(kReport);
  }
  void showBook(qint32 id) {
    ASSERT_TRUE(form->libraryTree().gotoBookID(id, false).value_or(false));
    form->tvw1_DblClick();
    ASSERT_EQ(form->bookView().shownBookID(), id) << panelText(1).toStdString();
  }
  QPushButton* editButton() const {
    QWidget* frame = form->bookView().cmedia().getControl(QStringLiteral("dso1"));
    return frame ? frame->findChild<QPushButton*>(QStringLiteral("editDocument")) : nullptr;
  }
  // Clicks "Edit" and waits until the stand-in runs.
  void clickEdit() {
    QPushButton* edit = editButton();
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isVisible());
    edit->click();
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return QFile::exists(path(QStringLiteral("args.txt"))); }, 30000))
        << panelText(1).toStdString();
  }
  // The document file the stand-in was given.
  QString editedFile() const {
    return QString::fromUtf8(readFile(path(QStringLiteral("args.txt")))).split('\n').value(3);
  }
  // Lets the stand-in act and end, and waits for the window's answer.
  void finishEdit(const QByteArray& action) {
    const QString before = panelText(1);
    writeFile(QStringLiteral("go"), action);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panelText(1) != before; }, 30000));
  }
  QByteArray stored(qint32 id = kReport) const {
    QByteArray bytes;
    form->cbook()->getNR(id, bytes);
    return bytes;
  }

  static constexpr qint32 kReport = 3;
  static constexpr qint32 kLetter = 4;

 private:
  QByteArray m_path;
};

TEST_F(OfficeEditTest, AnEditedBookIsStoredBackWhenLibreOfficeEndsAndTheWindowAnswersMeanwhile) {
  startWithReport();
  clickEdit();
  EXPECT_EQ(panelText(1),
            QStringLiteral("Editing Report in LibreOffice: save and close it there to store it."));
  const QStringList args =
      QString::fromUtf8(readFile(path(QStringLiteral("args.txt")))).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(args.size(), 4);
  EXPECT_TRUE(args[0].startsWith(QStringLiteral("-env:UserInstallation=file://")));
  EXPECT_TRUE(args[0].endsWith(QStringLiteral("/vorn/office-profile/")));
  const QString file = args[3];
  EXPECT_TRUE(file.startsWith(dataHome() + QStringLiteral("vorn/office-edits/")));
  EXPECT_TRUE(file.endsWith(QStringLiteral("/Report.rtf")));
  EXPECT_EQ(readFile(file), kDocument);
  EXPECT_EQ(QFile::permissions(file) & 0x0077, 0);

  // The window goes on while LibreOffice runs, which the stand-in keeps
  // doing until it is let go: what its start posted has run, and nothing is
  // stored yet.
  QCoreApplication::processEvents();
  EXPECT_EQ(stored(), kDocument);
  EXPECT_FALSE(form->statusBar().commandRun().busy());
  form->tvw1_DblClick();

  finishEdit("edit");
  EXPECT_EQ(panelText(1), QStringLiteral("Docment ") + file + QStringLiteral(" saved."));
  EXPECT_EQ(stored(), kDocument + " edited");
  EXPECT_EQ(form->cbook()->BTByID(kReport), QStringLiteral("Report"));
  EXPECT_EQ(form->cbook()->gsByid(kReport), QStringLiteral("rtf"));
  EXPECT_EQ(form->cbook()->pidByID(kReport), 2);
  EXPECT_TRUE(prompter.prompts().empty());
  // The private folder goes with the editing.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(file); }, 2000));
}

TEST_F(OfficeEditTest, AFileLeftAsItWasOrRemovedStoresNothing) {
  startWithReport();
  const struct {
    QByteArray action;
    const char* ending;
  } cases[] = {{"keep", " not changed."}, {"remove", " saved Failure."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action.toStdString());
    QFile::remove(path(QStringLiteral("args.txt")));
    clickEdit();
    const QString file = editedFile();
    finishEdit(c.action);
    EXPECT_EQ(panelText(1), QStringLiteral("Docment ") + file + QLatin1String(c.ending));
    EXPECT_EQ(stored(), kDocument);
  }
}

TEST_F(OfficeEditTest, ABookChangedMeanwhileInTheLibraryIsReplacedOnlyAfterAYes) {
  startWithReport();
  const struct {
    int answer;
    QByteArray kept;
  } cases[] = {{platform::ui::vbNo, "changed meanwhile"},
               {platform::ui::vbYes, kDocument + " edited"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    QFile::remove(path(QStringLiteral("args.txt")));
    clickEdit();
    const QString file = editedFile();
    ASSERT_TRUE(form->cbook()->putNR(kReport, "changed meanwhile"));
    prompter.answer(c.answer);
    finishEdit("edit");
    ASSERT_TRUE(prompter.done());
    ASSERT_FALSE(prompter.prompts().empty());
    EXPECT_EQ(prompter.prompts().back(),
              QStringLiteral("The book <Report> was changed in the library while it was edited. "
                             "Replace it with the edited document?"));
    EXPECT_EQ(stored(), c.kept);
    EXPECT_EQ(panelText(1), QStringLiteral("Docment ") + file +
                                (c.answer == platform::ui::vbYes ? QStringLiteral(" saved.")
                                                                 : QStringLiteral(" not saved.")));
    ASSERT_TRUE(form->cbook()->putNR(kReport, kDocument));
  }
}

TEST_F(OfficeEditTest, AnotherLibraryOpenedMeanwhileIsNotWritten) {
  startWithReport();
  clickEdit();
  const QString other = path(QStringLiteral("Other.ebl"));
  {
    ctreebook lib;
    ASSERT_TRUE(lib.createBookMDB(other, QStringLiteral("tree"), QStringLiteral("nr")));
  }
  ASSERT_TRUE(form->libraryCommands().openLibrary(other));
  finishEdit("edit");
  EXPECT_TRUE(panelText(1).endsWith(QStringLiteral(" not saved: the library ") +
                                    path(QStringLiteral("Library.ebl")) +
                                    QStringLiteral(" is no longer open.")))
      << panelText(1).toStdString();
}

TEST_F(OfficeEditTest, WithoutLibreOfficeNothingIsStartedAndTheReasonShown) {
  startWithReport();
  qputenv("PATH", QFile::encodeName(path(QStringLiteral("nothing"))));
  editButton()->click();
  EXPECT_EQ(panelText(1), QStringLiteral("Doc save error: LibreOffice is not installed."));
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("args.txt"))));
  EXPECT_EQ(stored(), kDocument);
}

// Books edited in a stand-in that behaves as LibreOffice does: the first
// start stays as the office, later starts hand their document to it and end
// at once.
class OfficeEditingTest : public OfficeEditTest {
 protected:
  void SetUp() override { SetUpWith(testsupport::kOfficeLikeStandIn); }
  void TearDown() override {
    OfficeEditTest::TearDown();
    office.end();
  }
  // Clicks "Edit" on the shown book; the document the office opened for it.
  QString editShown() {
    const qsizetype before = office.opened().size();
    editButton()->click();
    if (!office.waitOpened(static_cast<int>(before) + 1)) return {};
    return office.opened().value(before);
  }
  // Has the office act on `document` and waits for the window's answer.
  void act(const QString& action, const QString& document) {
    const QString before = panelText(1);
    office.command(action, document);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panelText(1) != before; }, 30000));
  }
  QString editsFolder() const { return dataHome() + QStringLiteral("vorn/office-edits/"); }

  testsupport::StandInOffice office{dir()};
};

TEST_F(OfficeEditingTest, TwoBooksEditedAtOnceAreEachStoredBackWhenClosed) {
  startWithReport();
  const QString report = editShown();
  ASSERT_FALSE(report.isEmpty()) << panelText(1).toStdString();
  showBook(kLetter);
  const QString letter = editShown();
  ASSERT_FALSE(letter.isEmpty()) << panelText(1).toStdString();
  EXPECT_TRUE(report.startsWith(editsFolder()));
  EXPECT_TRUE(letter.endsWith(QStringLiteral("/Letter.rtf")));

  // The second start handed its document over and ended: both edits go on.
  QTest::qWait(1600);
  EXPECT_EQ(panelText(1),
            QStringLiteral("Editing Letter in LibreOffice: save and close it there to store it."));
  EXPECT_EQ(readFile(letter), kDocument);

  act(QStringLiteral("edit"), letter);
  EXPECT_EQ(panelText(1), QStringLiteral("Docment ") + letter + QStringLiteral(" saved."));
  EXPECT_EQ(stored(kLetter), kDocument + " edited");
  EXPECT_EQ(stored(kReport), kDocument);
  EXPECT_TRUE(QFile::exists(report));

  act(QStringLiteral("edit"), report);
  EXPECT_EQ(panelText(1), QStringLiteral("Docment ") + report + QStringLiteral(" saved."));
  EXPECT_EQ(stored(kReport), kDocument + " edited");
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return !QFile::exists(report) && !QFile::exists(letter); }, 2000));
  EXPECT_TRUE(prompter.prompts().empty());
}

// Quitting while the office holds a book: a changed document is stored after
// a Yes; a file the office holds stays where it is, named in a message, and
// takes what the user saves there afterwards.
TEST_F(OfficeEditingTest, QuittingWhileABookIsOpenInTheOfficeLosesNothingSavedThere) {
  const QString question =
      QStringLiteral("The book <Report> was saved in LibreOffice. Store it in the library now?");
  const struct {
    bool saved;
    int answer;
    QByteArray stored;
  } cases[] = {{true, platform::ui::vbYes, kDocument + " edited"},
               {true, platform::ui::vbNo, kDocument},
               {false, 0, kDocument}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.saved << " " << c.answer);
    startWithReport();
    const QString report = editShown();
    ASSERT_FALSE(report.isEmpty()) << panelText(1).toStdString();
    const QString temporary = platform::locations::tempFolder();
    if (c.saved) {
      office.command(QStringLiteral("save"), report);
      ASSERT_TRUE(QTest::qWaitFor([&] { return readFile(report) != kDocument; }, 30000));
      prompter.answer(c.answer);
    }
    prompter.answer(platform::ui::vbOK);
    const std::size_t boxes = prompter.ownBoxes().size();
    form->close();
    form.reset();
    takeQuitRequest();
    EXPECT_TRUE(prompter.done());
    QStringList shown;
    for (std::size_t i = boxes; i < prompter.ownBoxes().size(); ++i)
      shown << prompter.ownBoxes()[i].message;
    QStringList expected;
    if (c.saved) expected << question;
    expected << QStringLiteral("What is saved in LibreOffice stays in:\n") + report;
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(report.startsWith(temporary));

    ctreebook lib;
    ASSERT_TRUE(lib.openDB(path(QStringLiteral("Library.ebl")), QStringLiteral("tree"),
                           QStringLiteral("nr")));
    QByteArray bytes;
    lib.getNR(kReport, bytes);
    EXPECT_EQ(bytes, c.stored);
    lib.closeDB();

    // The office still holds the file; what the user saves there stays.
    const QByteArray later = readFile(report) + " edited";
    office.command(QStringLiteral("edit"), report);
    EXPECT_TRUE(QTest::qWaitFor([&] { return readFile(report) == later; }, 30000));
    office.end();
    QFile::remove(path(QStringLiteral("Library.ebl")));
  }
}

}  // namespace

}  // namespace manager
