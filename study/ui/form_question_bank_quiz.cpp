// The question bank window's quiz: classes, questions, answers, the day
// lists and the clearing of the records.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>

#include "foundation/mod_public_random.h"
#include "foundation/spaces.h"
#include "platform/error.h"
#include "store/left_out_text.h"
#include "store/library.h"
#include "study/answer_database.h"
#include "study/ui/document_view.h"
#include "study/ui/form_question_bank.h"
#include "toolkit/core/command_run.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/qt_list_boxes.h"
#include "toolkit/report_list_view.h"
#include "tools/form_book_list.h"
#include "viewers/c_media_show.h"

namespace study {
namespace {

constexpr qint16 kMaxClassTitles = 30;
// The steps of a question load the progress bar counts: the book written,
// the document split, the question shown.
constexpr int kLoadSteps = 3;
const QString kContentPart = QStringLiteral("内容");
const QString kAnswerPart = QStringLiteral("答案");

QString descriptionOf(const std::exception& e) {
  const auto* error = dynamic_cast<const platform::Error*>(&e);
  return error ? error->description() : QString::fromLocal8Bit(e.what());
}

}  // namespace

// ---- Classes and quizzes ----

void Form试题库答题::setQuestionClass(qint32& id) {
  if (id == 0 || m_cbook == nullptr) return;
  if (!m_cbook->isPath(id)) id = m_cbook->pidByID(id);
  m_bookID = id;
  toolkit::QtComboBox combo(*m_combo1);
  m_files.comboAddItem(combo, m_cbook->BTByID(id), kMaxClassTitles, id);
  m_questions = questionList(*m_cbook, id);
  m_label7->setText(QStringLiteral("共 ") + QString::number(m_questions.size()) +
                    QStringLiteral(" 题"));
  if (const qint32 leftOut = m_cbook->lockedLeftOut(); leftOut > 0) {
    showStatus(store::leftOutText(leftOut, QStringLiteral("books")), 1);
  }
}

// A new quiz on the class just set.
void Form试题库答题::newQuiz() {
  m_position = 0;
  m_text2->clear();
  m_label9->clear();
  m_label6->clear();
  m_right = 0;
  m_shown = 0;
  nextQuestion();
  m_text2->setFocus();
}

void Form试题库答题::Combo1_Click() {
  if (waitsForLoad([this] { Combo1_Click(); }, true) || busy()) return;
  try {
    qint32 id = m_combo1->currentData().toInt();
    setQuestionClass(id);
    newQuiz();
  } catch (const std::exception&) {
  }
}

void Form试题库答题::Command8_Click() {
  if (waitsForLoad([this] { Command8_Click(); }, true) || busy() || m_cbook == nullptr) return;
  try {
    const int selected = m_combo1->currentIndex();
    const qint32 id = selected >= 0 ? m_combo1->itemData(selected).toInt() : 0;
    tools::Form书库列表& picker = tools::Form书库列表::instance();
    picker.setCtreebook(*m_cbook);
    picker.setSelectedID(id);
    const QPointer<Form试题库答题> self(this);
    picker.exec();
    if (!self) return;
    qint32 chosen = picker.IDselected();
    setQuestionClass(chosen);
    newQuiz();
  } catch (const std::exception& e) {
    showStatus(QStringLiteral("错误: ") + descriptionOf(e), 1);
  }
}

// The mode takes effect at the next question; a load running meanwhile
// keeps the question it was asked for.
void Form试题库答题::Option2_Click(int index) {
  m_option2[index]->setChecked(true);
  m_randomMode = index != 0;
}

// ---- Questions ----

void Form试题库答题::nextQuestion() {
  ++m_position;
  const auto count = static_cast<qint32>(m_questions.size());
  if (m_randomMode || m_position <= count) {
    m_answered = false;
    m_onShow = false;
    if (count == 0) return;
    qint32 qid = m_position;
    if (m_randomMode) ModPublic::stepIndex(0, qid, 1, count);
    showQuestion(qid);
    return;
  }
  if (m_shown > 0) endOfQuiz();
}

// The grade and summary of a quiz in list order, then a fresh start.
void Form试题库答题::endOfQuiz() {
  const double score = answerScore(m_right, m_shown);
  showStatus(QStringLiteral("本次答题完毕，"), 1);
  showStatus(gradeMessage(score), 1);
  showScore();
  m_position = 0;
  m_right = 0;
  m_shown = 0;
  m_onShow = false;
  m_label6->clear();
  m_label9->clear();
  m_text2->clear();
}

void Form试题库答题::showScore() {
  showStatus(QStringLiteral("总共答题 ") + QString::number(m_shown) +
                 QStringLiteral(" 个，回答正确 ") + QString::number(m_right) +
                 QStringLiteral(" 个，得分 ") +
                 QString::number(shownScore(answerScore(m_right, m_shown))),
             1);
}

// Loads question `qid` of the list as one command and shows it. The record
// takes the loaded question only when the load was not stopped, so a load
// that a newer one replaced changes nothing; a command that waited for the
// load runs once the loop has run again.
void Form试题库答题::showQuestion(qint32 qid) {
  {
    const toolkit::CommandRun::Scope scope(*m_status.run);
    if (!scope.entered()) return;
    m_loading = true;
    m_status.run->showProgress(kLoadSteps);
    QuestionRecord loaded;
    loaded.qid = qid;
    loaded.qbookid = m_questions[static_cast<std::size_t>(qid - 1)];
    QString failure;
    const bool readable = loadQuestion(loaded, failure);
    m_loading = false;
    if (m_status.run->stopRequested()) {
      // Stopped by Stop or Esc: the question before is no longer on show.
      if (!m_waiting) {
        m_label9->clear();
        m_label6->clear();
        showViewers(false);
        showStatus(QStringLiteral("loadQuestion: ") + failure, 1);
      }
    } else {
      takeQuestion(loaded, readable, failure);
    }
  }
  if (m_waiting) QTimer::singleShot(0, this, [this] { runWaitingCommand(); });
}

// Brings the book of `record` through the split into `record`; false, with
// the reason in `failure`, when it cannot be read or the load was stopped.
bool Form试题库答题::loadQuestion(QuestionRecord& record, QString& failure) {
  const QString source = writeQuestionBook(*m_cbook, record.qbookid, m_files);
  if (source.isEmpty()) {
    failure = QStringLiteral("The question book %1 could not be written.").arg(record.qbookid);
    return false;
  }
  m_status.run->setProgress(1);
  const QString split =
      splitQuestionDoc(source, record.questionDocPath, record.answerDocPath, record, m_files,
                       failure, [this] { return m_status.run->stopRequested(); });
  m_status.run->setProgress(2);
  return !split.isEmpty();
}

// Makes the loaded question the one on show. A question that cannot be read
// leaves no documents to show, and panel 1 says why.
void Form试题库答题::takeQuestion(const QuestionRecord& loaded, bool readable,
                                  const QString& failure) {
  m_record = loaded;
  if (readable) {
    m_label9->setText(foundation::trimSpaces(m_record.heading).remove(QLatin1Char('\r')));
    m_label6->setText(m_record.information);
    m_onShow = true;
  } else {
    m_record.questionDocPath.clear();
    m_record.answerDocPath.clear();
    m_record.rightAnswer.clear();
    m_label9->clear();
    m_label6->clear();
    if (m_cmedia2) m_cmedia2->visiable(false);
    showStatus(QStringLiteral("loadQuestion: ") + failure, 1);
  }
  showQuestionPart(kContentPart);
  m_text2->clear();
  m_text2->setFocus();
  ++m_shown;
  m_status.run->setProgress(kLoadSteps);
  letMessagesRun();
}

// Whether `command`, which starts a question load, has to wait: while a load
// runs, which it stops, or while another command waits. It then waits in
// place of the waiting one, unless that one changes the class and it does
// not.
bool Form试题库答题::waitsForLoad(std::function<void()> command, bool classChange) {
  if (!m_loading && !m_waiting) return false;
  if (!m_waiting || classChange || !m_waitingChangesClass) {
    m_waiting = std::move(command);
    m_waitingChangesClass = classChange;
  }
  if (m_loading) m_status.run->requestStop();
  return true;
}

void Form试题库答题::runWaitingCommand() {
  if (m_loading) return;
  const auto command = std::exchange(m_waiting, nullptr);
  if (command && m_loaded) command();
}

void Form试题库答题::showQuestionPart(const QString& part) {
  const bool content = part == kContentPart;
  CMediaShow* viewer = content ? m_cmedia1.get() : m_cmedia2.get();
  const QString& path = content ? m_record.questionDocPath : m_record.answerDocPath;
  if (viewer == nullptr) return;
  if (path.isEmpty()) {
    viewer->visiable(false);
  } else {
    showWordDocument(*viewer, path);
  }
  letMessagesRun();
}

void Form试题库答题::showAnswerPart() {
  showQuestionPart(kAnswerPart);
  m_label3->setText(m_record.rightAnswer.isEmpty()
                        ? QString()
                        : QStringLiteral("正确答案是：") + m_record.rightAnswer);
}

void Form试题库答题::showViewers(bool visible) {
  for (CMediaShow* viewer : {m_cmedia1.get(), m_cmedia2.get()}) {
    if (viewer) viewer->visiable(visible);
  }
}

// ---- Answers ----

void Form试题库答题::Command1_Click() {
  if (waitsForLoad([this] { Command1_Click(); }, false) || busy()) return;
  try {
    m_label2->clear();
    m_label3->clear();
    nextQuestion();
    if (m_cmedia2) m_cmedia2->visiable(false);
    m_text2->setFocus();
  } catch (const std::exception&) {
  }
}

void Form试题库答题::Command3_Click() {
  if (busy()) return;
  answerCheck(true);
}

void Form试题库答题::Text2_KeyDown(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (!busy()) answerCheck(false);
  } else if (key == Qt::Key_Space) {
    Command1_Click();
  }
}

void Form试题库答题::answerCheck(bool lowerCase) {
  try {
    if (m_answered) {
      m_label3->setText(QStringLiteral("不能重复回答！"));
      return;
    }
    // Without a question on show there is nothing to compare with.
    if (!m_onShow) return;
    QString answer = foundation::trimSpaces(m_text2->text());
    if (lowerCase) answer = answer.toLower();
    m_record.yourAnswer = answer;
    m_label2->setText(QStringLiteral("你的回答是：") + answer);
    const bool right =
        ModTKtest::normalizeAnswer(m_record.rightAnswer) == ModTKtest::normalizeAnswer(answer);
    if (right) {
      ++m_right;
      m_label3->setText(QStringLiteral("回答正确。"));
    } else {
      m_label3->setText(QStringLiteral("回答错误。"));
    }
    m_record.rn = right ? 1 : 0;
    m_answered = true;
    if (m_shown != 0) showScore();
    saveAnswerRecord();
  } catch (const std::exception&) {
  }
}

// Writes the question record's row; a failure is shown in panel 1.
void Form试题库答题::saveAnswerRecord() {
  try {
    if (!m_answers.isOpen()) throw platform::Error(QStringLiteral("The answer table is not open."));
    study::saveAnswerRecord(m_record, m_answers, dayNumber(today()));
  } catch (const std::exception& e) {
    showStatus(QStringLiteral("saveAnswerRecord: ") + descriptionOf(e), 1);
  }
}

void Form试题库答题::Command2_Click() {
  if (busy()) return;
  try {
    if (m_answered) {
      m_label3->setText(QStringLiteral("正确答案是：") + m_record.rightAnswer);
      showAnswerPart();
    } else {
      m_label3->setText(QStringLiteral("请先回答。"));
    }
  } catch (const std::exception&) {
  }
}

// ---- Day lists and clearing ----

void Form试题库答题::Command4_Click() {
  if (busy()) return;
  showDayRecords(dayNumber(today()));
}

void Form试题库答题::Command7_Click() {
  if (busy()) return;
  showDayRecords(dayNumber(today().addDays(-1)));
}

void Form试题库答题::Command6_Click() {
  if (busy()) return;
  m_lvw1->hide();
  showViewers(true);
}

void Form试题库答题::Command5_Click() {
  close();
}

void Form试题库答题::showDayRecords(qint32 day) {
  try {
    m_lvw1->clear();
    const std::vector<DayAnswer> rows = dayAnswers(m_db, m_tableName, day);
    qint32 right = 0;
    int n = 0;
    for (const DayAnswer& row : rows) {
      ++n;
      platform::ui::ListItem& item =
          m_lvw1->add(n, QString::number(n) + QLatin1Char('k'), QString::number(row.qid));
      item.setSubItem(1, row.rightAnswer);
      item.setSubItem(2, row.yourAnswer);
      item.setSubItem(3, row.right ? QStringLiteral("对") : QStringLiteral("错"));
      if (row.right) ++right;
    }
    const QString message =
        rows.empty()
            ? QStringLiteral("还没有答题。")
            : QStringLiteral("共 ") + QString::number(n) + QStringLiteral(" 题，答对 ") +
                  QString::number(right) + QStringLiteral(" 题，得 ") +
                  QString::number(shownScore(answerScore(right, n))) + QStringLiteral(" 分");
    showViewers(false);
    m_lvw1->show();
    ModPublic::setListviewWallPaper(*m_lvw1, ModPublic::kScalePixels, 0);
    showStatus(message, 1);
  } catch (const std::exception&) {
  }
}

void Form试题库答题::Command10_Click() {
  clearRecords();
}

// Deletes every row of the answer table one at a time, letting messages run
// between rows; the window's other commands are refused meanwhile.
void Form试题库答题::clearRecords() {
  const toolkit::CommandRun::Scope scope(*m_status.run);
  if (!scope.entered()) return;
  try {
    if (!m_answers.isOpen()) return;
    const QPointer<Form试题库答题> self(this);
    qint32 count = 0;
    m_answers.moveFirst();
    while (!m_answers.eof()) {
      m_answers.deleteRow();
      m_answers.moveNext();
      ++count;
      letMessagesRun();
      if (!self || !m_answers.isOpen()) return;
    }
    if (count > 0) {
      showStatus(
          QStringLiteral("共清除 ") + QString::number(count) + QStringLiteral(" 条答题记录。"), 1);
    }
  } catch (const std::exception&) {
  }
}

}  // namespace study
