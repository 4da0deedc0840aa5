/*
 * Blanks are found by scanning characters in place; the trimmers copy once, after their bounds are
 * known.
 */
#include "foundation/spaces.h"

namespace foundation {

QString trimSpaces(const QString& s) {
  qsizetype begin = 0;
  qsizetype end = s.size();
  while (begin < end && s.at(begin) == u' ') ++begin;
  while (end > begin && s.at(end - 1) == u' ') --end;
  // For two blanks, begin stops at 2, equal to end, so the result is empty.
  return s.mid(begin, end - begin);
}

QString trimLeadingSpaces(const QString& s) {
  qsizetype begin = 0;
  while (begin < s.size() && s.at(begin) == u' ') ++begin;
  return s.mid(begin);
}

bool isBlankRow(QStringView row) {
  for (const QChar c : row) {
    // The first other character settles the answer.
    if (c != u' ' && c != QChar(0x3000) && c != QChar(0)) return false;
  }
  return true;
}

}  // namespace foundation
