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

QString crlfToLf(QStringView text) {
  QString result;
  result.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!isCrlfAt(text, i)) result += text[i];
  }
  return result;
}

QString lfToCrlf(QStringView text) {
  QString result;
  result.reserve(text.size() + text.count(u'\n'));
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (isLoneLfAt(text, i)) result += u'\r';
    result += text[i];
  }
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
