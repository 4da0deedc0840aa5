#include "foundation/c_text_replace.h"

#include "foundation/spaces.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Cuts shorter than this are judged by what they hold; longer ones are kept
// whatever they hold.
constexpr qsizetype kShortRow = 14;

// The `n` units of `text` from `start`, one fewer when the last would be the
// first half of a character beyond U+FFFF, so no cut leaves half a character.
QString midWhole(const QString& text, qsizetype start, qsizetype n) {
  const qsizetype end = qMin(start + n, text.size());
  const bool splitsPair = end > start && end < text.size() && text.at(end - 1).isHighSurrogate() &&
                          text.at(end).isLowSurrogate();
  return text.mid(start, end - start - (splitsPair ? 1 : 0));
}

}  // namespace

void cTextReplace::setBuff(const QString& text) {
  m_buff = text;
  m_rows = text.isEmpty() ? QStringList() : text.split(kCrLf);
}

QString cTextReplace::getline(int r, bool ff) const {
  if (r < 1) return {};
  QStringList joined;
  int number = 0;
  for (const QString& row : m_rows) {
    if (isNullLine(row)) continue;
    ++number;
    if (number == r) return ff ? (joined << row).join(u' ') : row;
    if (ff) joined << row;
  }
  return ff ? joined.join(u' ') : QString();
}

QString cTextReplace::beforeStr(const QString& ss) const {
  const qsizetype at = m_buff.indexOf(ss);
  return foundation::trimSpaces(at < 0 ? midWhole(m_buff, 0, 60) : m_buff.left(at));
}

QString cTextReplace::afterStr(const QString& ss) const {
  const qsizetype at = m_buff.indexOf(ss);
  const qsizetype start = at < 0 ? 0 : at + ss.size();
  const qsizetype cr = m_buff.indexOf(u'\r', start);
  return foundation::trimSpaces(cr < 0 ? midWhole(m_buff, start, 40)
                                       : m_buff.mid(start, cr - start));
}

QString cTextReplace::justRows() {
  QString kept;
  for (const QString& row : m_rows) {
    if (row.size() > kShortRow || !isNullLine(row)) kept += row + kCrLf;
  }
  setBuff(kept);
  return kept;
}

bool cTextReplace::isNullLine(const QString& ss) const {
  return foundation::isBlankRow(ss);
}
