#include "toolkit/rich_text_box.h"

#include <QFileInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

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

}  // namespace

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(false);
  setBackColor(kWindowBackground);
}

QString RichTextBox::Text() const {
  return platform::text::lfToCrlf(withLf(document()->toRawText()));
}

void RichTextBox::setText(const QString& text) {
  setPlainText(platform::text::crlfToLf(text));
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
  return platform::text::lfToCrlf(withLf(textCursor().selectedText()));
}

void RichTextBox::setSelText(const QString& text) {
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
  int lines = 0;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    const int laidOut = block.layout() ? block.layout()->lineCount() : 0;
    lines += laidOut > 0 ? laidOut : 1;
  }
  return lines;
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
