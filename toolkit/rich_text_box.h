#pragma once

#include <QString>
#include <QTextEdit>

#include "platform/ui/colorref.h"

namespace toolkit {

// The rich text box of every window: a QTextEdit holding plain text.
//
// The text goes in and comes out with CR LF line ends, as the store keeps it;
// inside, a line end is one LF, so caret and selection positions count a line
// end as one character. A position found in stored text becomes a caret
// position through platform::text::crlfPositionToLf, and back through
// lfPositionToCrlf. Positions are UTF-16 units; a selection never splits a
// character beyond U+FFFF.
class RichTextBox : public QTextEdit {
 public:
  explicit RichTextBox(QWidget* parent = nullptr);

  // The whole text with CR LF line ends; setting it puts the caret at 0.
  QString Text() const;
  void setText(const QString& text);

  // The caret, or the start of the selection; a position past the end goes
  // to the end. Setting it clears the selection.
  int SelStart() const;
  void setSelStart(int position);
  // The length of the selection from SelStart, cut at the end of the text.
  int SelLength() const;
  void setSelLength(int length);
  // The selected text with CR LF line ends; setting it replaces the
  // selection and leaves the caret after the new text.
  QString SelText() const;
  void setSelText(const QString& text);
  // The text colour at the selection's start; setting it colours the
  // selection.
  platform::ui::ColorRef SelColor() const;
  void setSelColor(platform::ui::ColorRef color);

  // The colour behind the text (a COLORREF or a system colour).
  platform::ui::ColorRef BackColor() const { return m_backColor; }
  void setBackColor(platform::ui::ColorRef color);
  // Read-only for the user; the program still sets the text.
  bool Locked() const { return isReadOnly(); }
  void setLocked(bool locked) { setReadOnly(locked); }

  // Shows the file at `path` as plain text, read with its UTF-16 or UTF-8
  // encoding detected (else as ANSI). Throws platform::Error when the file
  // can not be read; the text shown is then kept.
  void LoadFile(const QString& path);

  // The vertical scroll position in pixels, and its largest value.
  int scrollPos() const;
  void setScrollPos(int position);
  int scrollRange() const;
  // The lines as laid out at the present width (a wrapped paragraph counts
  // each of its lines); a paragraph not yet laid out counts as one.
  int lineCount() const;

 private:
  // `position` moved off the second half of a surrogate pair: back when
  // `back`, else forward.
  int onCharacter(int position, bool back) const;

  platform::ui::ColorRef m_backColor;
};

}  // namespace toolkit
