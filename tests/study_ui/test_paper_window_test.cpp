/*
 * Drives the test paper window against a small question bank written anew for each test, and
 * checks the papers by reading them back from disk. SetUp writes the bank and opens it in book; a
 * test then calls open() with a book or class id, sets a count, runs Command1_Click() to build,
 * and looks at panel 1, the pool and the paragraphs of both documents. Tests that act in the
 * middle of a build do so from a zero-interval timer, which works only because the build lets
 * events run between questions. The window is dropped before the book is closed.
 */
#include "study/ui/form_test_paper.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <set>

#include "foundation/mod_public.h"
#include "platform/document/word_document.h"
#include "platform/window_services/random.h"
#include "tests/document/docx_fixture.h"
#include "tests/support/library_writer.h"
#include "tests/support/own_registry.h"
#include "tests/support/print_qstring.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/write_lock.h"
#include "tests/toolkit/window_test_support.h"
#include "toolkit/rich_text_box.h"
#include "viewers/c_media_show.h"

namespace study {
namespace {

// A bank: Maths with ten questions and the sub-class Algebra holding two
// more, a locked class under Maths with one, and a book that cannot be read
// in Broken.
class TestPaperWindowTest : public documenttest::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // The first book shows in the window: the notices of viewers that are
    // not installed are given already.
    testsupport::useOwnRegistry(dir());
    ModPublic::initPublicVars();
    // A fixed seed makes the draws the same on each run.
    platform::ui::Random::seed(11);
    const QString lib = path(QStringLiteral("papers.ebl"));
    {
      // The writer lives only in this block, so it is gone before openDB() opens the same file
      // below.
      testsupport::LibraryWriter w(lib);
      maths = w.addClass(1, QStringLiteral("Maths"));
      // firstBook is 0 on the first pass and takes the id of Q1; the later passes hand it back
      // unchanged.
      for (int i = 1; i <= 10; ++i) firstBook = addQuestion(w, maths, i, firstBook);
      algebra = w.addClass(maths, QStringLiteral("Algebra"));
      for (int i = 11; i <= 12; ++i) addQuestion(w, algebra, i, 0);
      const qint32 locked = w.addClass(maths, QStringLiteral("Locked"));
      addQuestion(w, locked, 13, 0);
      w.protect(locked, QStringLiteral("pw"));
      broken = w.addClass(1, QStringLiteral("Broken"));
      addQuestion(w, broken, 14, 0);
      // A compound file signature followed by filler: it starts like an old Word document but has
      // no content that could be read.
      w.addBook(broken, QStringLiteral("old"),
                QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(100, '\1'),
                QStringLiteral("doc"));
    }
    // A fatal failure here keeps the test body from running on a book that is not open.
    ASSERT_TRUE(book.openDB(lib, QStringLiteral("tree"), QStringLiteral("nr")));
  }
  void TearDown() override {
    window.reset();
    book.closeDB();
    testsupport::useStandardRegistry();
    DocumentTest::TearDown();
  }
  // Writes question i as four paragraphs: text, blank, answer and level. The number stands in both
  // the text and the answer, so a test can match an answer to its question. Returns the new id
  // when first is 0, otherwise first.
  static qint32 addQuestion(testsupport::LibraryWriter& w, qint32 cls, int i, qint32 first) {
    const qint32 id =
        w.addBook(cls, QStringLiteral("Q%1").arg(i),
                  documenttest::paragraphsDocx(
                      {QStringLiteral("Question %1").arg(i), QStringLiteral("   "),
                       QStringLiteral("Answer: A%1").arg(i), QStringLiteral("Quition Level: 2")}),
                  QStringLiteral("docx"));
    return first == 0 ? id : first;
  }
  // Takes the id of a book or of a class. A window from an earlier call is destroyed once the new
  // one has been built, along with the timers parented to it.
  Form出卷& open(qint32 id) {
    window = std::make_unique<Form出卷>();
    window->setCbook(book);
    window->setBookID(id);
    window->show();
    return *window;
  }
  void setCount(const QString& text) {
    window->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(text);
  }
  // Paragraphs are numbered from 1 in the document but from 0 in the list; each text keeps its
  // closing \r, which the expected strings therefore carry.
  static QStringList texts(const QString& path) {
    const auto doc = platform::document::WordDocument::open(path);
    QStringList out;
    for (int i = 1; i <= doc.paragraphCount(); ++i) out << doc.paragraphText(i);
    return out;
  }
  // The questions of a paper, by their numbers.
  static std::vector<int> questionsIn(const QString& path) {
    std::vector<int> numbers;
    // The prefix is nine characters long, so "Question 12\r" leaves "12\r", and toInt() ignores
    // the trailing \r and gives 12. Headings begin with "[Quition" and are passed over.
    for (const QString& t : texts(path))
      if (t.startsWith(QStringLiteral("Question "))) numbers.push_back(t.mid(9).toInt());
    return numbers;
  }

  // Declared before window, so it also outlives it when the members are destroyed.
  ctreebook book;
  std::unique_ptr<Form出卷> window;
  testsupport::ScriptedPrompter prompter;
  qint32 maths = 0;
  qint32 algebra = 0;
  qint32 broken = 0;
  qint32 firstBook = 0;
};

// Opened by a book's id, the window lists the class that holds it. The pool of 12 is the ten
// questions of Maths and the two of Algebra; question 13 is the one reported as left out. The
// default count of 15 is more than the pool holds.
TEST_F(TestPaperWindowTest, LoadListsTheClassOfTheBookAndItsPool) {
  open(firstBook);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Create Test Paper -- papers"));
  auto* list = window->findChild<QListWidget*>(QStringLiteral("List1"));
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("Maths"));
  EXPECT_EQ(list->item(0)->data(Qt::UserRole).toInt(), maths);
  EXPECT_EQ(window->pool().size(), 12U);
  EXPECT_EQ(window->panelText(1), QStringLiteral("1 books under a locked class were left out."));
  EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral("15"));
}

TEST_F(TestPaperWindowTest, CreateDrawsDifferentQuestionsUpToThePool) {
  open(maths);
  // Algebra listed too: its books are twice in the pool.
  auto* list = window->findChild<QListWidget*>(QStringLiteral("List1"));
  // Set up before the click, because the click does not return until the picker is closed.
  windowtest::whenModal([](QWidget& picker) { picker.close(); });
  window->findChild<QPushButton*>(QStringLiteral("Command8"))->click();
  ASSERT_EQ(list->count(), 2);
  // 24 is twice the 12 that the first entry alone gives, so the pool now holds more entries than
  // there are different questions to draw.
  EXPECT_EQ(window->pool().size(), 24U);
  window->Command1_Click();
  EXPECT_EQ(window->panelText(1), QStringLiteral("Test paper created OK!"));
  const std::vector<int> drawn = questionsIn(window->paperPath());
  // The set drops repeats, so equal sizes mean that no question was drawn twice. The count is
  // still 15, beyond the 12 different questions, and 10 to 12 are accepted.
  EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()).size(), drawn.size());
  EXPECT_LE(drawn.size(), 12U);
  EXPECT_GE(drawn.size(), 10U);
  const QStringList paper = texts(window->paperPath());
  // Each question takes two paragraphs, heading and text, so the second heading is at index 2.
  // That also shows that the blank, answer and level paragraphs stay out of the paper.
  EXPECT_EQ(paper[0], QStringLiteral("[Quition 1 ]\r"));
  EXPECT_EQ(paper[2], QStringLiteral("[Quition 2 ]\r"));
  const QStringList answers = texts(window->answerPath());
  // The answers follow the order of the paper: the first one belongs to drawn[0].
  EXPECT_EQ(answers[1], QStringLiteral("Answer: A%1\r").arg(drawn[0]));
  EXPECT_FALSE(answers.join(QString()).contains(QStringLiteral("Quition Level")));
  // The paper shows as text.
  EXPECT_TRUE(window->findChild<toolkit::RichTextBox*>(QStringLiteral("rt1"))
                  ->Text()
                  .startsWith(QStringLiteral("[Quition 1 ]")));
  // The same text box now shows the answer paper instead.
  window->Command2_Click();
  EXPECT_TRUE(window->findChild<toolkit::RichTextBox*>(QStringLiteral("rt1"))
                  ->Text()
                  .contains(QStringLiteral("Answer: A")));
}

TEST_F(TestPaperWindowTest, CountsThatGiveNoQuestionAndAnEmptyPool) {
  open(maths);
  // Zero, text that is no number and a negative count all choose nothing, yet both papers are
  // still written, so the paths can be read.
  for (const char* count : {"0", "abc", "-3"}) {
    SCOPED_TRACE(count);
    setCount(QString::fromLatin1(count));
    window->Command1_Click();
    EXPECT_TRUE(window->chosen().empty());
    EXPECT_TRUE(questionsIn(window->paperPath()).empty());
    EXPECT_TRUE(QFile::exists(window->answerPath()));
  }
  // However this text is read as a number, no more than the 12 questions of the pool may be
  // chosen.
  setCount(QStringLiteral("1e9"));
  window->Command1_Click();
  EXPECT_LE(window->chosen().size(), 12U);
  // Removing the only class leaves an empty pool.
  auto* list = window->findChild<QListWidget*>(QStringLiteral("List1"));
  // The double click acts on the selected entry, so the entry is selected first.
  list->item(0)->setSelected(true);
  window->List1_DblClick();
  EXPECT_EQ(list->count(), 0);
  EXPECT_TRUE(window->pool().empty());
  setCount(QStringLiteral("5"));
  window->Command1_Click();
  EXPECT_TRUE(window->chosen().empty());
}

// Broken holds question 14 and the unreadable book. The default count of 15 covers both, so one is
// written and one is counted in the panel.
TEST_F(TestPaperWindowTest, AnUnreadableQuestionIsLeftOutAndCounted) {
  open(broken);
  window->Command1_Click();
  EXPECT_EQ(window->panelText(1),
            QStringLiteral("Test paper created OK! 1 questions could not be read."));
  EXPECT_EQ(questionsIn(window->paperPath()), std::vector<int>{14});
}

TEST_F(TestPaperWindowTest, StopKeepsWhatWasBuilt) {
  open(maths);
  setCount(QStringLiteral("8"));
  // Stop is clicked while the third question is being processed.
  bool refused = false;
  // With an interval of 0 the timer fires each time the build lets events run. Its parent is the
  // window, so it cannot outlive it.
  QTimer* watch = new QTimer(window.get());
  QObject::connect(watch, &QTimer::timeout, window.get(), [&, watch] {
    if (!window->panelText(1).startsWith(QStringLiteral("Processing Quition 3"))) return;
    // Stopped before anything is clicked, so the steps below run once even if the clicks let
    // further events through.
    watch->stop();
    const size_t before = window->pool().size();
    window->Command8_Click();  // refused while the build runs
    refused = window->pool().size() == before;
    window->findChild<QPushButton*>(QStringLiteral("Command7"))->click();
  });
  watch->start(0);
  window->Command1_Click();
  // Stays false if the timer never saw the third question, so this also proves that the build got
  // that far.
  EXPECT_TRUE(refused);
  EXPECT_EQ(window->panelText(1), QStringLiteral("Test paper created OK!"));
  // Questions 1 and 2 were finished when Stop came; the third is not kept.
  EXPECT_EQ(questionsIn(window->paperPath()).size(), 2U);
}

TEST_F(TestPaperWindowTest, SavingMovesThePaperAndNeverReplacesAFile) {
  open(maths);
  // Before a build there is nothing to save: both buttons say so, and no answer has to be scripted
  // for a prompt.
  window->Command4_Click();
  EXPECT_EQ(window->panelText(1), QStringLiteral("Test paper not created yet."));
  window->Command5_Click();
  EXPECT_EQ(window->panelText(1), QStringLiteral("Answer paper not created yet."));
  setCount(QStringLiteral("3"));
  window->Command1_Click();
  const QString paper = window->paperPath();
  // The name given to the prompt belongs to an existing file: its content must survive, and the
  // answer paper must stay where it was built.
  const QString taken = writeFile(QStringLiteral("taken.docx"), "mine");
  prompter.answer(taken);
  window->Command5_Click();
  EXPECT_TRUE(window->panelText(1).startsWith(QStringLiteral("Save Answer Paper: ")));
  EXPECT_EQ(readFile(taken), QByteArray("mine"));
  EXPECT_TRUE(QFile::exists(window->answerPath()));

  const QString target = path(QStringLiteral("paper.docx"));
  prompter.answer(target);
  window->Command4_Click();
  EXPECT_EQ(prompter.prompts().last(), QStringLiteral("Please enter test paper file name"));
  EXPECT_FALSE(QFile::exists(paper));
  EXPECT_EQ(questionsIn(target).size(), 3U);
  // The window keeps the old name: the paper is gone from there.
  EXPECT_EQ(window->paperPath(), paper);
}

// &Quit and the close box while the third question is processed: the window
// stays until the build has ended at the next question, then closes; both
// papers are whole documents holding the two questions built.
TEST_F(TestPaperWindowTest, QuitOrCloseDuringABuildStopsItAndClosesAfterIt) {
  for (const bool quitButton : {true, false}) {
    SCOPED_TRACE(quitButton ? "Quit" : "close box");
    open(maths);
    setCount(QStringLiteral("8"));
    bool stayedDuringBuild = false;
    // A new timer for each turn, held by that turn's window; the pointer is captured by value
    // because the variable ends with the loop body.
    QTimer* watch = new QTimer(window.get());
    QObject::connect(watch, &QTimer::timeout, window.get(), [&, watch] {
      if (!window->panelText(1).startsWith(QStringLiteral("Processing Quition 3"))) return;
      watch->stop();
      if (quitButton) {
        window->findChild<QPushButton*>(QStringLiteral("Command6"))->click();
      } else {
        window->close();
      }
      // Read right after the request, still inside the build. It stays false if the third question
      // was never reached.
      stayedDuringBuild = window->isVisible() && window->busy();
    });
    watch->start(0);
    window->Command1_Click();
    EXPECT_TRUE(stayedDuringBuild);
    EXPECT_EQ(window->panelText(1), QStringLiteral("Test paper created OK!"));
    // Gives a close that waits in the event loop its turn before visibility is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible()) << "closed once the build ended";
    EXPECT_EQ(window->result(), QDialog::Rejected);
    // The closed window object lives until the next open(), so its paths can still be asked for.
    const std::vector<int> paper = questionsIn(window->paperPath());
    ASSERT_EQ(paper.size(), 2U);
    QStringList answers;
    for (const QString& t : texts(window->answerPath()))
      if (t.startsWith(QStringLiteral("Answer: "))) answers << t;
    EXPECT_EQ(answers, (QStringList{QStringLiteral("Answer: A%1\r").arg(paper[0]),
                                    QStringLiteral("Answer: A%1\r").arg(paper[1])}));
  }
}

// A save into a folder this user cannot write says why in panel 1 and keeps
// the paper where it was, whole, with nothing left in the folder.
TEST_F(TestPaperWindowTest, ASaveIntoAFolderThatCannotBeWrittenKeepsThePaper) {
  open(maths);
  setCount(QStringLiteral("3"));
  window->Command1_Click();
  const QString paper = window->paperPath();
  const QString answer = window->answerPath();
  const std::vector<int> drawn = questionsIn(paper);
  ASSERT_EQ(drawn.size(), 3U);
  const QString locked = path(QStringLiteral("locked"));
  ASSERT_TRUE(QDir().mkpath(locked));
  // All three folders are tried with the same two papers and no new build, so each failed save
  // must leave its paper in place for the next try.
  const struct {
    const char* name;
    QString folder;
  } folders[] = {{"read-only folder", locked},
                 {"missing folder", path(QStringLiteral("missing/deeper"))},
                 {"kernel's folder", QStringLiteral("/proc")}};
  testsupport::WriteLock lock(locked);
  for (const auto& f : folders) {
    SCOPED_TRACE(f.name);
    // Where the lock could not be had, the folder would accept the save, so this case is skipped.
    if (f.folder == locked && !lock.held()) continue;
    for (const bool answerPaper : {false, true}) {
      const QString target = f.folder + QStringLiteral("/paper.docx");
      prompter.answer(target);
      if (answerPaper) {
        window->Command5_Click();
      } else {
        window->Command4_Click();
      }
      const QString label =
          answerPaper ? QStringLiteral("Save Answer Paper: ") : QStringLiteral("Save Test Paper: ");
      EXPECT_TRUE(window->panelText(1).startsWith(label)) << window->panelText(1).toStdString();
      // Longer than the label alone, so some reason follows it; its wording is left open.
      EXPECT_GT(window->panelText(1).size(), label.size()) << "the reason is said";
      EXPECT_FALSE(QFile::exists(target));
    }
    EXPECT_EQ(questionsIn(paper), drawn);
    // The answer paper carries no question texts, so it is checked by its three answer lines
    // instead.
    EXPECT_EQ(questionsIn(answer).size(), 0U);
    EXPECT_EQ(texts(answer).filter(QStringLiteral("Answer: ")).size(), 3);
  }
}

// Resized while minimised, the window lays out nothing and Qt warns of
// nothing; shown again, it is laid out for the size it has then: the status
// bar at its bottom, the panels 2/3 and 1/3 of its width, and the viewer
// never of a negative size, however small the window.
TEST_F(TestPaperWindowTest, ResizedWhileMinimisedItIsLaidOutWhenShownAgain) {
  open(maths);
  setCount(QStringLiteral("2"));
  window->Command1_Click();  // the paper shown in the viewer
  QStringList warnings;
  // Static because the message handler is a plain function pointer and its lambda can capture
  // nothing.
  static QStringList* seen = nullptr;
  seen = &warnings;
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && type != QtInfoMsg) *seen << text;
      });
  auto* bar = window->findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
  const QWidget* viewer = window->cmedia()->getControl(QStringLiteral("picture3"));
  for (const QSize size : {QSize(900, 700), QSize(60, 40), QSize(1, 1), QSize(640, 480)}) {
    SCOPED_TRACE(size.width());
    window->showMinimized();
    window->resize(size);
    QCoreApplication::processEvents();
    window->showNormal();
    QCoreApplication::processEvents();
    // Read after the window is shown, since the size it gets may differ from the one asked for,
    // above all at 1 by 1.
    const QSize now = window->size();
    EXPECT_EQ(bar->geometry().bottom(), now.height() - 1);
    EXPECT_EQ(bar->width(), now.width());
    // Whole-number division: a width of 900 gives 600 and 300, a width of 640 gives 426 and 213,
    // leaving one pixel over.
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Panel1"))->width(), now.width() * 2 / 3);
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Panel2"))->width(), now.width() / 3);
    if (viewer != nullptr) {
      EXPECT_GE(viewer->width(), 0);
      EXPECT_GE(viewer->height(), 0);
    }
  }
  // Put back before warnings goes out of scope, as the handler serves the whole process and writes
  // through seen. The checks above are non-fatal, so they cannot skip this line.
  qInstallMessageHandler(previous);
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'|').toStdString();
}

}  // namespace
}  // namespace study
