/*
 * Reads and appends ANSI text files, words file sizes, and converts between Chinese numerals and
 * digits, with some helpers for names and words in a text. Numerals become a number in
 * ChineseNumToNum2, which replaceChineseNUm calls on the span it finds, while ChineseNumToNum
 * turns a financial amount into an arithmetic expression left for the caller to evaluate. The way
 * back, NumToChineseNum, splits the number into sections of four digits. Results travel by return
 * value; getWordByPos also writes a position back through its argument.
 */
#include <QFile>
#include <QFontMetrics>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "foundation/ansi_text_file.h"
#include "foundation/cls_file_path.h"
#include "foundation/file_path_detail.h"
#include "foundation/spaces.h"
#include "platform/error.h"
#include "platform/shell/path_elision.h"
#include "platform/text/encoding.h"
#include "platform/vb_numbers.h"
#include "platform/window_services/prompter.h"
#include "platform/window_services/twips.h"

namespace {

const QString kChineseNumerals = QStringLiteral("○一二三四五六七八九十百零壹贰叁肆伍陆柒捌玖拾佰");
const QString kWordSeparators = QStringLiteral(" \r\n,.;:，。");

// Financial numerals and the common forms they stand for.
const std::pair<QChar, QChar> kFinancialForms[] = {
    {u'仟', u'千'}, {u'佰', u'百'}, {u'拾', u'十'}, {u'玖', u'九'}, {u'捌', u'八'}, {u'柒', u'七'},
    {u'陆', u'六'}, {u'伍', u'五'}, {u'肆', u'四'}, {u'叁', u'三'}, {u'贰', u'二'}, {u'壹', u'一'},
};

int hexDigitValue(QChar c) {
  if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
  if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
  return -1;
}

// Size texts: `bytes` divided by `unit`, rounded up, with an optional suffix.
QString sizeText(double bytes, double unit, bool onlyNum, const QString& suffix) {
  // Part of a unit counts as a whole one: 1025 bytes at 1024 per unit give "2K", and 1 byte gives
  // "1K".
  double rounded = std::ceil(bytes / unit);
  if (rounded == 0) rounded = 0;  // no "-0" for small negative sizes
  return QString::number(rounded, 'f', 0) + (onlyNum ? QString() : suffix);
}

// The position of `target` between the text's `from` and its end, or -1.
qsizetype findWithin(const QString& s, QChar target, qsizetype from) {
  return from < s.size() ? s.indexOf(target, from) : -1;
}

// The amount expression of one financial numeral character, or the character
// itself when it is none.
QString amountTerm(QChar c) {
  // A character's index in this string is its value, so the order must stay as it is.
  static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
  if (const qsizetype d = digits.indexOf(c); d >= 0) return QString::number(d);
  // The expression takes the decimal sign of the default locale, so 分 gives "*0.01+" or "*0,01+"
  // depending on it.
  const QString point = QLocale().decimalPoint();
  switch (c.unicode()) {
    case u'分':
      return QStringLiteral("*0") + point + QStringLiteral("01+");
    case u'角':
      return QStringLiteral("*0") + point + QStringLiteral("1+");
    case u'元':
      return QStringLiteral("*1+");
    case u'拾':
      return QStringLiteral("*10+");
    case u'佰':
      return QStringLiteral("*100+");
    case u'仟':
      return QStringLiteral("*1000+");
    case u'万':
      return QStringLiteral("*10000+");
    case u'亿':
      return QStringLiteral("*100000000+");
    case u' ':
      return QStringLiteral("*100000+");
    default:
      return QString(c);
  }
}

bool isAsciiDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

QChar digitNumeral(int digit) {
  // The digit indexes the string directly and must be from 0 to 9; callers check this beforehand.
  return QStringLiteral("○一二三四五六七八九")[digit];
}
QChar digitNumeral(QChar c) {
  return digitNumeral(c.unicode() - u'0');
}

// A number from 1 to 9999 in numerals: zeros between digits are written once
// as "○", zeros at the end not at all.
QString sectionNumeral(qint64 section) {
  static const QString units = QStringLiteral("千百十");
  QString text;
  bool zeroPending = false;
  for (int place = 0, divisor = 1000; place < 4; ++place, divisor /= 10) {
    const int digit = static_cast<int>(section / divisor % 10);
    if (digit == 0) {
      // A zero is only remembered here and written when a later digit follows. For 1005 the two
      // zeros give one "○", as 一千○五; for 1050 the last zero is dropped, as 一千○五十. Leading zeros
      // leave the text empty and so are not remembered.
      zeroPending = !text.isEmpty();
      continue;
    }
    if (zeroPending) text += u'○';
    zeroPending = false;
    text += digitNumeral(digit);
    if (place < 3) text += units[place];
  }
  return text;
}

// `value` (below 10^16) in Chinese numerals: sections of four digits under
// 万 and 亿, a lower part that lacks its leading digits joined with "○", and
// "十" rather than "一十" for the numbers 10 to 19.
QString chineseNumeral(qint64 value) {
  if (value == 0) return QStringLiteral("○");
  const auto join = [](const QString& high, const QString& unit, qint64 low, qint64 lowFull,
                       const QString& lowText) {
    if (low == 0) return high + unit;
    // The lower part lacks leading digits when it is below a tenth of its full range: for 10500
    // the rest 500 is below 1000, which gives 一万○五百, while 12345 needs no "○".
    return high + unit + (low < lowFull / 10 ? QStringLiteral("○") : QString()) + lowText;
  };
  const auto belowYi = [&](qint64 v) {
    const qint64 high = v / 10000;
    const qint64 low = v % 10000;
    if (high == 0) return sectionNumeral(low);
    return join(sectionNumeral(high), QStringLiteral("万"), low, 10000, sectionNumeral(low));
  };
  // With the value below 10^16 this upper part stays below 10^8, the most belowYi can take; beyond
  // that sectionNumeral would silently lose the highest digits.
  const qint64 high = value / 100000000;
  const qint64 low = value % 100000000;
  QString text = high == 0
                     ? belowYi(low)
                     : join(belowYi(high), QStringLiteral("亿"), low, 100000000, belowYi(low));
  // Larger numbers keep the full form: 110 stays 一百一十 and 100000 stays 一十万.
  if (value < 20) text.replace(QStringLiteral("一十"), QStringLiteral("十"));
  return text;
}

}  // namespace

bool clsFilePath::isNullLine(const QString& ss) const {
  return foundation::isBlankRow(ss);
}

// Returns the remaining text and leaves the file itself unchanged. Every kept line ends in CR LF,
// the last one included. An unreadable file gives an empty text, just as a file of blank lines
// does.
QString clsFilePath::delAllSpaceLines(const QString& fname) const {
  const auto bytes = foundation::readWholeFile(fname);
  if (!bytes) return {};
  QString kept;
  for (const QString& line : foundation::ansiLines(*bytes)) {
    if (!isNullLine(line)) kept += line + QStringLiteral("\r\n");
  }
  return kept;
}

bool clsFilePath::appendToTxtFile(const QString& fname, const QString& ss) const {
  QFile file(fname);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  const QByteArray line = platform::text::encodeAnsi(ss) + "\r\n";
  // The write is buffered, so a full disk may show up only at the flush; both must succeed for the
  // line to count as written.
  return file.write(line) == line.size() && file.flush();
}

bool clsFilePath::add2TxtFile(const QString& fname, const QString& ss) const {
  return appendToTxtFile(fname, ss);
}

// A missing file is created empty as a side effect. An empty result therefore does not tell an
// empty file from one that could not be read.
QString clsFilePath::getFromTxtFile(const QString& fname) const {
  QFile file(fname);
  // Opening for appending creates a missing file and never truncates one.
  if (!file.exists() && !file.open(QIODevice::WriteOnly | QIODevice::Append)) return {};
  const auto bytes = foundation::readWholeFile(fname);
  return bytes ? platform::text::decodeAnsi(*bytes) : QString();
}

QString clsFilePath::lenKstr(int n, bool onlyNum) const {
  return sizeText(n, 1024.0, onlyNum, QStringLiteral("K"));
}

QString clsFilePath::lenKstrDbl(double n, bool onlyNum) const {
  return sizeText(n, 1024.0, onlyNum, QStringLiteral("K"));
}

QString clsFilePath::lenMstr(int n, bool onlyNum) const {
  return sizeText(n, 1024.0 * 1024.0, onlyNum, QStringLiteral("M"));
}

// The new extension is given without its dot, which is added here.
bool clsFilePath::changeFileExt(const QString& fname, const QString& newext) const {
  const QString title = getFileTitleName(fname);
  // A name whose title cannot be taken would become a bare ".ext".
  if (title.isEmpty()) return false;
  QString folder = getFilePathName(fname);
  // A name without a folder part stays in its folder.
  if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
  return renameFile(fname, folder + title + u'.' + newext);
}

// This is a substring test: a single numeral passes, but a longer text only if its characters
// stand side by side in the list in the same order. replaceChineseNUm passes one character at a
// time.
bool clsFilePath::isChineseNum(const QString& ss) const {
  return kChineseNumerals.contains(ss);
}

// Replaces one span, from the first numeral to the last with everything between them: "第十二章"
// becomes "第12章". A text without numerals comes back unchanged.
QString clsFilePath::replaceChineseNUm(const QString& ss) const {
  qsizetype first = -1;
  qsizetype last = -1;
  for (qsizetype i = 0; i < ss.size(); ++i) {
    if (!isChineseNum(ss[i])) continue;
    if (first < 0) first = i;
    last = i;
  }
  if (first < 0) return ss;
  const QString span = ss.mid(first, last - first + 1);
  return ss.left(first) + ChineseNumToNum2(span) + ss.mid(last + 1);
}

// Adds up each unit at its first occurrence, multiplied by the digit right before it. For 二百三十五
// that is 2*100 + 3*10, and the last character adds 5, giving "235".
QString clsFilePath::ChineseNumToNum2(const QString& ss) const {
  QString t = ss;
  // The lookups below know only the common forms, so this has to come first.
  for (const auto& [financial, common] : kFinancialForms) t.replace(financial, common);
  qint64 sum = 0;
  qsizetype last = 0;  // 1-based position of the rightmost unit counted
  for (const QChar unit : {u'亿', u'万', u'千', u'百', u'十'}) {
    const qsizetype index = t.indexOf(unit);
    if (index < 0) continue;
    const int before = index > 0 ? chineseDigitValue(t[index - 1]) : 0;
    // A unit without a digit before it counts once, which makes 十二 equal 12.
    sum += qint64(chineseUnitValue(unit)) * (before == 0 ? 1 : before);
    last = std::max(last, index + 1);
  }
  // The last character is added only if it stands after every counted unit; in 三百 it is the unit
  // itself.
  if (last < t.size()) sum += chineseDigitValue(t.right(1));
  return QString::number(sum);
}

// Builds an expression and does not evaluate it: "贰拾万元" becomes "(2*10)*10000*1". A text of
// nothing but 整 is returned as it came.
QString clsFilePath::ChineseNumToNum(const QString& ss) const {
  QString t = ss;
  t.remove(u'整');
  if (t.isEmpty()) return ss;
  t.replace(u'亿', QStringLiteral(")亿"));
  t.replace(u'万', QStringLiteral(")万"));
  // Brackets group what a 万 or 亿 multiplies: the whole text before the first
  // one met, and after a 亿 the part up to a later 万.
  const QString walked = t;
  bool wanMet = false;
  for (qsizetype i = 0; i < walked.size(); ++i) {
    if (walked[i] == u'万' && !wanMet) {
      wanMet = true;
      t.prepend(u'(');
    } else if (walked[i] == u'亿') {
      t.prepend(u'(');
      // The bracket already put before each 万 means that one can stand at i + 2 at the earliest.
      // "壹亿贰万元" becomes "(壹)亿(贰)万元" here.
      if (findWithin(walked, u'万', i + 2) >= 0) t.replace(u'亿', QStringLiteral("亿("));
      break;
    }
  }
  QString expression;
  for (const QChar c : t) expression += amountTerm(c);
  // Each unit's term ends in a plus sign. These steps drop it before a closing bracket and before
  // a following multiplication, and the final chop removes the last one, which relies on the text
  // ending in a unit.
  expression.replace(QStringLiteral("+)"), QStringLiteral(")"));
  expression.replace(QStringLiteral("+*"), QStringLiteral("*"));
  expression.chop(1);
  return expression;
}

// The integer part is read as a value and the fraction digit by digit, so "10.05" gives 十点○五. An
// empty integer part writes nothing before the point: ".5" gives 点五, but "0.5" gives ○点五.
QString clsFilePath::NumToChineseNum(const QString& number) const {
  const qsizetype dot = number.indexOf(u'.');
  const QString integerPart = dot < 0 ? number : number.left(dot);
  for (const QChar c : integerPart) {
    // A minus sign or a blank in the integer part also ends here, whereas the fraction copies
    // characters that are not digits.
    if (c < u'0' || c > u'9') throw platform::Error(QStringLiteral("Type mismatch: ") + number);
  }
  // Leading zeros are removed before the length test so that they do not count towards the 16
  // digits chineseNumeral can handle. A part of zeros alone becomes empty, which converts to 0 and
  // so to "○".
  const qsizetype firstNonZero = integerPart.indexOf(QRegularExpression(QStringLiteral("[^0]")));
  const QString significant = firstNonZero < 0 ? QString() : integerPart.mid(firstNonZero);
  if (significant.size() > 16) {
    platform::ui::prompter().msgBox(QStringLiteral("数目太大，无法换算！请输入一亿亿以下的数字！"),
                                    platform::ui::vbInformation, QStringLiteral("错误提示"));
    return {};
  }
  QString text = integerPart.isEmpty() ? QString() : chineseNumeral(significant.toLongLong());
  if (dot >= 0) {
    text += u'点';
    for (const QChar c : number.mid(dot + 1)) text += isAsciiDigit(c) ? digitNumeral(c) : c;
  }
  return text;
}

int clsFilePath::chineseUnitValue(const QString& ch) {
  static const std::pair<QChar, int> units[] = {
      {u'亿', 100000000}, {u'万', 10000}, {u'千', 1000}, {u'百', 100}, {u'十', 10}};
  for (const auto& [unit, value] : units) {
    if (ch == unit) return value;
  }
  return 0;
}

int clsFilePath::chineseDigitValue(const QString& ch) {
  static const QString digits = QStringLiteral("一二三四五六七八九");
  if (ch.size() != 1) return 0;
  // A character that is not found has index -1 and so yields 0, the same as "○"; callers read 0 as
  // "no digit".
  return static_cast<int>(digits.indexOf(ch[0]) + 1);
}

// On entry p is a 1-based position in the trimmed text, and on return the start of the word. In
// "ab, cd" position 6 gives "cd" and sets p to 5. On a separator the word right after it is taken,
// which is empty if another separator follows.
QString clsFilePath::getWordByPos(const QString& ss, int& p) const {
  const QString s = foundation::trimSpaces(ss);
  const auto isSeparator = [](QChar c) { return kWordSeparators.contains(c); };
  // The lower bound wins for an empty text, so p becomes 1 and the result is empty.
  p = std::clamp(p, 1, std::max<int>(1, static_cast<int>(s.size())));
  qsizetype start = std::min<qsizetype>(p, s.size());  // 1-based; 0 for an empty text
  while (start >= 1 && !isSeparator(s[start - 1])) --start;
  ++start;  // the word begins after the separator (or at 1)
  p = static_cast<int>(start);
  qsizetype end = start - 1;
  while (end < s.size() && !isSeparator(s[end])) ++end;
  return s.mid(start - 1, end - (start - 1));
}

// Collects bytes first and decodes them together, because one character may span several escapes:
// "%E4%B8%80" is the single character 一. A percent sign without two hex digits after it makes the
// whole result empty.
QString clsFilePath::convHtmString2unicode(const QString& hs) const {
  QByteArray bytes;
  for (qsizetype i = 0; i < hs.size(); ++i) {
    if (hs[i] != u'%') {
      bytes += QString(hs[i]).toUtf8();
      continue;
    }
    const int high = i + 1 < hs.size() ? hexDigitValue(hs[i + 1]) : -1;
    const int low = i + 2 < hs.size() ? hexDigitValue(hs[i + 2]) : -1;
    if (high < 0 || low < 0) return {};
    bytes += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return QString::fromUtf8(foundation::file_path_detail::upToFirstZero(bytes));
}

bool clsFilePath::isUTF8Str(const QString& ss) const {
  // Only the percent signs are counted, not what follows them; one Chinese character in escaped
  // UTF-8 usually brings three.
  return ss.count(u'%') >= 3;
}

// Both widths are in twips, and what drawWidth leaves of w is the room for the text.
QString clsFilePath::shortedFileName(const QFont& font, int drawWidth, const QString& src,
                                     int w) const {
  // Halves round to the even neighbour, as every computed pixel size does.
  const int pixels = static_cast<int>(
      platform::vb::roundHalfEven(double(w - drawWidth) / platform::ui::kTwipsPerPixel));
  return platform::shell::compactPath(src, QFontMetrics(font), pixels);
}

QString clsFilePath::hzsFirstCode(const QString&) const {
  return {};
}

// Gives the highest index, not the count. An empty array gives 0 just as one with a single element
// does, so callers must test for emptiness separately.
int clsFilePath::uboundL(const std::vector<int>& ff) const {
  return ff.empty() ? 0 : static_cast<int>(ff.size() - 1);
}

int clsFilePath::uboundB(const QByteArray& ff) const {
  return ff.isEmpty() ? 0 : static_cast<int>(ff.size() - 1);
}
