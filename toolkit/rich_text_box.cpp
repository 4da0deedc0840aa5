#include "toolkit/rich_text_box.h"

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimerEvent>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/cls_file_path.h"
#include "platform/error.h"
#include "platform/text/line_ends.h"

namespace toolkit {
namespace {

// The button face would hide text; a text box starts on the window colour.
constexpr platform::ui::ColorRef kWindowBackground = platform::ui::ColorRef(0x80000005);

// Text as the document holds it (paragraph separators between blocks), with
// LF line ends. toPlainText is not used: it turns no-break spaces into
// spaces.
QString withLf(QString raw) {
  raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return raw;
}

// Texts with more line ends than this go in joined: fewer take the document
// a few hundredths of a second at most as a block per line.
constexpr qsizetype kJoinAboveLineEnds = 10000;
constexpr int kLinesPerJoinedBlock = 64;
// A slice of splitting: laying out the lines it split takes the document
// about four times as long again, and the window should keep answering.
constexpr qint64 kSplitSliceMs = 2;
// While splitting is held the timer stays on, marking joined lines as
// pending, but wakes seldom.
constexpr int kHeldSplitIntervalMs = 1000;
// A slice of the box's own layout of a long text: at least the part up to
// the document's next stop, a few blocks.
constexpr qint64 kLayoutSliceMs = 2;
// The wait from the end of one slice to the start of the next, of any box:
// each pass of the event loop runs one slice at most, however many boxes lay
// out (a timer due fires again within the same pass, once for each other
// timer due).
constexpr qint64 kLayoutRestNs = 1000000;
// The slice timer's interval: with none it would fire again within the same
// pass, only to be turned away.
constexpr int kLayoutTimerMs = 1;

// The slices of all boxes of the thread, which take turns: the box that ran
// the last slice lets a box that was turned away meanwhile go first.
struct LayoutSlices {
  QElapsedTimer clock;
  qint64 lastEndNs = -kLayoutRestNs;
  // Compared only: the box may be gone.
  const void* lastBox = nullptr;
  bool othersWaiting = false;
  LayoutSlices() { clock.start(); }

  // Whether `box` may run a slice now.
  bool take(const void* box) {
    if (clock.nsecsElapsed() - lastEndNs < kLayoutRestNs) {
      if (box != lastBox) othersWaiting = true;
      return false;
    }
    if (box == lastBox && othersWaiting) {
      othersWaiting = false;
      return false;
    }
    return true;
  }
  void ran(const void* box) {
    lastBox = box;
    othersWaiting = false;
    lastEndNs = clock.nsecsElapsed();
  }
};

LayoutSlices& layoutSlices() {
  static thread_local LayoutSlices slices;
  return slices;
}

// `text` (LF line ends) with all but every kLinesPerJoinedBlock-th line end
// made a line separator; nothing for a text of few lines, or one holding a
// line separator of its own, which splitting could not tell from ours.
std::optional<QString> joinedLines(const QString& text) {
  if (text.count(QLatin1Char('\n')) <= kJoinAboveLineEnds || text.contains(QChar::LineSeparator)) {
    return std::nullopt;
  }
  QString joined = text;
  qsizetype ends = 0;
  for (QChar& c : joined) {
    if (c == QLatin1Char('\n') && ++ends % kLinesPerJoinedBlock != 0) c = QChar::LineSeparator;
  }
  return joined;
}

// Each line separator of `block` made a paragraph end with the separator's
// own format, one at a time, so a cursor on either side of one stays there.
// Positions are the same after, as each change keeps the length.
void splitInPlace(QTextDocument* doc, const QTextBlock& block) {
  const QString text = block.text();
  const int start = block.position();
  const QTextBlockFormat format = block.blockFormat();
  for (qsizetype i = text.indexOf(QChar::LineSeparator); i >= 0;
       i = text.indexOf(QChar::LineSeparator, i + 1)) {
    QTextCursor at(doc);
    at.setPosition(start + static_cast<int>(i) + 1);
    at.insertBlock(format, at.charFormat());
    at.setPosition(start + static_cast<int>(i));
    at.deleteChar();
  }
}

// The same by putting the block's text in again with line ends, run by run
// of one format: quicker, but a cursor from the block's start to before its
// end goes to its end.
void splitByReplacing(QTextDocument* doc, const QTextBlock& block) {
  std::vector<std::pair<QString, QTextCharFormat>> runs;
  for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
    QString text = it.fragment().text();
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    runs.emplace_back(std::move(text), it.fragment().charFormat());
  }
  QTextCursor range(doc);
  range.setPosition(block.position());
  range.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
  range.removeSelectedText();
  for (const auto& [text, format] : runs) range.insertText(text, format);
}

// Whether the text from `start` to `stop` holds a line separator.
bool joinedEndWithin(const QTextDocument* doc, int start, int stop) {
  for (QTextBlock block = doc->findBlock(start); block.isValid() && block.position() < stop;
       block = block.next()) {
    const QString text = block.text();
    const qsizetype from = std::max(start - block.position(), 0);
    const qsizetype to = std::min<qsizetype>(stop - block.position(), text.size());
    if (from < to && QStringView(text).sliced(from, to - from).contains(QChar::LineSeparator)) {
      return true;
    }
  }
  return false;
}

// What the user does to the text, which must find every line in a block of
// its own: keys, clicks, the context menu and a drop.
bool isUserAction(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
      return true;
    default:
      return false;
  }
}

}  // namespace

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(false);
  setBackColor(kWindowBackground);
  watchLayout();
}

QString RichTextBox::Text() const {
  splitAllJoinedLines();
  return platform::text::lfToCrlf(withLf(document()->toRawText()));
}

void RichTextBox::setText(const QString& text) {
  watchLayout();
  stopSplitting();
  const QString lines = platform::text::crlfToLf(text);
  const std::optional<QString> joined = joinedLines(lines);
  if (!joined) {
    setPlainText(lines);
    return;
  }
  setPlainText(*joined);
  // Placed inside an edit block, a cursor does not lay the text out up to
  // its position.
  QTextCursor edit(document());
  edit.beginEditBlock();
  m_joinedFrom = QTextCursor(document());
  m_joinedTo = QTextCursor(document());
  m_joinedTo.setPosition(document()->characterCount() - 1);
  edit.endEditBlock();
  startSplitTimer();
}

void RichTextBox::holdSplitting(bool held) {
  m_splitHeld = held;
  if (m_splitTimer.isActive()) startSplitTimer();
}

void RichTextBox::startSplitTimer() {
  m_splitTimer.start(m_splitHeld ? kHeldSplitIntervalMs : 0, this);
}

int RichTextBox::SelStart() const {
  return textCursor().selectionStart();
}

void RichTextBox::setSelStart(int position) {
  QTextCursor cursor = textCursor();
  const int end = document()->characterCount() - 1;
  cursor.setPosition(onCharacter(std::clamp(position, 0, end), true));
  setTextCursor(cursor);
}

int RichTextBox::SelLength() const {
  const QTextCursor cursor = textCursor();
  return cursor.selectionEnd() - cursor.selectionStart();
}

void RichTextBox::setSelLength(int length) {
  QTextCursor cursor = textCursor();
  const int start = cursor.selectionStart();
  const int end = document()->characterCount() - 1;
  const int stop = onCharacter(std::clamp(start + std::max(length, 0), start, end), false);
  // A selected line separator is painted unlike a selected paragraph end.
  if (m_splitTimer.isActive() && joinedEndWithin(document(), start, stop)) splitAllJoinedLines();
  cursor.setPosition(start);
  cursor.setPosition(stop, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

QString RichTextBox::SelText() const {
  splitAllJoinedLines();
  return platform::text::lfToCrlf(withLf(textCursor().selectedText()));
}

void RichTextBox::setSelText(const QString& text) {
  splitAllJoinedLines();
  QTextCursor cursor = textCursor();
  cursor.insertText(platform::text::crlfToLf(text));
  setTextCursor(cursor);
}

platform::ui::ColorRef RichTextBox::SelColor() const {
  QTextCursor cursor = textCursor();
  cursor.setPosition(cursor.selectionStart());
  cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
  const QTextCharFormat format = cursor.charFormat();
  const QColor color = format.hasProperty(QTextFormat::ForegroundBrush)
                           ? format.foreground().color()
                           : palette().color(QPalette::Text);
  return platform::ui::colorRefFromColor(color);
}

void RichTextBox::setSelColor(platform::ui::ColorRef color) {
  splitAllJoinedLines();
  QTextCharFormat format;
  format.setForeground(platform::ui::colorFromOle(color));
  textCursor().mergeCharFormat(format);
}

void RichTextBox::setBackColor(platform::ui::ColorRef color) {
  const QColor back = platform::ui::colorFromOle(color);
  if (!back.isValid()) return;
  m_backColor = color;
  QPalette colours = palette();
  colours.setColor(QPalette::Base, back);
  setPalette(colours);
}

void RichTextBox::LoadFile(const QString& path) {
  const QFileInfo file(path);
  if (!file.isFile()) {
    throw platform::Error(QStringLiteral("File not found: %1").arg(path), 53,
                          platform::ErrorKind::NotFound);
  }
  // The reader answers an empty text for an empty file and for one it can
  // not read alike.
  if (!file.isReadable()) {
    throw platform::Error(QStringLiteral("Permission denied: %1").arg(path), 70,
                          platform::ErrorKind::Io);
  }
  setText(clsFilePath().loadTxtFileWithConv(path));
}

int RichTextBox::scrollPos() const {
  return verticalScrollBar()->value();
}

void RichTextBox::setScrollPos(int position) {
  verticalScrollBar()->setValue(position);
}

int RichTextBox::scrollRange() const {
  return verticalScrollBar()->maximum();
}

int RichTextBox::lineCount() const {
  splitAllJoinedLines();
  int lines = 0;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    const int laidOut = block.layout() ? block.layout()->lineCount() : 0;
    lines += laidOut > 0 ? laidOut : 1;
  }
  return lines;
}

bool RichTextBox::event(QEvent* event) {
  if (isUserAction(event->type())) splitAllJoinedLines();
  return QTextEdit::event(event);
}

bool RichTextBox::viewportEvent(QEvent* event) {
  if (isUserAction(event->type())) splitAllJoinedLines();
  return QTextEdit::viewportEvent(event);
}

void RichTextBox::timerEvent(QTimerEvent* event) {
  if (event->timerId() == m_splitTimer.timerId()) {
    if (!m_splitHeld) splitJoinedLines(kSplitSliceMs);
  } else if (event->timerId() == m_layoutTimer.timerId()) {
    layOutSlice(kLayoutSliceMs);
  } else {
    QTextEdit::timerEvent(event);
  }
}

bool RichTextBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_layout || event->type() != QEvent::Timer) {
    return QTextEdit::eventFilter(watched, event);
  }
  if (!isLayoutStep(event)) return false;
  if (!m_layoutTimer.isActive()) {
    m_layoutFrom = 0;
    m_layoutTimer.start(kLayoutTimerMs, Qt::PreciseTimer, this);
  }
  return true;
}

void RichTextBox::watchLayout() {
  QObject* layout = document()->documentLayout();
  if (layout == m_layout) return;
  if (m_layout) m_layout->removeEventFilter(this);
  m_layout = layout;
  m_layout->installEventFilter(this);
}

// The layout reports its size on a timer of no interval, and steps on one
// of a few milliseconds.
bool RichTextBox::isLayoutStep(QEvent* event) const {
  const int id = static_cast<QTimerEvent*>(event)->timerId();
  const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread());
  if (!dispatcher) return false;
  const auto timers = dispatcher->registeredTimers(m_layout);
  return std::any_of(timers.begin(), timers.end(),
                     [id](const auto& timer) { return timer.timerId == id && timer.interval > 0; });
}

// Asking a block's place lays the text out up to it, in a part about as
// long as the document's first step; the box walks the blocks a slice at a
// time, asking each one not yet laid out.
void RichTextBox::layOutSlice(qint64 budgetMs) {
  LayoutSlices& slices = layoutSlices();
  if (!slices.take(this)) return;
  QElapsedTimer clock;
  clock.start();
  QTextDocument* doc = document();
  QAbstractTextDocumentLayout* layout = doc->documentLayout();
  QTextBlock block = doc->findBlock(m_layoutFrom);
  // A text shortened since the last slice is walked again from its start.
  if (!block.isValid()) block = doc->begin();
  while (block.isValid() && clock.elapsed() < budgetMs) {
    if (block.layout()->lineCount() == 0) layout->blockBoundingRect(block);
    m_layoutFrom = block.position() + block.length();
    block = block.next();
  }
  if (!block.isValid()) {
    layout->blockBoundingRect(doc->lastBlock());
    m_layoutTimer.stop();
  }
  slices.ran(this);
}

void RichTextBox::splitJoinedLines(qint64 budgetMs) const {
  QElapsedTimer clock;
  clock.start();
  QTextDocument* doc = document();
  if (m_joinedFrom.document() != doc) {
    stopSplitting();
    return;
  }
  const QTextCursor caret = textCursor();
  const int caretEnds[] = {caret.anchor(), caret.position()};
  const int stop = m_joinedTo.position();
  const bool modified = doc->isModified();
  const bool undo = doc->isUndoRedoEnabled();
  // The text stays the same: nothing is told of the change, and it is not
  // an edit the user could undo.
  const QSignalBlocker quiet(doc);
  doc->setUndoRedoEnabled(false);
  QTextCursor slice(doc);
  slice.beginEditBlock();
  // Text put in over the joined text leaves the two cursors together.
  QTextBlock block =
      m_joinedFrom.position() < stop ? doc->findBlock(m_joinedFrom.position()) : QTextBlock();
  while (block.isValid() && block.position() < stop &&
         (budgetMs < 0 || clock.elapsed() < budgetMs)) {
    const int start = block.position();
    const int next = start + block.length();
    if (block.text().contains(QChar::LineSeparator)) {
      const bool holdsCaret = std::any_of(std::begin(caretEnds), std::end(caretEnds),
                                          [&](int end) { return end >= start && end < next - 1; });
      if (holdsCaret) {
        splitInPlace(doc, block);
      } else {
        splitByReplacing(doc, block);
      }
    }
    block = doc->findBlock(next);
  }
  const bool done = !block.isValid() || block.position() >= stop;
  if (!done) m_joinedFrom.setPosition(block.position());
  slice.endEditBlock();
  doc->setUndoRedoEnabled(undo);
  doc->setModified(modified);
  if (done) stopSplitting();
}

void RichTextBox::splitAllJoinedLines() const {
  if (m_splitTimer.isActive()) splitJoinedLines(-1);
}

void RichTextBox::stopSplitting() const {
  m_splitTimer.stop();
  m_joinedFrom = QTextCursor();
  m_joinedTo = QTextCursor();
}

int RichTextBox::onCharacter(int position, bool back) const {
  if (position <= 0) return position;
  const QTextBlock block = document()->findBlock(position);
  const int inBlock = position - block.position();
  const QString text = block.text();
  if (inBlock <= 0 || inBlock >= text.size()) return position;
  if (!text.at(inBlock).isLowSurrogate() || !text.at(inBlock - 1).isHighSurrogate()) {
    return position;
  }
  return back ? position - 1 : position + 1;
}

}  // namespace toolkit
