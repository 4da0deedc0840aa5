#pragma once

#include <QDialog>
#include <QString>

#include "platform/window_services/colorref.h"

class QLabel;
class QPushButton;

namespace toolkit {

// The program's own modal message box: a message in a chosen colour under a
// chosen title, with the buttons its style asks: "&OK" alone, "&OK" and
// "&Cancel", "&Yes" and "&No", or "&Yes", "&No" and "&Cancel". One box serves
// the whole run: its properties outlive each showing, and each showing loads
// it anew.
class FormMsg : public QDialog {
 public:
  // The box of the program, made on first use.
  static FormMsg& instance();

  QString msg() const { return m_msg; }
  void setMsg(const QString& text) { m_msg = text; }
  QString Title() const { return m_title; }
  // "" shows "Information".
  void setTitle(const QString& text) { m_title = text; }
  platform::ui::ColorRef msgColor() const { return m_msgColor; }
  void setMsgColor(platform::ui::ColorRef color) { m_msgColor = color; }
  // 1 (vbOKCancel): "&OK" and "&Cancel"; 4 (vbYesNo): "&Yes" and "&No";
  // 3 (vbYesNoCancel): "&Yes", "&No" and "&Cancel"; any other value: "&OK".
  std::int32_t msgStyle() const { return m_msgStyle; }
  void setMsgStyle(std::int32_t style) { m_msgStyle = style; }
  // The answer of the last showing: 6 for "&OK" or "&Yes", 7 for "&No",
  // for the "&Cancel" of style 1 and for the close box; 2 for the "&Cancel"
  // of style 3 and its close box; 0 before the first showing.
  std::int32_t msgRet() const { return m_msgRet; }

  // Loads the box, shows it modally, owned by `owner` when one is given, and
  // unloads it when it closes (emptying `msg` and `Title`); answers msgRet.
  std::int32_t showModal(QWidget* owner);

 protected:
  // Esc does nothing: neither button is the cancel button.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  FormMsg();
  void load();
  void unload();
  void answer(std::int32_t ret);

  QLabel* m_label1;
  QPushButton* m_command1;
  QPushButton* m_command2;
  QPushButton* m_command3;
  QIcon m_ownIcon;
  QString m_msg;
  QString m_title;
  platform::ui::ColorRef m_msgColor = 0;
  std::int32_t m_msgStyle = 0;
  std::int32_t m_msgRet = 0;
};

}  // namespace toolkit
