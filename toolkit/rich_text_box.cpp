#include "toolkit/rich_text_box.h"

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>
#include <QThreadPool>
#include <QTimerEvent>
#include <algorithm>
#include <limits>
#include <optional>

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
// A slice of the box's own layout and splitting of a long text: a block at
// least, with its splitting and the part the document lays out with it.
constexpr qint64 kLayoutSliceMs = 2;
// Splitting a block makes the document place again every block laid out
// after it, one by one: within this many characters of the blocks not yet
// laid out, that is little.
constexpr int kNearLayoutEnd = 32768;
// A text of fewer characters goes in through setHeldTextLater at once: the
// document makes a megabyte of text in a few milliseconds.
constexpr qsizetype kMadeAsideFrom = qsizetype(1) << 20;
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
// Positions are the same after, as each change keeps the length. Only the
// separators are taken out, so the document's text buffer gains little to
// tidy: putting whole lines in again would make it copy all its text now
// and then, for a tenth of a second on a text of megabytes.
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

// The bottom of `block` in the document, or past every other when it is not
// laid out yet.
qreal bottomOf(const QTextBlock& block) {
  const QTextLayout* layout = block.layout();
  if (layout->lineCount() == 0) return std::numeric_limits<qreal>::max();
  return layout->position().y() + layout->boundingRect().height();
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

// What the user does to the text that may edit it, which must find every
// line in a block of its own: keys, the context menu and a drop. A click
// only moves the caret; a selection splits what it takes in.
bool mayEdit(const QWidget& box, QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
      return true;
    case QEvent::ContextMenu:
      return box.contextMenuPolicy() != Qt::NoContextMenu &&
             box.contextMenuPolicy() != Qt::PreventContextMenu;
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
  return platform::text::lfToCrlf(asSplit(document()->toRawText()));
}

void RichTextBox::setText(const QString& text) {
  m_pendingText = 0;
  watchLayout();
  stopSplitting();
  m_layoutFrom = 0;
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
  startSlices();
}

RichTextBox::HeldText RichTextBox::heldText() const {
  HeldText held{document()->toRawText()};
  if (hasJoinedLines()) {
    held.joinedFrom = m_joinedFrom.position();
    held.joinedTo = m_joinedTo.position();
  }
  return held;
}

// The raw text's paragraph separators end blocks as they did in the box it
// came from, and its line separators stay joined lines.
void RichTextBox::setHeldText(const HeldText& text) {
  m_pendingText = 0;
  watchLayout();
  stopSplitting();
  m_layoutFrom = 0;
  setPlainText(text.raw);
  holdJoinedPart(text);
}

void RichTextBox::holdJoinedPart(const HeldText& text) {
  if (text.joinedFrom < 0) return;
  QTextCursor edit(document());
  edit.beginEditBlock();
  m_joinedFrom = QTextCursor(document());
  m_joinedFrom.setPosition(text.joinedFrom);
  m_joinedTo = QTextCursor(document());
  m_joinedTo.setPosition(text.joinedTo);
  edit.endEditBlock();
  startSlices();
}

// The document is made as QTextEdit's setPlainText makes it: with the
// shown document's font, options and margin, and the caret's character
// format over the whole text. A document is used by one thread at a time:
// the worker's until it hands it over to the window thread.
void RichTextBox::setHeldTextLater(const HeldText& text, std::function<void()> shown) {
  if (text.raw.size() < kMadeAsideFrom) {
    setHeldText(text);
    if (shown) shown();
    return;
  }
  const quint64 number = ++m_textsSet;
  m_pendingText = number;
  const QTextDocument* now = document();
  const QFont font = now->defaultFont();
  const QTextOption option = now->defaultTextOption();
  const qreal margin = now->documentMargin();
  const QTextCharFormat format = textCursor().charFormat();
  QThread* const windowThread = thread();
  const QPointer<RichTextBox> box(this);
  QThreadPool::globalInstance()->start([=, shown = std::move(shown)] {
    auto* doc = new QTextDocument;
    doc->setUndoRedoEnabled(false);
    doc->setDefaultFont(font);
    doc->setDefaultTextOption(option);
    doc->setDocumentMargin(margin);
    doc->setPlainText(text.raw);
    QTextCursor all(doc);
    all.select(QTextCursor::Document);
    all.setCharFormat(format);
    doc->setUndoRedoEnabled(true);
    doc->moveToThread(windowThread);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [box, doc, text, number, shown] {
          if (!box || box->m_pendingText != number) {
            delete doc;
            return;
          }
          box->takeMadeDocument(doc, text);
          if (shown) shown();
        },
        Qt::QueuedConnection);
  });
}

void RichTextBox::takeMadeDocument(QTextDocument* doc, const HeldText& text) {
  m_pendingText = 0;
  stopSplitting();
  m_layoutFrom = 0;
  const QPointer<QTextDocument> shown = document();
  doc->setParent(this);
  setDocument(doc);
  // QTextEdit deletes only a document it made itself.
  if (shown && shown->parent() == this) delete shown;
  watchLayout();
  holdJoinedPart(text);
}

void RichTextBox::holdSplitting(bool held) {
  m_splitHeld = held;
  if (!held && hasJoinedLines() && !m_layoutTimer.isActive()) {
    m_layoutFrom = m_joinedFrom.position();
    startSlices();
  }
}

void RichTextBox::startSlices() {
  if (!m_layoutTimer.isActive()) m_layoutTimer.start(kLayoutTimerMs, Qt::PreciseTimer, this);
}

bool RichTextBox::hasJoinedLines() const {
  return !m_joinedFrom.isNull() && m_joinedFrom.document() == document();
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
  cursor.setPosition(start);
  cursor.setPosition(stop, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

QString RichTextBox::SelText() const {
  return platform::text::lfToCrlf(asSplit(textCursor().selectedText()));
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
  const bool joined = hasJoinedLines();
  int lines = 0;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    const int laidOut = block.layout() ? block.layout()->lineCount() : 0;
    if (laidOut > 0) {
      lines += laidOut;
    } else {
      lines += 1 + (joined ? static_cast<int>(block.text().count(QChar::LineSeparator)) : 0);
    }
  }
  return lines;
}

QString RichTextBox::asSplit(const QString& raw) const {
  QString text = withLf(raw);
  if (hasJoinedLines()) text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text;
}

bool RichTextBox::event(QEvent* event) {
  if (mayEdit(*this, event->type())) splitAllJoinedLines();
  return QTextEdit::event(event);
}

bool RichTextBox::viewportEvent(QEvent* event) {
  const QEvent::Type type = event->type();
  if (mayEdit(*this, type)) splitAllJoinedLines();
  if (type == QEvent::Paint) {
    splitSelectionWithin(static_cast<QPaintEvent*>(event)->rect());
  } else if (type == QEvent::MouseButtonDblClick) {
    m_tripleClickUntil.setRemainingTime(QApplication::doubleClickInterval());
  } else if (type == QEvent::MouseButtonPress && !m_tripleClickUntil.hasExpired() &&
             hasJoinedLines()) {
    // The third click selects the line: the line under it gets a block of its own.
    const int at =
        cursorForPosition(static_cast<QMouseEvent*>(event)->position().toPoint()).position();
    splitJoinedLines(at, at);
  }
  return QTextEdit::viewportEvent(event);
}

void RichTextBox::timerEvent(QTimerEvent* event) {
  if (event->timerId() == m_layoutTimer.timerId()) {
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
    startSlices();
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
// time, splitting each joined block it comes to before asking it. Split
// there, next to the part laid out, a block is laid out once, and the
// document places again only the few blocks it laid out beyond. Blocks the
// layout went far past while joined are split on a later pass, when
// splitting is not held.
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
    const int start = block.position();
    if (hasJoinedLines()) {
      if (!block.text().contains(QChar::LineSeparator)) {
        if (start == m_joinedFrom.position()) passJoined(start + block.length());
      } else if (!m_splitHeld || nearLayoutEnd(block)) {
        splitJoinedLines(start, start);
        block = doc->findBlock(start);
      }
    }
    if (block.layout()->lineCount() == 0) layout->blockBoundingRect(block);
    m_layoutFrom = start + block.length();
    block = block.next();
  }
  if (!block.isValid()) {
    layout->blockBoundingRect(doc->lastBlock());
    if (hasJoinedLines() && !m_splitHeld) {
      m_layoutFrom = m_joinedFrom.position();
    } else {
      m_layoutTimer.stop();
    }
  }
  slices.ran(this);
}

bool RichTextBox::nearLayoutEnd(const QTextBlock& block) const {
  const QTextBlock ahead =
      document()->findBlock(block.position() + block.length() + kNearLayoutEnd);
  return !ahead.isValid() || ahead.layout()->lineCount() == 0;
}

void RichTextBox::splitSelectionWithin(const QRect& area) const {
  const QTextCursor cursor = textCursor();
  if (!hasJoinedLines() || !cursor.hasSelection()) return;
  const QTextDocument* doc = document();
  const qreal top = area.top() + verticalScrollBar()->value();
  const qreal bottom = area.bottom() + 1 + verticalScrollBar()->value();
  // The blocks laid out come first, in order: the first selected one that
  // reaches `top` is found by halves (the document's own hit test walks
  // every block, a second on a text of megabytes).
  int low = doc->findBlock(cursor.selectionStart()).blockNumber();
  int high = doc->findBlock(cursor.selectionEnd()).blockNumber() + 1;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (bottomOf(doc->findBlockByNumber(middle)) <= top) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  const QTextBlock first = doc->findBlockByNumber(low);
  QTextBlock last;
  for (QTextBlock block = first;
       block.isValid() && block.position() < cursor.selectionEnd() &&
       block.layout()->lineCount() > 0 && block.layout()->position().y() < bottom;
       block = block.next()) {
    last = block;
  }
  if (!last.isValid()) return;
  const int from = std::max(first.position(), cursor.selectionStart());
  const int to = std::min(last.position() + last.length() - 1, cursor.selectionEnd());
  // A selected line separator is painted unlike a selected paragraph end.
  if (from < to && joinedEndWithin(doc, from, to)) splitJoinedLines(from, to);
}

void RichTextBox::splitJoinedLines(int from, int to) const {
  QTextDocument* doc = document();
  if (!hasJoinedLines()) return;
  const int joinedFrom = m_joinedFrom.position();
  const int joinedTo = m_joinedTo.position();
  const int first = std::max(doc->findBlock(from).position(), joinedFrom);
  if (first >= joinedTo || to < first) {
    if (joinedFrom >= joinedTo) stopSplitting();
    return;
  }
  const bool modified = doc->isModified();
  const bool undo = doc->isUndoRedoEnabled();
  // The text stays the same: nothing is told of the change, and it is not
  // an edit the user could undo.
  const QSignalBlocker quiet(doc);
  doc->setUndoRedoEnabled(false);
  QTextCursor edit(doc);
  edit.beginEditBlock();
  QTextBlock block = doc->findBlock(first);
  while (block.isValid() && block.position() < joinedTo && block.position() <= to) {
    const int start = block.position();
    const int next = start + block.length();
    if (block.text().contains(QChar::LineSeparator)) splitInPlace(doc, block);
    block = doc->findBlock(next);
  }
  const int splitTo = block.isValid() ? block.position() : joinedTo;
  edit.endEditBlock();
  doc->setUndoRedoEnabled(undo);
  doc->setModified(modified);
  if (first == joinedFrom) passJoined(splitTo);
}

void RichTextBox::passJoined(int position) const {
  if (position < m_joinedTo.position()) {
    m_joinedFrom.setPosition(position);
  } else {
    stopSplitting();
  }
}

void RichTextBox::splitAllJoinedLines() const {
  if (hasJoinedLines()) splitJoinedLines(m_joinedFrom.position(), m_joinedTo.position());
}

void RichTextBox::stopSplitting() const {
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
