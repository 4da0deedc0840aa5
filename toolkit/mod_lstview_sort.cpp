#include "toolkit/mod_lstview_sort.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <vector>

#include "platform/text/encoding.h"
#include "platform/window_services/list_control.h"

namespace ModLstviewSort {
namespace {

// Texts compare by this many bytes of their UTF-8 form.
constexpr qsizetype kTextBytes = 512;

// A decimal number held exactly: its sign and the digits of its magnitude
// without leading zeros before the point or trailing zeros after it, so that
// equal numbers have equal forms.
struct Decimal {
  int sign = 0;  // -1, 0 or 1
  QByteArray whole;
  QByteArray fraction;
};

// What one text becomes for one sort: its bytes for text, a count of
// milliseconds for a date, a decimal for a number. `valid` is false for a
// text that is no date or number.
struct SortValue {
  bool valid = true;
  QByteArray bytes;
  qint64 instant = 0;
  Decimal number;
};

QByteArray textBytes(const QString& text) {
  QByteArray bytes = platform::text::encodeAnsi(text);
  if (bytes.size() <= kTextBytes) return bytes;
  qsizetype cut = kTextBytes;
  // Continuation bytes (10xxxxxx) belong to the character before the cut.
  while (cut > 0 && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80) --cut;
  bytes.truncate(cut);
  return bytes;
}

qint64 instantOf(const QDate& date, const QTime& time) {
  return date.toJulianDay() * 86'400'000 + time.msecsSinceStartOfDay();
}

// The forms the system writes: "2024/3/5 9:07" and ISO "2024-03-05 09:07:00"
// or "2024-03-05T09:07:00", the time and its seconds optional.
std::optional<qint64> numericDate(const QString& text) {
  static const QRegularExpression form(
      QStringLiteral("^\\s*(\\d{1,4})([/-])(\\d{1,2})\\2(\\d{1,2})"
                     "(?:[ T](\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.(\\d{1,3}))?)?)?\\s*$"));
  const QRegularExpressionMatch m = form.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const QDate date(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
  const QTime time(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt(),
                   m.captured(8).leftJustified(3, u'0').left(3).toInt());
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  return instantOf(date, time);
}

std::optional<qint64> localeDate(const QString& text) {
  const QLocale locale = QLocale::system();
  const QString trimmed = text.trimmed();
  const QDateTime both = locale.toDateTime(trimmed, QLocale::ShortFormat);
  if (both.isValid()) return instantOf(both.date(), both.time());
  const QDate date = locale.toDate(trimmed, QLocale::ShortFormat);
  if (date.isValid()) return instantOf(date, QTime(0, 0));
  return std::nullopt;
}

std::optional<Decimal> decimalOf(const QString& text) {
  static const QRegularExpression form(QStringLiteral("^\\s*([+-]?)(\\d*)(?:\\.(\\d*))?\\s*$"));
  const QRegularExpressionMatch m = form.match(text);
  if (!m.hasMatch() || m.capturedLength(2) + m.capturedLength(3) == 0) return std::nullopt;
  Decimal d;
  d.whole = m.captured(2).toLatin1();
  d.fraction = m.captured(3).toLatin1();
  while (!d.whole.isEmpty() && d.whole.front() == '0') d.whole.remove(0, 1);
  while (!d.fraction.isEmpty() && d.fraction.back() == '0') d.fraction.chop(1);
  const bool zero = d.whole.isEmpty() && d.fraction.isEmpty();
  d.sign = zero ? 0 : (m.captured(1) == u'-' ? -1 : 1);
  return d;
}

int order(bool less, bool greater) {
  return less ? -1 : (greater ? 1 : 0);
}

int compareDecimals(const Decimal& a, const Decimal& b) {
  if (a.sign != b.sign) return order(a.sign<b.sign, a.sign> b.sign);
  int magnitude = order(a.whole.size() < b.whole.size(), a.whole.size() > b.whole.size());
  if (magnitude == 0) magnitude = order(a.whole<b.whole, a.whole> b.whole);
  if (magnitude == 0) magnitude = order(a.fraction<b.fraction, a.fraction> b.fraction);
  return a.sign < 0 ? -magnitude : magnitude;
}

SortValue valueOf(const QString& text, int sortType) {
  SortValue v;
  switch (sortType) {
    case kSortText:
      v.bytes = textBytes(text);
      break;
    case kSortDate: {
      std::optional<qint64> instant = numericDate(text);
      if (!instant) instant = localeDate(text);
      v.valid = instant.has_value();
      v.instant = instant.value_or(0);
      break;
    }
    case kSortNumber: {
      const std::optional<Decimal> number = decimalOf(text);
      v.valid = number.has_value();
      if (number) v.number = *number;
      break;
    }
    default:
      break;
  }
  return v;
}

// The order of two values of one type: values that are no date or number
// come last whatever the direction.
int compareValues(const SortValue& a, const SortValue& b, int sortType, bool descending) {
  if (!a.valid || !b.valid) return order(a.valid, b.valid);
  int c = 0;
  switch (sortType) {
    case kSortText:
      c = order(a.bytes<b.bytes, a.bytes> b.bytes);
      break;
    case kSortDate:
      c = order(a.instant<b.instant, a.instant> b.instant);
      break;
    case kSortNumber:
      c = compareDecimals(a.number, b.number);
      break;
    default:
      break;
  }
  return descending ? -c : c;
}

int compareAs(int sortType, const QString& text1, const QString& text2, bool descending) {
  if (text1 == text2) return 0;
  return compareValues(valueOf(text1, sortType), valueOf(text2, sortType), sortType, descending);
}

}  // namespace

QString getItemText(const platform::ui::ListItem& item, int column) {
  return column == 0 ? item.text() : item.subItem(column);
}

int compareTexts(const QString& text1, const QString& text2, bool descending) {
  return compareAs(kSortText, text1, text2, descending);
}

int compareDates(const QString& text1, const QString& text2, bool descending) {
  return compareAs(kSortDate, text1, text2, descending);
}

int compareNumbers(const QString& text1, const QString& text2, bool descending) {
  return compareAs(kSortNumber, text1, text2, descending);
}

void sortListView(platform::ui::ListControl& list, int column, int sortType, bool descending) {
  if (sortType != kSortText && sortType != kSortDate && sortType != kSortNumber) return;
  struct Row {
    platform::ui::ListItem* item;
    SortValue value;
  };
  std::vector<Row> rows;
  rows.reserve(size_t(list.count()));
  for (int position = 1; position <= list.count(); ++position) {
    platform::ui::ListItem* item = list.shownItem(position);
    rows.push_back({item, valueOf(getItemText(*item, column), sortType)});
  }
  std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
    return compareValues(a.value, b.value, sortType, descending) < 0;
  });
  std::vector<platform::ui::ListItem*> order;
  order.reserve(rows.size());
  for (const Row& row : rows) order.push_back(row.item);
  list.showInOrder(order);
}

}  // namespace ModLstviewSort
