#include "platform/text/line_ends.h"

#include <algorithm>

namespace platform::text {

namespace {

bool isCrlfAt(QStringView text, qsizetype i) {
  return text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
}

bool isLoneLfAt(QStringView text, qsizetype i) {
  return text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r');
}

}  // namespace

// Both conversions copy the runs between line ends whole: the line ends are
// found with QStringView's vectorised search, so a text of many megabytes
// converts in a few milliseconds.
QString crlfToLf(QStringView text) {
  QString result;
  result.reserve(text.size());
  qsizetype runStart = 0;
  for (qsizetype cr = text.indexOf(u'\r'); cr >= 0; cr = text.indexOf(u'\r', cr + 1)) {
    if (!isCrlfAt(text, cr)) continue;
    result.append(text.sliced(runStart, cr - runStart));
    runStart = cr + 1;  // the LF starts the next run
  }
  result.append(text.sliced(runStart));
  return result;
}

QString lfToCrlf(QStringView text) {
  QString result;
  result.reserve(text.size() + text.count(u'\n'));
  qsizetype runStart = 0;
  for (qsizetype lf = text.indexOf(u'\n'); lf >= 0; lf = text.indexOf(u'\n', lf + 1)) {
    if (!isLoneLfAt(text, lf)) continue;
    result.append(text.sliced(runStart, lf - runStart));
    result.append(u'\r');
    runStart = lf;  // the LF starts the next run
  }
  result.append(text.sliced(runStart));
  return result;
}

int crlfPositionToLf(QStringView crlfText, int position) {
  const qsizetype end = std::clamp<qsizetype>(position, 0, crlfText.size());
  qsizetype removed = 0;
  for (qsizetype i = 0; i < end; ++i) {
    if (isCrlfAt(crlfText, i)) ++removed;
  }
  return static_cast<int>(end - removed);
}

int lfPositionToCrlf(QStringView lfText, int position) {
  const qsizetype end = std::clamp<qsizetype>(position, 0, lfText.size());
  qsizetype added = 0;
  for (qsizetype i = 0; i < end; ++i) {
    if (isLoneLfAt(lfText, i)) ++added;
  }
  return static_cast<int>(end + added);
}

}  // namespace platform::text
