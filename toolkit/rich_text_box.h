#pragma once

#include <QBasicTimer>
#include <QDeadlineTimer>
#include <QPointer>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <functional>

#include "platform/window_services/colorref.h"
#include "toolkit/main_window.h"

namespace toolkit {

// The rich text box of every window: a QTextEdit holding plain text.
//
// The text goes in and comes out with CR LF line ends, as the store keeps it;
// inside, a line end is one LF, so caret and selection positions count a line
// end as one character. A position found in stored text becomes a caret
// position through platform::text::crlfPositionToLf, and back through
// lfPositionToCrlf. Positions are UTF-16 units; a selection never splits a
// character beyond U+FFFF.
//
// A text of many lines goes in as blocks of 64 lines joined by line
// separators, which the document builds many times faster than a block per
// line, and shows the same. The document lays a long text out a part at a
// time in the background, in parts that grow to tens of milliseconds each;
// the box takes those parts over and lays the text out a few blocks at a
// time instead, splitting the joined lines of each block just before it is
// laid out, so the window answers, and a roll steps, within a few
// milliseconds meanwhile. The rest are split at once when the user may edit
// the text (keys, a drop, a context menu) and before the members here edit
// it; the members that read it give it as split. A selection shown splits
// the blocks whose joined line ends it shows selected, a triple click the
// line it selects, and a click nothing. Positions are the same throughout. A
// change made meanwhile through QTextEdit's own editing functions keeps its
// text but not its undo step.
class RichTextBox : public QTextEdit {
 public:
  explicit RichTextBox(QWidget* parent = nullptr);

  // The whole text with CR LF line ends; setting it puts the caret at 0.
  QString Text() const;
  void setText(const QString& text);

  // The text as the document holds it, with the part whose lines may still
  // be joined, for another box to show through setHeldText: the same as
  // passing Text() to setText(), without turning a text of megabytes to CR
  // LF and back and joining its lines again.
  struct HeldText {
    QString raw;
    int joinedFrom = -1;  // -1: no joined lines
    int joinedTo = -1;
  };
  HeldText heldText() const;
  void setHeldText(const HeldText& text);
  // As setHeldText, with a text of megabytes made into a document on a
  // worker thread: the window thread only takes the made document over, in
  // a few hundredths of the time. The box shows what it showed until then;
  // `shown` runs once the text is in (at once for a shorter text). A later
  // setText or setHeldText, or the box going away, drops a text still being
  // made.
  void setHeldTextLater(const HeldText& text, std::function<void()> shown);
  // Whether a text given to setHeldTextLater is still being made.
  bool textPending() const { return m_pendingText != 0; }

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

  // While held, joined lines the layout went far past wait to be split:
  // splitting one of them places every block after it again, which would
  // hold up a roll or other timed scrolling. Readers and edits still split
  // what they need at once.
  void holdSplitting(bool held);

 protected:
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool hasJoinedLines() const;
  // Splits the joined lines of the blocks from the one holding `from` to the
  // one holding `to`, as one change. The text stays the same, so readers may
  // call it.
  void splitJoinedLines(int from, int to) const;
  void splitAllJoinedLines() const;
  // Splits the blocks whose joined line ends the selection takes in within
  // `area` of the viewport, before it is painted.
  void splitSelectionWithin(const QRect& area) const;
  // `raw` as the document would hold it split, with LF line ends.
  QString asSplit(const QString& raw) const;
  // The joined part starts at `position` now, or is gone past its end.
  void passJoined(int position) const;
  void stopSplitting() const;

  // Shows `doc`, made on a worker thread from `text`, in place of the
  // document shown.
  void takeMadeDocument(QTextDocument* doc, const HeldText& text);
  // The joined part of a text shown through setHeldText.
  void holdJoinedPart(const HeldText& text);

  // Watches the document's layout for its background steps.
  void watchLayout();
  // Whether `event`, sent to the watched layout, is its background step.
  bool isLayoutStep(QEvent* event) const;
  void startSlices();
  // Lays out, and splits, the blocks from m_layoutFrom on for about
  // `budgetMs` milliseconds; past the last block the layout is finished,
  // and another pass splits what was left joined.
  void layOutSlice(qint64 budgetMs);
  // Whether the blocks not yet laid out start shortly after `block`.
  bool nearLayoutEnd(const QTextBlock& block) const;

  // `position` moved off the second half of a surrogate pair: back when
  // `back`, else forward.
  int onCharacter(int position, bool back) const;

  platform::ui::ColorRef m_backColor;
  // The part of the document whose blocks may still hold joined lines; the
  // cursors follow edits made meanwhile.
  mutable QTextCursor m_joinedFrom;
  mutable QTextCursor m_joinedTo;
  bool m_splitHeld = false;
  QDeadlineTimer m_tripleClickUntil;
  QPointer<QObject> m_layout;
  QBasicTimer m_layoutTimer;
  int m_layoutFrom = 0;
  // The number of the text setHeldTextLater makes, 0 when none; each set
  // of the text counts on from m_textsSet.
  quint64 m_pendingText = 0;
  quint64 m_textsSet = 0;
};

// The caret and selection of a RichTextBox as other windows set them.
class RichTextSelection final : public TextSelection {
 public:
  explicit RichTextSelection(RichTextBox& box) : m_box(box) {}
  int selStart() const override { return m_box.SelStart(); }
  void setSelStart(int position) override { m_box.setSelStart(position); }
  int selLength() const override { return m_box.SelLength(); }
  void setSelLength(int length) override { m_box.setSelLength(length); }

 private:
  RichTextBox& m_box;
};

}  // namespace toolkit
