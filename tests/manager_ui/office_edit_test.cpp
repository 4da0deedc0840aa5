#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTest>

#include "platform/window_services/prompter.h"
#include "store/ctreebook.h"
#include "tests/manager_ui/manager_fixture.h"
#include "toolkit/core/command_run.h"
#include "viewers/c_media_show.h"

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
  void SetUp() override {
    ManagerStartTest::SetUp();
    m_path = qgetenv("PATH");
    QPdfWriter pdf(path(QStringLiteral("standin.pdf")));
    QPainter painter(&pdf);
    painter.drawText(100, 100, QStringLiteral("page"));
    painter.end();
    putOfficeStandIn(kStandIn, m_path);
  }
  void TearDown() override {
    // A stand-in still waiting ends.
    writeFile(QStringLiteral("go"), "keep");
    ManagerStartTest::TearDown();
    qputenv("PATH", m_path);
  }
  // Library.ebl: Docs (2) > Report (3, rtf).
  void startWithReport() {
    const QString file = path(QStringLiteral("Library.ebl"));
    {
      ctreebook lib;
      ASSERT_TRUE(lib.createBookMDB(file, QStringLiteral("tree"), QStringLiteral("nr")));
      ASSERT_TRUE(lib.openDB(file, QStringLiteral("tree"), QStringLiteral("nr")));
      const qint32 docs = lib.insertPathBT(QStringLiteral("Docs"), 1, 0x10);
      ASSERT_EQ(lib.insertOrUpdateBin(docs, QStringLiteral("Report"), kDocument,
                                      static_cast<qint32>(kDocument.size()), QStringLiteral("rtf")),
                3);
      lib.closeDB();
    }
    start();
    form->show();
    ASSERT_TRUE(form->libraryCommands().openLibrary(file));
    ASSERT_TRUE(form->libraryTree().gotoBookID(kReport, false).value_or(false));
    form->tvw1_DblClick();
    ASSERT_EQ(form->bookView().shownBookID(), kReport) << panelText(1).toStdString();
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
  QByteArray stored() const {
    QByteArray bytes;
    form->cbook()->getNR(kReport, bytes);
    return bytes;
  }

  static constexpr qint32 kReport = 3;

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
  EXPECT_TRUE(file.startsWith(platform::locations::tempFolder()));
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

}  // namespace
