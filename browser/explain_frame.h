#pragma once

#include <QPoint>
#include <QString>
#include <memory>

class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QWidget;

namespace toolkit {
class RichTextBox;
}

namespace browser {

// The browser's explanation frame: Frame1 "Explain" with the explanation in
// Text2 and the close label Label1, shown near the point it explains, and
// dragged by its caption as a grey outline, Frame3. A left click in the
// text box it explains hides it; releasing a button there explains the
// selection or the word at the caret, unless explainMode is 0.
class ExplainFrame {
 public:
  // Builds both frames on `surface`, hidden.
  ExplainFrame(QWidget& surface, toolkit::RichTextBox& text);
  ~ExplainFrame();
  ExplainFrame(const ExplainFrame&) = delete;
  ExplainFrame& operator=(const ExplainFrame&) = delete;

  QGroupBox& frame() const { return *m_frame1; }

  // Shows `nr` 20 pixels below the point `at` of `window`, centred on it,
  // kept right of `leftLimit` (a window x), above the point near the
  // window's bottom, 20 pixels inside its right edge (which wins in a
  // narrow window); an empty `nr` hides the frame.
  void show(const QString& nr, QPoint at, const QWidget& window, int leftLimit);

  // Dragging with the left button (1): the outline takes the frame's place
  // and follows the mouse; on release the frame shows where the outline
  // is. Positions in Frame1's pixels.
  void Frame1_MouseDown(int button, int x, int y);
  void Frame1_MouseMove(int button, int x, int y);
  void Frame1_MouseUp(int button);
  void Label1_Click();
  // Hides the frame when it is visible.
  void rt1_Click();
  void rt1_MouseUp(int button, int shift, float x, float y);

  // The mouse in Frame1 last seen during a drag.
  QPoint dragPoint() const { return m_drag; }

 private:
  class Events;

  toolkit::RichTextBox& m_text;
  QGroupBox* m_frame1 = nullptr;
  QPlainTextEdit* m_text2 = nullptr;
  QLabel* m_label1 = nullptr;
  QFrame* m_frame3 = nullptr;
  QPoint m_drag;
  std::unique_ptr<Events> m_events;
};

}  // namespace browser
