/*
 * Computes new titles and paths from old ones as plain text work, touching neither disk nor store.
 * Numbers pass through splitLastNumber and padNumber, so the bulk numbering and the re-digiting of
 * titles pad alike. Bad numbers are reported by throwing platform::Error, while a title that a
 * rule does not fit gives an empty optional.
 */
#include "bulk/renaming.h"

#include <limits>

#include "foundation/cls_file_path.h"
#include "platform/error.h"
#include "platform/vb_numbers.h"

namespace bulk {
namespace {

// The errors of the number rules, with the descriptions users know.
constexpr int kErrInvalidCall = 5;
constexpr int kErrOverflow = 6;
// Counts of digits above this are taken as the default.
constexpr int kMostDigits = 6;
constexpr int kDefaultDigits = 4;

bool isAsciiDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

}  // namespace

NumberSplit splitLastNumber(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && !isAsciiDigit(text.at(end - 1))) --end;
  if (end == 0) return {text, {}, {}};
  qsizetype begin = end;
  while (begin > 0 && isAsciiDigit(text.at(begin - 1))) --begin;
  // The three parts joined again always give the original text.
  return {text.left(begin), text.mid(begin, end - begin), text.mid(end)};
}

QString padNumber(qint64 n, int width) {
  if (width < 0) {
    throw platform::Error(QStringLiteral("Invalid procedure call or argument"), kErrInvalidCall);
  }
  // The width covers the digits only: -7 at width 3 gives "-007". rightJustified never shortens
  // here, so 1234 at width 2 stays whole.
  const QString digits = QString::number(n < 0 ? -n : n).rightJustified(width, u'0');
  return n < 0 ? u'-' + digits : digits;
}

int digitCount(const QString& box) {
  const double value = platform::vb::roundHalfEven(platform::vb::Val(box));
  if (!platform::vb::fitsInteger(value)) {
    throw platform::Error(QStringLiteral("Overflow"), kErrOverflow);
  }
  const int count = static_cast<int>(value);
  // "2.5" gives 2, "7" gives 4, and "-1" stays -1, which padNumber later refuses.
  return count == 0 || count > kMostDigits ? kDefaultDigits : count;
}

std::optional<QString> withDigits(const QString& title, int digits) {
  const NumberSplit split = splitLastNumber(title);
  if (split.digits.isEmpty()) return std::nullopt;
  bool ok = false;
  const qulonglong value = split.digits.toULongLong(&ok);
  // A run too long for 64 bits is beyond 32 bits as well.
  if (!ok || value > static_cast<qulonglong>(std::numeric_limits<qint32>::max())) {
    throw platform::Error(QStringLiteral("Overflow"), kErrOverflow);
  }
  // Going through the value drops old leading zeros, so "vol007" with 2 digits gives "vol07".
  return split.head + padNumber(static_cast<qint64>(value), digits) + split.tail;
}

std::optional<QString> cutAtMark(const QString& title, const QString& mark, bool cutBefore,
                                 bool cutMark) {
  const qsizetype at = title.indexOf(mark);
  if (at < 0) return std::nullopt;
  QString cut;
  if (cutBefore) {
    // For "Book - One" and the mark " - ", this gives "One" with `cutMark` and " - One" without.
    cut = title.mid(cutMark ? at + mark.size() : at);
  } else {
    cut = title.left(cutMark ? at : at + mark.size());
  }
  if (cut.size() < 2) return std::nullopt;
  return cut;
}

QString replaceEvery(const QString& text, const QString& find, const QString& replacement) {
  // QString::replace with an empty pattern would insert the replacement throughout the text.
  if (find.isEmpty()) return text;
  QString result = text;
  return result.replace(find, replacement, Qt::CaseSensitive);
}

QString newFilePath(const clsFilePath& fp, const QString& oldPath, const QString& newTitle) {
  return fp.getFilePathName(oldPath) + newTitle + u'.' + fp.getFileExtName(oldPath);
}

QString numberedTitle(const QString& prefix, qint64 n, int digits, const QString& suffix) {
  return prefix + padNumber(n, digits) + suffix;
}

}  // namespace bulk
