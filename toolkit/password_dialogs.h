#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace toolkit {

class Activation;

// What both password windows share: a fixed frame without minimise, maximise
// or close button, not in the task bar, opened in the middle of the screen;
// masked boxes; Esc doing nothing and Enter acting only where a box says.
class PasswordWindow : public QDialog {
 protected:
  PasswordWindow(const QString& name, int widthTwips, int heightTwips);
  ~PasswordWindow() override;

  QLineEdit* addMaskedBox(const QString& name, int left, int top, int width, int height,
                          double points);
  // Shows the window modally, running activated() at the showing and each
  // time the window becomes active again after another window of this
  // program was; unloaded() runs when it closes.
  void runModal();
  virtual void activated() = 0;
  virtual void unloaded() = 0;

  void keyPressEvent(QKeyEvent* event) override;
  // Centred once shown, when the frame around it is known.
  void showEvent(QShowEvent* event) override;

 private:
  Activation* m_activation = nullptr;
};

// The password entry window: asks for the password of a library or a class
// under a title and hands back what was typed, trimmed of spaces. It knows
// nothing of libraries and checks nothing.
class Formps : public PasswordWindow {
 public:
  Formps();

  QString Title() const { return m_title; }
  void setTitle(const QString& title) { m_title = title; }
  // The typed password trimmed of spaces; "" after Cancel or before "&OK".
  QString passwd() const { return m_passwd; }
  void setPasswd(const QString& text) { m_passwd = text; }

  // Loads the window, shows it modally in the middle of the screen and
  // unloads it when the user leaves it; answers passwd.
  QString showModal();

 private:
  void Form_Load();
  void activated() override;
  void unloaded() override;
  void Command1_Click();
  void Command2_Click();

  QLabel* m_label1;
  QLabel* m_label2;
  QLineEdit* m_text1;
  QPushButton* m_command1;
  QPushButton* m_command2;
  QString m_title;
  QString m_passwd;
};

// The password change window: the old password once, the new one twice. The
// old password is never given to it: the caller's check tells whether a text
// is the current password (the empty text for a class without one). Hands
// back the new password as typed, or "cancel".
class Form更改口令 : public PasswordWindow {
 public:
  using OldPasswordCheck = std::function<bool(const QString&)>;

  Form更改口令();

  QString Title() const { return m_title; }
  void setTitle(const QString& title) { m_title = title; }
  // Until one is set, only the empty text is the old password.
  void setOldPasswordCheck(OldPasswordCheck check) { m_oldPasswordMatches = std::move(check); }
  // The new password ("" for none) or "cancel"; every way out sets it.
  QString newpass() const { return m_newpass; }

  // Loads the window, shows it modally in the middle of the screen and
  // unloads it when the user leaves it; answers newpass.
  QString showModal();

 private:
  void activated() override;
  void unloaded() override;
  void Text1_Enter();
  void Command1_Click();
  void Command2_Click();
  void emptyBoxes();
  bool oldPasswordMatches(const QString& typed) const;

  QLabel* m_label1;
  QLabel* m_label2;
  QLabel* m_label3;
  QLabel* m_label4;
  QLabel* m_label5;
  QLineEdit* m_text1;
  QLineEdit* m_text2;
  QLineEdit* m_text3;
  QPushButton* m_command1;
  QPushButton* m_command2;
  QString m_title;
  OldPasswordCheck m_oldPasswordMatches;
  QString m_newpass;
};

}  // namespace toolkit
