#include "study/ui/form_question_bank.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <set>

#include <signal.h>

#include "foundation/mod_public.h"
#include "platform/window_services/prompter.h"
#include "platform/window_services/random.h"
#include "store/ctreebook.h"
#include "study/answer_database.h"
#include "tests/document/docx_fixture.h"
#include "tests/support/library_writer.h"
#include "tests/support/print_qstring.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/write_lock.h"
#include "tests/toolkit/window_test_support.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "viewers/c_media_show.h"

namespace study {
namespace {

using platform::dao::Database;

constexpr qint32 kBookTypeTestPaper = 8192;

// A question bank written by the store: the classes Ten, Nineteen and Four
// with that many questions (question i answers "Ans i"), a locked class
// under Four holding one more, Broken with one readable question and one
// that cannot be read, and Empty. Converted holds ".doc" books that only
// LibreOffice reads (see useConverter).
class QuestionBankTest : public documenttest::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    ModPublic::initPublicVars();
    // A fixed seed, so that whatever is drawn from this generator comes out the same in each run.
    platform::ui::Random::seed(7);
    makeBank(path(QStringLiteral("bank.ebl")));
  }
  void TearDown() override {
    // The window works on book, which it got through setCbook, so it goes before the library is
    // closed.
    window.reset();
    book.closeDB();
    DocumentTest::TearDown();
  }

  void makeBank(const QString& lib) {
    {
      // The inner block ends the writer's life before openDB opens the same file below.
      testsupport::LibraryWriter w(lib);
      w.store().setTabProperty(QStringLiteral("tree"), QStringLiteral("bookType"),
                               kBookTypeTestPaper);
      ten = w.addClass(1, QStringLiteral("Ten"));
      tenBooks = addQuestions(w, ten, 10);
      nineteen = w.addClass(1, QStringLiteral("Nineteen"));
      addQuestions(w, nineteen, 19);
      four = w.addClass(1, QStringLiteral("Four"));
      addQuestions(w, four, 4);
      // Locked is a child of Four, so the window meets it while gathering Four's questions: it
      // takes 4 and reports 1 book left out.
      const qint32 locked = w.addClass(four, QStringLiteral("Locked"));
      addQuestions(w, locked, 1);
      w.protect(locked, QStringLiteral("pw"));
      broken = w.addClass(1, QStringLiteral("Broken"));
      addQuestions(w, broken, 1);
      // The second question of Broken: after the leading bytes comes only filler, so the
      // conversion fails and the window has a load error to report.
      w.addBook(broken, QStringLiteral("old"),
                QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(100, '\1'),
                QStringLiteral("doc"));
      empty = w.addClass(1, QStringLiteral("Empty"));
      converted = w.addClass(1, QStringLiteral("Converted"));
      for (const char* tags : {"101", "102 slow", "103", "104 slow broken", "105 broken"})
        convertedBooks.push_back(addConvertedBook(w, converted, tags));
      slower = w.addClass(1, QStringLiteral("Slower"));
      addConvertedBook(w, slower, "106 slower");
    }
    // A fatal failure here returns from makeBank only, but when SetUp made the call gtest then
    // leaves the test body out.
    ASSERT_TRUE(book.openDB(lib, QStringLiteral("tree"), QStringLiteral("nr")));
  }

  static qint32 addConvertedBook(testsupport::LibraryWriter& w, qint32 cls, const char* tags) {
    return w.addBook(cls, QString::fromLatin1(tags),
                     QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "question=" + tags,
                     QStringLiteral("doc"));
  }

  // Returns the ids in list order, so ids[i - 1] belongs to question i. Of the four paragraphs the
  // window shows the first in Label9, the first two in rt1 and the source line in Label6; the
  // answer line "Ans 1" becomes the right answer "ans 1".
  static std::vector<qint32> addQuestions(testsupport::LibraryWriter& w, qint32 cls, int n) {
    std::vector<qint32> ids;
    for (int i = 1; i <= n; ++i) {
      ids.push_back(w.addBook(
          cls, QStringLiteral("Q%1").arg(i),
          documenttest::paragraphsDocx(
              {QStringLiteral("Question %1").arg(i), QStringLiteral("What is it?"),
               QStringLiteral("答案：Ans %1").arg(i), QStringLiteral("来源：Book %1").arg(i)}),
          QStringLiteral("docx")));
    }
    return ids;
  }

  // Takes the id of a class or of a book. Library, id and day are set before show(), and a fixed
  // day keeps the stored dates free of the machine's clock: 2 May 2026 is stored as 20260502. A
  // window that is still open is destroyed here, so references into it end with this call.
  Form试题库答题& open(qint32 id, const QDate& day = QDate(2026, 5, 2)) {
    window = std::make_unique<Form试题库答题>();
    window->setCbook(book);
    window->setBookID(id);
    window->setToday(day);
    window->show();
    waitForLoads();
    return *window;
  }
  // Lets the window's loads, and the commands waiting for them, run.
  void waitForLoads() {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->loading(); }, 60000));
  }
  // A stand-in for LibreOffice that turns the ".doc" book of question N
  // (its content says "question=N", then its tags) into a Word document
  // whose heading is "Question N" and whose answer is "Ans N". A "slow" book
  // takes 2 s, a "slower" one 30 s; a "broken" one then fails. The stand-in
  // notes the books it starts on in started.txt, and any profile it finds in
  // use by another conversion in shared.txt.
  void useConverter() {
    // The results are written ahead, one for each number that makeBank uses, so the script only
    // has to copy a file. 104 and 105 get one too, but the script exits before the copy for a
    // "broken" book.
    for (int n = 101; n <= 106; ++n) {
      writeFile(QStringLiteral("q%1.docx").arg(n),
                documenttest::paragraphsDocx(
                    {QStringLiteral("Question %1").arg(n), QStringLiteral("答案：Ans %1").arg(n)}));
    }
    // The lock file in the profile holds the process id of the script using it. A later run that
    // finds it asks with kill -0 whether that process still lives, so a lock left by a killed run
    // does not count as sharing. cut takes characters 10 to 12, the digits after "question=". The
    // pattern for "slower" stands before the one for "slow", which would match both.
    useStandInScript(R"sh(
for a in "$@"; do
  case "$a" in -env:UserInstallation=file://*) profile=${a#-env:UserInstallation=file://} ;; esac
done
lock="$profile/in-use"
if [ -f "$lock" ] && kill -0 "$(cat "$lock")" 2>/dev/null; then
  echo "$profile" >> "$dir/shared.txt"
fi
echo $$ > "$lock"
tags=$(grep -ao 'question=[0-9a-z ]*' "$last")
n=$(echo "$tags" | cut -c10-12)
echo "$n $$" >> "$dir/started.txt"
case "$tags" in *slower*) sleep 30 ;; *slow*) sleep 2 ;; esac
rm -f "$lock"
case "$tags" in *broken*) echo "broken document" >&2; exit 1 ;; esac
name=$(basename "$last")
cp "$dir/q$n.docx" "$outdir/${name%.*}.docx"
)sh");
  }
  // Whether the stand-in has started on question `n`; its process id.
  bool converterStarted(int n, qint64* pid = nullptr) {
    // A line reads like "102 4711": the question, then the process id. The first line for a
    // question wins, so a test that converts the same question again has to remove started.txt in
    // between.
    const QString started = QString::fromUtf8(readFile(path(QStringLiteral("started.txt"))));
    for (const QString& line : started.split(u'\n', Qt::SkipEmptyParts)) {
      // The blank belongs to the comparison, so that only the whole number matches.
      if (!line.startsWith(QString::number(n) + u' ')) continue;
      if (pid) *pid = line.section(u' ', 1).toLongLong();
      return true;
    }
    return false;
  }
  // Runs `act` once the stand-in has started on question `n`.
  void whenConverting(int n, std::function<void()> act) {
    // Has to be set up before the click or the exec() that starts the conversion, with the window
    // already created. The timer is a child of the window and goes with it if the conversion never
    // starts.
    auto* poll = new QTimer(window.get());
    QObject::connect(poll, &QTimer::timeout, window.get(), [this, poll, n, act] {
      if (!converterStarted(n)) return;
      // Stopped before act runs: act may run the event loop itself, and another tick would then
      // call it a second time.
      poll->stop();
      poll->deleteLater();
      act();
    });
    poll->start(5);
  }
  template <typename T>
  T& child(const char* name) {
    // Widgets are found by object name, so renaming one in the window shows up here at run time
    // and not when compiling.
    T* found = window->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  // QPushButton::click() does nothing on a disabled button, so a command that is greyed out is
  // refused here as it is for a user.
  void click(const char* name) { child<QPushButton>(name).click(); }
  QString text(const char* label) { return child<QLabel>(label).text(); }
  // Types `answer` and presses Enter.
  void answerWithEnter(const QString& answer) {
    child<QLineEdit>("Text2").setText(answer);
    windowtest::pressKey(child<QLineEdit>("Text2"), Qt::Key_Return);
  }
  // The other way to answer: this one lower-cases the text before it is shown and stored, so
  // "ANS2" ends up as "ans2", while Enter keeps the case.
  void answerWithButton(const QString& answer) {
    child<QLineEdit>("Text2").setText(answer);
    click("Command3");
  }
  // The right answer of the question on show.
  QString rightAnswer() { return QStringLiteral("ANS %1").arg(window->question().qid); }
  // Panel 1 carries the running score, the summaries and the load errors alike, so a test has to
  // read it before the next command replaces the text.
  QString panel1() { return window->panelText(1); }
  std::vector<DayAnswer> rowsOf(qint32 day) {
    // Opened anew at each call, apart from the window's own connection, so it sees what has
    // reached the file. The table is named after the library, here "bank"; a test with another
    // library has to ask for that name itself.
    Database db = Database::open(ModTKtest::answerDBPath());
    return dayAnswers(db, QStringLiteral("bank"), day);
  }

  // Declared before window, so that the window is destroyed first even without TearDown.
  ctreebook book;
  std::unique_ptr<Form试题库答题> window;
  qint32 ten = 0;
  qint32 nineteen = 0;
  qint32 four = 0;
  qint32 broken = 0;
  qint32 empty = 0;
  qint32 converted = 0;
  qint32 slower = 0;
  // In list order: tenBooks[0] is the book of question 1.
  std::vector<qint32> tenBooks;
  std::vector<qint32> convertedBooks;
  testsupport::ScriptedPrompter prompter;
};

TEST_F(QuestionBankTest, LoadShowsTheFirstQuestionOfTheClass) {
  open(ten);
  // A failed load leaves its reason in panel 1 behind this prefix. Checked first, it explains the
  // label mismatches that would follow.
  EXPECT_FALSE(panel1().startsWith(QStringLiteral("loadQuestion")));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("试题库答题 -- bank"));
  EXPECT_EQ(text("Label7"), QStringLiteral("共 10 题"));
  EXPECT_EQ(window->question().qid, 1);
  EXPECT_EQ(window->question().qbookid, tenBooks[0]);
  EXPECT_EQ(text("Label9"), QStringLiteral("Question 1"));
  EXPECT_EQ(text("Label6"), QStringLiteral("来源：Book 1"));
  EXPECT_EQ(window->question().rightAnswer, QStringLiteral("ans 1"));
  // Without an Office view the question part shows as text.
  auto& rt1 = child<toolkit::RichTextBox>("rt1");
  EXPECT_EQ(rt1.Text(), QStringLiteral("Question 1\r\nWhat is it?"));
  EXPECT_TRUE(window->cmedia1()->currentControl() == &rt1);
  EXPECT_TRUE(child<QRadioButton>("Option2(0)").isChecked());
  EXPECT_FALSE(window->lvw1().isVisible());
  EXPECT_EQ(child<QComboBox>("Combo1").currentText(), QStringLiteral("Ten"));
  EXPECT_TRUE(prompter.boxes().empty());
  // The file is there as soon as the window is open, before any answer is given.
  EXPECT_TRUE(QFile::exists(ModTKtest::answerDBPath()));
}

// The grade is the share of right answers among the questions shown, in whole points: 17 of 19 is
// 89.47 and shows as 89. Skipped questions count as shown, so 2 right and 2 skipped of 4 give 50,
// as 2 wrong ones would.
TEST_F(QuestionBankTest, ASequenceQuizEndsWithTheGradeAndTheSummary) {
  struct Case {
    qint32 cls;
    int shown;
    int right;
    bool skipTheRest;  // the others unanswered rather than wrong
    const char* summary;
  };
  const Case cases[] = {
      {ten, 10, 9, false, "总共答题 10 个，回答正确 9 个，得分 90"},
      {four, 4, 2, true, "总共答题 4 个，回答正确 2 个，得分 50"},
      {nineteen, 19, 17, false, "总共答题 19 个，回答正确 17 个，得分 89"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.summary);
    // A new window for each case counts from zero, although the rows of the earlier cases are
    // still in the answer database.
    open(c.cls);
    for (int i = 1; i <= c.shown; ++i) {
      EXPECT_EQ(window->question().qid, i);
      if (i <= c.right) {
        answerWithEnter(rightAnswer());
        EXPECT_EQ(text("Label3"), QStringLiteral("回答正确。"));
      } else if (!c.skipTheRest) {
        answerWithEnter(QStringLiteral("no"));
        EXPECT_EQ(text("Label3"), QStringLiteral("回答错误。"));
      }
      // After the last question this same click finds none left and puts up the summary.
      click("Command1");
    }
    EXPECT_EQ(panel1(), QString::fromUtf8(c.summary));
    EXPECT_EQ(window->shown(), 0);
    EXPECT_FALSE(window->questionOnShow());
    EXPECT_EQ(text("Label9"), QString());
    // The next step starts again from the first question.
    click("Command1");
    EXPECT_EQ(window->question().qid, 1);
    EXPECT_EQ(window->shown(), 1);
  }
}

TEST_F(QuestionBankTest, EnterKeepsTheCaseAndMyAnswerLowerCasesIt) {
  open(ten);
  // The blanks around the answer are dropped before it is shown and stored, and the comparison
  // with "ans 1" ignores case.
  answerWithEnter(QStringLiteral("  ANS 1 "));
  EXPECT_EQ(text("Label2"), QStringLiteral("你的回答是：ANS 1"));
  EXPECT_EQ(text("Label3"), QStringLiteral("回答正确。"));
  EXPECT_EQ(panel1(), QStringLiteral("总共答题 1 个，回答正确 1 个，得分 100"));
  // Space is "Next Quition".
  windowtest::pressKey(child<QLineEdit>("Text2"), Qt::Key_Space);
  EXPECT_EQ(window->question().qid, 2);
  EXPECT_EQ(text("Label2"), QString());
  // Blanks inside the answer do not matter either: "ans2" is accepted for "ans 2", yet it is
  // stored as it was given, without the blank.
  answerWithButton(QStringLiteral("ANS2"));
  EXPECT_EQ(text("Label2"), QStringLiteral("你的回答是：ans2"));
  EXPECT_EQ(text("Label3"), QStringLiteral("回答正确。"));
  const auto rows = rowsOf(20260502);
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(rows[0].yourAnswer, QStringLiteral("ANS 1"));
  EXPECT_EQ(rows[0].rightAnswer, QStringLiteral("ans 1"));
  EXPECT_EQ(rows[1].yourAnswer, QStringLiteral("ans2"));
  EXPECT_TRUE(rows[0].right && rows[1].right);
}

TEST_F(QuestionBankTest, ASecondAnswerIsRefusedAndTheRightAnswerWaitsForTheFirst) {
  open(ten);
  click("Command2");
  EXPECT_EQ(text("Label3"), QStringLiteral("请先回答。"));
  // An answer view that has no control yet passes as well as one whose control is hidden.
  EXPECT_FALSE(window->cmedia2()->currentControl() &&
               window->cmedia2()->currentControl()->isVisible());
  answerWithEnter(QStringLiteral("wrong"));
  // The right answer on purpose: were it taken, rightCount would become 1 and a second row would
  // be stored.
  answerWithEnter(rightAnswer());
  EXPECT_EQ(text("Label3"), QStringLiteral("不能重复回答！"));
  EXPECT_EQ(window->rightCount(), 0);
  const auto rows = rowsOf(20260502);
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(rows[0].yourAnswer, QStringLiteral("wrong"));
  click("Command2");
  EXPECT_EQ(text("Label3"), QStringLiteral("正确答案是：ans 1"));
  EXPECT_EQ(child<toolkit::RichTextBox>("rt2").Text(), QStringLiteral("答案：Ans 1"));
  // "Next Quition" hides the answer again.
  click("Command1");
  EXPECT_EQ(text("Label3"), QString());
}

TEST_F(QuestionBankTest, RandomModeNeverGradesAndRepeatsQuestions) {
  open(four);
  child<QRadioButton>("Option2(1)").click();
  EXPECT_TRUE(window->randomMode());
  // The quiz goes on: the first question stays on show.
  EXPECT_EQ(window->question().qid, 1);
  std::multiset<qint32> drawn;
  for (int i = 0; i < 12; ++i) {
    click("Command1");
    EXPECT_TRUE(window->questionOnShow());
    EXPECT_FALSE(panel1().contains(QStringLiteral("本次答题完毕")));
    drawn.insert(window->question().qid);
  }
  // The question shown on opening and the 12 drawn ones.
  EXPECT_EQ(window->shown(), 13);
  EXPECT_LE(drawn.size() - std::set<qint32>(drawn.begin(), drawn.end()).size(), 12U);
  // Twelve draws from 4 questions hold at most 4 different numbers, so there is a repeat whatever
  // the seed.
  EXPECT_GT(drawn.size(), std::set<qint32>(drawn.begin(), drawn.end()).size());
  // Back to list order without a restart: the steps go on from where they
  // were, past the end of the list, so the next step ends the quiz.
  child<QRadioButton>("Option2(0)").click();
  click("Command1");
  EXPECT_EQ(panel1(), QStringLiteral("总共答题 13 个，回答正确 0 个，得分 0"));
}

TEST_F(QuestionBankTest, ABookOpensItsClassAndTheLockedClassIsLeftOut) {
  // The fourth book of Ten: the window takes the class that holds it and still starts from the
  // first question.
  open(tenBooks[3]);
  EXPECT_EQ(window->bookID(), ten);
  EXPECT_EQ(child<QComboBox>("Combo1").currentText(), QStringLiteral("Ten"));
  EXPECT_EQ(child<QComboBox>("Combo1").currentData().toInt(), ten);
  EXPECT_EQ(window->question().qbookid, tenBooks[0]);

  // The class chosen again: the count and the books left out.
  auto& combo = child<QComboBox>("Combo1");
  // The window reads the class from the item's data, so an entry added by hand needs the class id
  // there as well as the name.
  combo.addItem(QStringLiteral("Four"), four);
  combo.setCurrentIndex(1);
  // Qt sends activated only when a user picks an entry, not for setCurrentIndex, so the test sends
  // it itself.
  emit combo.activated(1);
  EXPECT_EQ(window->questions().size(), 4U);
  EXPECT_EQ(text("Label7"), QStringLiteral("共 4 题"));
  EXPECT_EQ(panel1(), QStringLiteral("1 books under a locked class were left out."));
}

TEST_F(QuestionBankTest, ChoosingAClassStartsANewQuiz) {
  open(ten);
  answerWithEnter(rightAnswer());
  click("Command1");
  auto& combo = child<QComboBox>("Combo1");
  combo.addItem(QStringLiteral("Four"), four);
  combo.setCurrentIndex(1);
  emit combo.activated(1);
  EXPECT_EQ(window->bookID(), four);
  EXPECT_EQ(window->question().qid, 1);
  // The new first question counts as shown at once; the right answer given in Ten no longer
  // counts.
  EXPECT_EQ(window->shown(), 1);
  EXPECT_EQ(window->rightCount(), 0);
  EXPECT_EQ(text("Label7"), QStringLiteral("共 4 题"));

  // "Content": the picker opens on the combo's class and its pick is the
  // new class.
  combo.setCurrentIndex(0);
  // Set up before the click, which opens the modal picker and would otherwise wait for a user.
  // Closed without another choice, the picker gives back the class it opened on. That is Ten, from
  // the combo, while the window itself was still on Four.
  windowtest::whenModal([](QWidget& picker) { picker.close(); });
  click("Command8");
  EXPECT_EQ(window->bookID(), ten);
  EXPECT_EQ(text("Label7"), QStringLiteral("共 10 题"));
  EXPECT_EQ(window->shown(), 1);
}

TEST_F(QuestionBankTest, AnEmptyClassShowsNoQuestionAndRecordsNoAnswer) {
  open(empty);
  EXPECT_EQ(text("Label7"), QStringLiteral("共 0 题"));
  EXPECT_FALSE(window->questionOnShow());
  const QString before = panel1();
  // Two steps, because in a class with questions the step after the end would start the quiz
  // again. Here neither changes anything.
  click("Command1");
  click("Command1");
  EXPECT_EQ(panel1(), before);
  answerWithEnter(QStringLiteral("anything"));
  EXPECT_EQ(text("Label2"), QString());
  EXPECT_EQ(text("Label3"), QString());
  EXPECT_EQ(window->shown(), 0);
  EXPECT_TRUE(rowsOf(20260502).empty());
}

TEST_F(QuestionBankTest, AnAnswerAfterTheSummaryIsNotRecorded) {
  open(four);
  // Question 1 is already on show, so three steps lead to question 4 and the fourth ends the quiz.
  for (int i = 0; i < 4; ++i) click("Command1");
  ASSERT_FALSE(window->questionOnShow());
  answerWithEnter(QStringLiteral("late"));
  EXPECT_TRUE(rowsOf(20260502).empty());
  EXPECT_EQ(window->rightCount(), 0);
}

TEST_F(QuestionBankTest, AnUnreadableQuestionSaysWhyAndShowsNoEarlierDocument) {
  open(broken);
  EXPECT_TRUE(window->questionOnShow());
  click("Command2");  // nothing to show before an answer
  // The first question of Broken is readable. Answering it and showing its answer fills both
  // views, so that there is an earlier document that could wrongly stay on show.
  answerWithEnter(rightAnswer());
  click("Command2");
  ASSERT_TRUE(window->cmedia2()->currentControl());
  click("Command1");
  EXPECT_TRUE(panel1().startsWith(QStringLiteral("loadQuestion: LibreOffice could not convert")))
      << panel1().toStdString();
  EXPECT_FALSE(window->questionOnShow());
  EXPECT_EQ(window->question().questionDocPath, QString());
  EXPECT_EQ(text("Label9"), QString());
  auto& rt1 = child<toolkit::RichTextBox>("rt1");
  // rt1 may remain the current control as long as it or its parent is hidden.
  EXPECT_FALSE(rt1.isVisibleTo(window.get()) && window->cmedia1()->currentControl() == &rt1 &&
               rt1.parentWidget()->isVisibleTo(window.get()));
  answerWithEnter(QStringLiteral("x"));
  // The one row is the answer to the first question; "x" added none.
  EXPECT_EQ(rowsOf(20260502).size(), 1U);
}

TEST_F(QuestionBankTest, TheDayListsShowTodayAndYesterday) {
  open(ten, QDate(2026, 5, 1));
  answerWithEnter(rightAnswer());
  click("Command1");
  answerWithEnter(QStringLiteral("no"));
  window.reset();
  open(ten, QDate(2026, 5, 2));
  click("Command4");
  // The rows of the day before do not count as answers of today.
  EXPECT_EQ(panel1(), QStringLiteral("还没有答题。"));
  answerWithEnter(rightAnswer());
  click("Command7");
  auto& list = window->lvw1();
  EXPECT_TRUE(list.isVisible());
  // Question 1 was answered on both days and is listed under today only, which leaves question 2
  // for yesterday.
  ASSERT_EQ(list.count(), 1);
  // Items count from 1. The key is made from the row's place in the list, the text is the
  // question's number: row 1 holds question 2.
  EXPECT_EQ(list.item(1)->key(), QStringLiteral("1k"));
  EXPECT_EQ(list.item(1)->text(), QStringLiteral("2"));
  EXPECT_EQ(list.item(1)->subItem(2), QStringLiteral("no"));
  EXPECT_EQ(list.item(1)->subItem(3), QStringLiteral("错"));
  EXPECT_EQ(panel1(), QStringLiteral("共 1 题，答对 0 题，得 0 分"));
  click("Command4");
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.item(1)->subItem(1), QStringLiteral("ans 1"));
  EXPECT_EQ(list.item(1)->subItem(3), QStringLiteral("对"));
  EXPECT_EQ(panel1(), QStringLiteral("共 1 题，答对 1 题，得 100 分"));
  EXPECT_FALSE(window->cmedia1()->currentControl()->isVisibleTo(window.get()) &&
               window->cmedia1()->currentControl()->parentWidget()->isVisibleTo(window.get()));
  click("Command6");
  EXPECT_FALSE(list.isVisible());
}

TEST_F(QuestionBankTest, ClearRecordsDeletesEveryRowAndRefusesOtherCommandsMeanwhile) {
  open(ten);
  for (int i = 0; i < 3; ++i) {
    answerWithEnter(rightAnswer());
    click("Command1");
  }
  bool sawBusy = false;
  // The shot waits for the event loop, which next runs inside the work of Command10. The step it
  // tries is therefore made while the window is busy, and question 4 stays on show.
  QTimer::singleShot(0, window.get(), [&] {
    sawBusy = window->busy();
    click("Command1");
  });
  click("Command10");
  EXPECT_TRUE(sawBusy);
  EXPECT_EQ(window->question().qid, 4);
  EXPECT_EQ(panel1(), QStringLiteral("共清除 3 条答题记录。"));
  EXPECT_TRUE(rowsOf(20260502).empty());
  // An empty table: nothing is shown.
  click("Command4");
  click("Command10");
  EXPECT_EQ(panel1(), QStringLiteral("还没有答题。"));
}

TEST_F(QuestionBankTest, NothingIsLaidOutWhileMinimised) {
  open(ten);
  window->resize(1000, 700);
  const QRect list = window->lvw1().geometry();
  const QRect panel = child<QWidget>("Picture2").geometry();
  window->setWindowState(Qt::WindowMinimized);
  window->resize(600, 400);
  EXPECT_EQ(window->lvw1().geometry(), list);
  EXPECT_EQ(child<QWidget>("Picture2").geometry(), panel);
  window->setWindowState(Qt::WindowNoState);
  window->resize(800, 500);
  // QRect::bottom() is the last row inside the rectangle, top + height - 1. With a status bar of
  // height h at the lower edge, 500 - h - 2 leaves one free row above it.
  EXPECT_EQ(child<QWidget>("Picture2").geometry().bottom(),
            500 - child<QStatusBar>("StatusBar1").height() - 2);
  // right() is likewise the last column inside, so two columns stay free before the button.
  EXPECT_EQ(window->lvw1().geometry().right(), child<QPushButton>("Command6").x() - 3);
}

TEST_F(QuestionBankTest, AnotherProgramWritesWhileTheWindowHoldsTheTable) {
  open(ten);
  restorePath();  // where sqlite3 lies
  QProcess sqlite;
  sqlite.start(QStringLiteral("sqlite3"),
               {ModTKtest::answerDBPath(),
                QStringLiteral("INSERT INTO bank(qid, qbookid, rightanswer, youranswer, rn, adate)"
                               " VALUES (9, 99, 'x', 'x', 1, 20260502);")});
  // Where the sqlite3 program cannot be run, the test is skipped, not failed.
  if (!sqlite.waitForFinished(30000) || sqlite.exitCode() != 0)
    GTEST_SKIP() << "sqlite3 did not run: " << sqlite.readAllStandardError().toStdString();
  answerWithEnter(rightAnswer());
  click("Command4");
  // The row from outside carries rn 1 and today's date, so it counts as a right answer beside the
  // window's own: 2 of 2.
  EXPECT_EQ(window->lvw1().count(), 2);
  EXPECT_EQ(panel1(), QStringLiteral("共 2 题，答对 2 题，得 100 分"));
}

TEST_F(QuestionBankTest, ALibraryWithAHostileTitleKeepsToItsOwnTable) {
  open(ten);
  answerWithEnter(rightAnswer());
  window.reset();
  book.closeDB();
  // The library's file name without its ending serves as the table name, quotes and semicolon
  // included. SetUp's library has already left a row in the table "bank" of the same answer file.
  makeBank(path(QStringLiteral("a \"b\"; drop table x.ebl")));
  open(ten);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("试题库答题 -- a \"b\"; drop table x"));
  click("Command4");
  EXPECT_EQ(panel1(), QStringLiteral("还没有答题。"));
  answerWithEnter(QStringLiteral("own"));
  window.reset();
  EXPECT_EQ(rowsOf(20260502).size(), 1U);
  Database db = Database::open(ModTKtest::answerDBPath());
  EXPECT_EQ(dayAnswers(db, QStringLiteral("a \"b\"; drop table x"), 20260502)[0].yourAnswer,
            QStringLiteral("own"));
  // One table for each of the two libraries. Had part of the title run as SQL, this count or the
  // row found in "bank" above would differ.
  EXPECT_EQ(db.tableDefs().size(), 2U);
}

TEST_F(QuestionBankTest, ABadAnswerFileIsReportedAndTheWindowOpensWithoutQuestions) {
  const QString file = writeFile(QStringLiteral("app/qanwser.mdb"), QByteArray(3000, '\x33'));
  // The reply is laid down beforehand because the box comes up while the window opens.
  prompter.answer(platform::ui::vbOK);
  open(ten);
  ASSERT_EQ(prompter.boxes().size(), 1U);
  const auto& box = prompter.boxes()[0];
  EXPECT_TRUE(box.prompt.startsWith(QStringLiteral("错误信息：")));
  EXPECT_TRUE(box.prompt.contains(QStringLiteral("is not a database")));
  EXPECT_EQ(box.title, QStringLiteral("提示"));
  EXPECT_EQ(box.style, platform::ui::vbCritical);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->questions().empty());
  EXPECT_FALSE(window->questionOnShow());
  answerWithEnter(QStringLiteral("x"));
  click("Command4");
  click("Command10");
  // Neither the answer nor the two commands may touch the file: it keeps its 3000 bytes unchanged.
  EXPECT_EQ(readFile(file), QByteArray(3000, '\x33'));
}

TEST_F(QuestionBankTest, AReadOnlyAnswerFileShowsWhyEachAnswerIsNotKept) {
  open(ten);
  // The first window was opened only to create the file and its table while writing was still
  // possible.
  window.reset();
  testsupport::WriteLock lock(ModTKtest::answerDBPath());
  if (!lock.held()) GTEST_SKIP() << "the file cannot be made read-only here";
  open(ten);
  EXPECT_TRUE(prompter.boxes().empty());
  answerWithEnter(rightAnswer());
  EXPECT_TRUE(panel1().startsWith(QStringLiteral("saveAnswerRecord: "))) << panel1().toStdString();
  // The verdict is given all the same; only the record of the answer is lost.
  EXPECT_EQ(text("Label3"), QStringLiteral("回答正确。"));
}

// "Next Quition" clicked again while a question converts: that load stops
// and the newer one is shown, whether the stopped conversion would have
// succeeded or failed. The record, the stored row and the verdict belong to
// the question shown, and a stopped question is not counted as shown.
TEST_F(QuestionBankTest, ANewerNextQuestionReplacesTheLoadThatIsConverting) {
  useConverter();
  // The index counts from 0 and qids from 1, so the question before the slow one has qid ==
  // skippedIndex. For 102 the index is 1: the window waits at qid 1, the next step converts qid 2,
  // and the click made meanwhile leads to qid 3, which is convertedBooks[2].
  struct Case {
    const char* what;
    int skipped;  // the question whose conversion is stopped
    int skippedIndex;
  };
  for (const Case& c :
       {Case{"a conversion that succeeds", 102, 1}, Case{"a conversion that fails", 104, 3}}) {
    SCOPED_TRACE(c.what);
    open(converted);
    // Up to the question before the slow one.
    while (window->question().qid < c.skippedIndex) {
      click("Command1");
      waitForLoads();
    }
    const qint32 shownBefore = window->shown();
    bool progressShown = false;
    // Runs inside the event loop while the slow conversion is under way; its 2 s leave ample room
    // for a poll every 5 ms.
    whenConverting(c.skipped, [&] {
      progressShown = child<QProgressBar>("ProgressBar1").isVisible() &&
                      child<QPushButton>("CommandStop").isVisible();
      click("Command1");
    });
    click("Command1");
    waitForLoads();
    EXPECT_TRUE(progressShown);
    EXPECT_FALSE(child<QProgressBar>("ProgressBar1").isVisible());
    const int next = c.skipped + 1;
    const QuestionRecord& record = window->question();
    EXPECT_EQ(record.qid, c.skippedIndex + 2);
    EXPECT_EQ(record.qbookid, convertedBooks[static_cast<std::size_t>(c.skippedIndex + 1)]);
    // Two steps were made, but only the newer one counts. A question that cannot be read, such as
    // 105, still counts as shown; a stopped one does not.
    EXPECT_EQ(window->shown(), shownBefore + 1);
    EXPECT_EQ(child<QComboBox>("Combo1").currentText(), QStringLiteral("Converted"));
    if (next == 105) {
      // The newer question cannot be read either: nothing of the stopped one
      // or of the one before stands in for it, and no answer is taken.
      EXPECT_FALSE(window->questionOnShow());
      EXPECT_EQ(record.rightAnswer, QString());
      EXPECT_EQ(text("Label9"), QString());
      EXPECT_TRUE(
          panel1().startsWith(QStringLiteral("loadQuestion: LibreOffice could not convert")))
          << panel1().toStdString();
      answerWithEnter(QStringLiteral("ans 105"));
      EXPECT_TRUE(rowsOf(20260502).empty());
    } else {
      EXPECT_EQ(text("Label9"), QStringLiteral("Question %1").arg(next));
      EXPECT_EQ(record.rightAnswer, QStringLiteral("ans %1").arg(next));
      answerWithEnter(QStringLiteral("Ans %1").arg(next));
      EXPECT_EQ(text("Label3"), QStringLiteral("回答正确。"));
      const auto rows = rowsOf(20260502);
      ASSERT_EQ(rows.size(), 1U);
      EXPECT_EQ(rows[0].qid, record.qid);
      EXPECT_EQ(rows[0].rightAnswer, QStringLiteral("ans %1").arg(next));
      EXPECT_TRUE(rows[0].right);
      // Clears this case's row, since the next case expects an empty table.
      click("Command10");
    }
    window.reset();
  }
  // The stopped conversion and the one replacing it must not use one LibreOffice profile while the
  // first process is still alive.
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("shared.txt"))));
}

// While a question loads, answers and the other commands are refused;
// Stop ends the load and leaves no question on show.
TEST_F(QuestionBankTest, StopEndsALoadAndOtherCommandsWaitForIt) {
  useConverter();
  open(converted);
  // Leaves one row, which Clear Records would delete if it were wrongly accepted during the load.
  answerWithEnter(QStringLiteral("ans 101"));
  const qint32 shown = window->shown();
  // Stop comes last: the answer and the two commands before it have to arrive while the load is
  // still running.
  whenConverting(102, [&] {
    answerWithEnter(QStringLiteral("ans 102"));
    click("Command4");
    click("Command10");
    click("CommandStop");
  });
  click("Command1");
  waitForLoads();
  EXPECT_EQ(window->shown(), shown);
  EXPECT_FALSE(window->questionOnShow());
  EXPECT_TRUE(panel1().startsWith(QStringLiteral("loadQuestion: Opening the document ")) &&
              panel1().endsWith(QStringLiteral(" was stopped.")))
      << panel1().toStdString();
  EXPECT_FALSE(window->lvw1().isVisible()) << "Answers Today was refused";
  const auto rows = rowsOf(20260502);
  ASSERT_EQ(rows.size(), 1U) << "neither the answer nor Clear Records was taken";
  EXPECT_EQ(rows[0].rightAnswer, QStringLiteral("ans 101"));
  EXPECT_EQ(text("Label9"), QString());
  // The quiz goes on with the next question.
  click("Command1");
  waitForLoads();
  // The stopped question is passed over, not tried again.
  EXPECT_EQ(text("Label9"), QStringLiteral("Question 103"));
}

// Closed, by Quit or by the title bar, while its first question converts,
// the window stops the conversion and its exec() returns at once, not when
// the 30 s conversion would have ended.
TEST_F(QuestionBankTest, AWindowClosedDuringItsFirstConversionReturnsFromExec) {
  useConverter();
  for (const bool quitButton : {true, false}) {
    SCOPED_TRACE(quitButton ? "Quit" : "title bar");
    // Otherwise the line of the first round would make converterStarted true at once, and the
    // window would be closed before its conversion began.
    QFile::remove(path(QStringLiteral("started.txt")));
    // open() would show the window and wait for its loads. Here exec() itself has to show it and
    // start the load.
    window = std::make_unique<Form试题库答题>();
    window->setCbook(book);
    window->setBookID(slower);
    window->setToday(QDate(2026, 5, 2));
    QElapsedTimer sinceClose;
    whenConverting(106, [&] {
      sinceClose.start();
      if (quitButton) {
        click("Command5");
      } else {
        window->close();
      }
    });
    bool hung = false;
    // 20 s lies between the 10 s allowed below and the 30 s of the conversion, so a window that
    // waits for its converter is caught. With the window as context the shot is cancelled by
    // reset().
    QTimer::singleShot(20000, window.get(), [&] {
      // Ends a loop that the close did not end, so the test fails instead
      // of hanging.
      hung = true;
      window->setVisible(true);
      // The qualified call goes straight to QDialog and passes by any done() of the window's own.
      window->QDialog::done(QDialog::Rejected);
    });
    const int result = window->exec();
    EXPECT_FALSE(hung);
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_LT(sinceClose.elapsed(), 10000);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->shown(), 0);
    qint64 pid = 0;
    ASSERT_TRUE(converterStarted(106, &pid));
    // Signal 0 sends nothing and only asks whether the process exists. The id is the one the
    // script wrote for itself, and a result other than 0 shows that it was gone by the time exec()
    // had returned.
    EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0) << "the converter was ended";
    window.reset();
  }
}

}  // namespace
}  // namespace study
