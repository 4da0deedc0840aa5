#pragma once

#include <QDialog>
#include <QPointer>
#include <cstdint>

#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "platform/event.h"
#include "platform/window_services/colorref.h"

class QLabel;
class QPushButton;
class QTimer;
namespace store {
class Library;
}  // namespace store
namespace toolkit {
class Activation;
class PictureBox;
class RichTextBox;
}  // namespace toolkit

namespace viewers {

// The full-screen reader: the text of one book of the open library over the
// whole screen, with a slow automatic roll that goes on to the next book at
// the end of the text, a font and back colour of its own, previous and next,
// background pictures and the word explanation tip.
//
// One instance serves the run (instance()); its values stay from one showing
// to the next. The opener sets cbooklib, currBookID and selstart, shows it
// modally and reads currBookID and selstart back. The roll, the pauses, the
// background picture, the layout, the unload step and the line members are
// public for the browser's own reader, which derives this window and puts
// its own text, stepping, dialogs and hand-back in the protected members.
class FormBook : public QDialog {
 public:
  static FormBook& instance();
  ~FormBook() override;

  void setCbooklib(store::Library* store) { m_cbooklib = store; }
  store::Library* cbooklib() const { return m_cbooklib; }
  qint32 currBookID() const { return m_currBookID; }
  void setCurrBookID(qint32 id) { m_currBookID = id; }
  qint32 selstart() const { return m_selstart; }
  void setSelstart(qint32 position) { m_selstart = position; }

  // Asks the main window for the book `n` (0 previous, 1 next) and shows
  // its text when it is text-like; its id, or 0 when nothing was shown.
  qint32 showNextNR(qint16 n);
  // Colours the whole text; an empty text becomes "aaa" first.
  void setfc(platform::ui::ColorRef clr);
  qint32 GetLineCount() const;
  void ScrollUp();
  void ScrollDown();

  // Lets window messages run for wSleep × 3 ms (once at wSleep 0), ending
  // early once the roll is stopped.
  void rollPause();
  // Lets window messages run for n × 10 ms.
  static void pause(int n);
  // Draws the changing background picture behind the text, when one is set.
  void drawBackPic();
  // Places the buttons in a row at the bottom and the text area above them.
  void layOut();
  // Stops a running roll and destroys the tooltip windows.
  void unloadStep();
  bool rollStopped() const { return m_rollStopped; }
  // A roll runs: the background picture stays as it is meanwhile.
  bool rolling() const { return m_rolls > 0; }

  // ---- Commands ----
  void Command1_Click();          // Roll
  void Command2_Click();          // Font
  void Command3_Click();          // Colour
  virtual void Command5_Click();  // previous book
  virtual void Command6_Click();  // next book
  virtual void cmdOK_Click();     // Quit

  // ---- Controls ----
  toolkit::PictureBox& Picture1() const { return *m_picture1; }
  toolkit::RichTextBox& rt1() const { return *m_rt1; }
  QLabel& Label1() const { return *m_label1; }
  QPushButton& Command1() const { return *m_command1; }
  QPushButton& Command2() const { return *m_command2; }
  QPushButton& Command3() const { return *m_command3; }
  QPushButton& Command5() const { return *m_command5; }
  QPushButton& Command6() const { return *m_command6; }
  QPushButton& cmdOK() const { return *m_cmdOK; }
  QTimer& Timer1() const { return *m_timer1; }

 protected:
  FormBook();
  // Activation's text: the book currBookID read from cbooklib, its path as
  // the title, the caret at selstart with 3 characters selected.
  virtual void showOpenedText();
  // What a roll reaching the end of the text reads next: the next book.
  virtual void rollOnToNextText();
  // The font dialog on the reader's font record; false when cancelled.
  virtual bool selectFont(Modini::fontRec& rec);
  virtual QString backColorTitle() const;
  // Keeps the caret as the position the next activation starts at; the
  // moving keys, a left press and an explanation call it.
  virtual void rememberCaret();
  // The outermost running roll has ended.
  virtual void rollsEnded() {}
  CommonDialog& CommonDialog1() { return m_commonDialog1; }
  // Sets the stop flag, as a roll's end does.
  void stopRoll() { m_rollStopped = true; }

  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  void Form_Activate();
  void Timer1_Timer();
  // One step of the roll; false when the roll can not go on.
  bool rollStep();
  bool textKeyDown(int keyCode);
  void textMouseDown(Qt::MouseButton button, int x);
  void textMouseUp(Qt::MouseButton button);
  // `x`: the press in Picture1's pixels.
  void changeRollSpeed(int x);
  void showBook(qint32 id);
  QPushButton* addButton(const QString& name, const QString& text, platform::ui::ColorRef back);

  store::Library* m_cbooklib = nullptr;
  qint32 m_currBookID = 0;
  qint32 m_selstart = 0;
  bool m_rollStopped = false;
  // Roll loops running, one inside another when Roll is clicked again.
  int m_rolls = 0;
  bool m_loaded = false;
  // Clock time of the last background change; 0 until the first tick.
  std::int64_t m_lastBackChangeMs = 0;
  clsFilePath m_files;
  CommonDialog m_commonDialog1;

  toolkit::PictureBox* m_picture1;
  toolkit::RichTextBox* m_rt1;
  QLabel* m_label1;
  QPushButton* m_command2;
  QPushButton* m_command3;
  QPushButton* m_command1;
  QPushButton* m_command5;
  QPushButton* m_command6;
  QPushButton* m_cmdOK;
  QTimer* m_timer1;
  toolkit::Activation* m_activation;
  platform::Subscription m_activated;
};

}  // namespace viewers
