#pragma once

#include <QDialog>
#include <QString>

class QMenuBar;

namespace toolkit {
class RichTextBox;
}

namespace bulk::ui {

// The modal editor of the find-and-replace definitions: one "source\#/
// replacement" pair a line. It edits the text only. The caller puts the
// text into replaceStr, shows the window modally and reads replaceStr back:
// the empty text is the only cancel signal.
class FormReplace : public QDialog {
 public:
  explicit FormReplace(QWidget* parent = nullptr);

  // The caller's sequence: `text` edited in a modal window owned by `owner`;
  // the edited text, or "" when the edit was cancelled.
  static QString edit(const QString& text, QWidget* owner);

  // On entry the text to edit; on return the edited text or "".
  QString replaceStr;
  // Set by any key pressed in Text1; cleared by Cancel and by closing.
  bool replaceChanged = false;

  toolkit::RichTextBox& Text1() const { return *m_text1; }
  // The items of the menu "Quit".
  void menu_OK_Click();
  void menu_Cancel_Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Every way of closing (OK, Cancel, the close box, Esc) ends here.
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  void Form_Unload();

  QMenuBar* m_menuBar;
  toolkit::RichTextBox* m_text1;
  bool m_loaded = false;
};

}  // namespace bulk::ui
