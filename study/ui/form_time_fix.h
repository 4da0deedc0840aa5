#pragma once

#include <QDialog>

#include "study/mod_rest_time.h"

class QCloseEvent;
class QLabel;
class QTimer;

namespace toolkit {
class PictureBox;
}

namespace study {

// The rest window: shown modally when reading is to rest, over a random
// wallpaper with two decoration pictures and a rounded frame. The user
// cannot close it (close requests, Esc and the window manager's close are
// refused); its 100 ms timer closes it once ModRestTime::restNeed seconds
// of the steady clock have passed since it opened, whatever the system's
// time is set to meanwhile. Each tick writes the day's total and the
// seconds still owed, so a run ended now owes the rest at its next start,
// and shows the rest length, the part of it done and the day's reading time.
class FormtimeFix : public QDialog {
 public:
  FormtimeFix();
  ~FormtimeFix() override;

  // When the window opened, and when its rest is over, on the steady clock.
  ModRestTime::Moment restStart() const { return m_restStart; }
  ModRestTime::Moment restEnd() const { return m_restEnd; }
  // One tick of Timer1: the window closes once the steady clock is later
  // than restEnd; otherwise the progress is written and the labels set.
  void Timer1_Timer();
  QTimer* timer1() const { return m_timer1; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Esc asks the dialog to reject: refused until the rest is over.
  void reject() override;

 private:
  void Form_Load();
  void drawFrame();

  toolkit::PictureBox* m_surface;
  QLabel* m_label1;
  QLabel* m_label2;
  QLabel* m_label3;
  QLabel* m_label4;
  QTimer* m_timer1;
  ModRestTime::Moment m_restStart = 0;
  ModRestTime::Moment m_restEnd = 0;
  bool m_restOver = false;
};

}  // namespace study

namespace ModRestTime {

// The check of every clock tick with FormtimeFix as its rest window
// (checkRestTime of study/mod_rest_time.h).
void checkRestTime();

}  // namespace ModRestTime
