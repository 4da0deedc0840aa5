#pragma once

#include <QList>
#include <QString>
#include <functional>

class QPushButton;
class QWidget;

namespace toolkit {
class PictureBox;
}

namespace browser {

// The letter bar of a dictionary library: PicPYcodeBar with the buttons
// "A" to "Z" and "*" (ComLetter(0) to ComLetter(26)) in a row, hidden for
// any other library. A click on a button reports its index.
class LetterBar {
 public:
  // The bar on `surface` with its first button, hidden.
  LetterBar(QWidget& surface, std::function<void(int)> clicked);

  // The buttons 1 to 26 made as copies of button 0.
  void makeButtons();
  // The 27 letters in a row shown for a dictionary, the bar hidden
  // otherwise.
  void showFor(bool dictionary);
  // For a dictionary the bar spans `left` to `right` one pixel below `top`,
  // with its wallpaper; the room it takes above the panes, 0 otherwise.
  int place(int left, int top, int right, bool dictionary);

  QPushButton* button(int index) const { return m_buttons.value(index); }
  // The text of the node a button goes to: its letter, "*" for the last.
  static QString letterOf(int index);

 private:
  toolkit::PictureBox* m_bar = nullptr;
  QList<QPushButton*> m_buttons;
  std::function<void(int)> m_clicked;
};

}  // namespace browser
