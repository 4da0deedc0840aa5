#include "foundation/c_text_replace.h"

#include <QStringTokenizer>
#include <QVarLengthArray>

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

using Rows = QVarLengthArray<QStringView, 4>;

// The rows joined by one space, built in one piece.
QString joinedBySpaces(const Rows& rows) {
  qsizetype size = rows.size();
  for (const QStringView row : rows) size += row.size();
  QString joined;
  joined.reserve(size);
  for (qsizetype i = 0; i < rows.size(); ++i) {
    if (i > 0) joined += u' ';
    joined += rows[i];
  }
  return joined;
}

}  // namespace

void cTextReplace::setBuff(const QString& text) {
  m_buff = text;
}

int cTextReplace::rowCount() const {
  return m_buff.isEmpty() ? 0 : static_cast<int>(m_buff.count(kCrLf)) + 1;
}

QString cTextReplace::getline(int r, bool ff) const {
  if (r < 1 || m_buff.isEmpty()) return {};
  // The rows are looked at in place: a caller that wants the first row or
  // two of each of thousands of texts must not cut every text into rows.
  Rows rows;
  for (const QStringView row : QStringTokenizer(m_buff, kCrLf)) {
    if (foundation::isBlankRow(row)) continue;
    rows.append(row);
    if (rows.size() == r) break;
  }
  if (ff) return joinedBySpaces(rows);
  return rows.size() == r ? rows.back().toString() : QString();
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
  for (const QStringView row : QStringTokenizer(m_buff, kCrLf)) {
    if (row.size() > kShortRow || !foundation::isBlankRow(row)) {
      kept += row;
      kept += kCrLf;
    }
  }
  setBuff(kept);
  return kept;
}

bool cTextReplace::isNullLine(const QString& ss) const {
  return foundation::isBlankRow(ss);
}
