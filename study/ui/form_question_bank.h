#pragma once

#include <QDate>
#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/cls_file_path.h"
#include "platform/dao/database.h"
#include "platform/event.h"
#include "store/id_array.h"
#include "study/question_document.h"
#include "toolkit/status_panels.h"

class CMediaShow;
namespace store {
class Library;
}  // namespace store
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace toolkit {
class ReportListView;
class RichTextBox;
}  // namespace toolkit

namespace viewers {
class ConversionWaits;
}

namespace study {

// The question bank window: the questions of one class of a question bank,
// one at a time, in list order ("Sequnce") or at random; each question's
// document split into its question and its answer, shown in two viewers;
// the typed answer compared, after normalisation, with the document's and
// kept in the answer database, one row per question; a quiz in list order
// ends with a grade. The answers of today or yesterday are listed with a
// day summary, and the library's answers can be cleared.
//
// Protocol: setCbook, setBookID (and setFormName), then exec(); the load
// runs at the first showing, and the first question loads once the window's
// event loop runs. The store stays the opener's and open.
//
// Loading a question (writing its book, converting it, splitting it) is one
// command of the window, shown with a progress bar and Stop. While it runs,
// "Next Quition", Space, a class chosen in Combo1 and "Content" stop it and
// wait for it to end, the last of them then running in its place; the
// other commands are refused, and a close stops it and closes the window
// once it has ended. A load that was stopped leaves the question record as
// it was. While "Clear Records" runs, the window's other commands are
// refused.
class Form试题库答题 : public QDialog {
 public:
  explicit Form试题库答题(QWidget* parent = nullptr);
  ~Form试题库答题() override;

  void setCbook(store::Library& book) { m_cbook = &book; }
  // The tree node selected in the opener; a book's class after the load.
  void setBookID(qint32 id) { m_bookID = id; }
  qint32 bookID() const { return m_bookID; }
  // The whole caption when not empty.
  void setFormName(const QString& name) { m_formName = name; }
  // The day answers are written for; today unless a test sets another.
  void setToday(const QDate& day) { m_today = day; }

  // ---- Commands ----
  void Combo1_Click();
  void Command8_Click();  // Content
  void Option2_Click(int index);
  void Command1_Click();   // Next Quition
  void Command3_Click();   // My Answer
  void Command2_Click();   // Right Answer
  void Command4_Click();   // Answers Today
  void Command7_Click();   // Answers Yesterday
  void Command6_Click();   // ↑
  void Command10_Click();  // Clear Records
  void Command5_Click();   // Quit
  // Enter answers keeping the case; Space is "Next Quition".
  void Text2_KeyDown(int key);

  // ---- State ----
  const QuestionRecord& question() const { return m_record; }
  const IdArray& questions() const { return m_questions; }
  qint32 shown() const { return m_shown; }
  qint32 rightCount() const { return m_right; }
  bool answered() const { return m_answered; }
  bool randomMode() const { return m_randomMode; }
  // A question is on show: answers are checked against it.
  bool questionOnShow() const { return m_onShow; }
  // A question is being loaded, or a command waits to load one.
  bool loading() const { return m_loading || m_waiting != nullptr; }
  // The text panel 1 or 2 shows.
  QString panelText(int panel) const;
  bool busy() const;
  CMediaShow* cmedia1() { return m_cmedia1.get(); }
  CMediaShow* cmedia2() { return m_cmedia2.get(); }
  toolkit::ReportListView& lvw1() { return *m_lvw1; }

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void done(int result) override;

 private:
  void buildControls();
  void buildTopRow();
  void buildMiddle();
  void buildBottomPanel();
  QPushButton* addButton(QWidget& parent, const QString& name, const QString& caption, int left,
                         int top, int width, int height, void (Form试题库答题::*handler)());
  void load();
  void loadSteps();
  void unload();
  void layoutAll();
  void makeViewers();

  void setQuestionClass(qint32& id);
  void newQuiz();
  void nextQuestion();
  void endOfQuiz();
  void showQuestion(qint32 qid);
  bool loadQuestion(QuestionRecord& record, QString& failure);
  void takeQuestion(const QuestionRecord& loaded, bool readable, const QString& failure);
  bool waitsForLoad(std::function<void()> command, bool classChange);
  void runWaitingCommand();
  void showQuestionPart(const QString& part);
  void showAnswerPart();
  void showViewers(bool visible);
  void answerCheck(bool lowerCase);
  void saveAnswerRecord();
  void showDayRecords(qint32 day);
  void clearRecords();
  void showScore();
  void showStatus(const QString& text, int panel);
  // Lets pending window messages run.
  void letMessagesRun();
  QDate today() const;

  store::Library* m_cbook = nullptr;
  qint32 m_bookID = 0;
  QString m_formName;
  QDate m_today;
  clsFilePath m_files;

  QuestionRecord m_record;
  IdArray m_questions;
  qint32 m_position = 0;
  // Counts of the current quiz: 32 bits, so no quiz is long enough to
  // overflow them.
  qint32 m_shown = 0;
  qint32 m_right = 0;
  bool m_answered = false;
  bool m_onShow = false;
  bool m_randomMode = false;
  bool m_loaded = false;
  platform::dao::Database m_db;
  platform::dao::Recordset m_answers;
  QString m_tableName;
  std::unique_ptr<CMediaShow> m_cmedia1;
  std::unique_ptr<CMediaShow> m_cmedia2;
  std::vector<platform::Subscription> m_viewerEvents;
  toolkit::StatusPanels m_status;
  // The waits for the viewers' Office conversions, through m_run.
  std::unique_ptr<viewers::ConversionWaits> m_conversionWaits;
  bool m_loading = false;
  // The command that waits for the running load to end, and whether it
  // changes the class (a later "Next Quition" does not replace that).
  std::function<void()> m_waiting;
  bool m_waitingChangesClass = false;
  std::array<QString, 2> m_panelTexts;

  QComboBox* m_combo1 = nullptr;
  QLabel* m_label9 = nullptr;
  QWidget* m_picture1 = nullptr;
  std::array<QRadioButton*, 2> m_option2{};
  QLabel* m_label7 = nullptr;
  QLabel* m_label1 = nullptr;
  QLabel* m_label4 = nullptr;
  toolkit::RichTextBox* m_rt1 = nullptr;
  toolkit::RichTextBox* m_rt2 = nullptr;
  toolkit::ReportListView* m_lvw1 = nullptr;
  QPushButton* m_command6 = nullptr;
  QWidget* m_picture2 = nullptr;
  QLineEdit* m_text2 = nullptr;
  QLabel* m_label6 = nullptr;
  QLabel* m_label2 = nullptr;
  QLabel* m_label3 = nullptr;
  QTimer* m_timer1 = nullptr;
};

}  // namespace study
