/*
 * Looks words and characters up in a read-only dictionary database and gives back explanation
 * text, or shows it as a tip on a text box. One static state holds the database and its four
 * recordsets: openDictionary fills it, closeDictionary empties it, and the lookups in between read
 * it without opening anything themselves. A request is routed by kind and length, ASCII text to
 * the English table, one character to the character table, longer text to the two word tables in
 * an order set by its length. Table reads run inside a guard that turns an exception into an empty
 * string.
 */
#include "viewers/mod_explain.h"

#include <QDir>
#include <algorithm>
#include <optional>

#include "foundation/cls_file_path.h"
#include "foundation/mod_public.h"
#include "foundation/spaces.h"
#include "platform/dao/database.h"
#include "platform/locations.h"
#include "platform/text/encoding.h"
#include "toolkit/modtooltip.h"
#include "toolkit/rich_text_box.h"

namespace Mod解释 {
namespace {

const QString kDictionaryName = QStringLiteral("wordDictionary.mdb");
const QString kIndexName = QStringLiteral("primaryKey");
const QString kNoExplain = QStringLiteral("No explain!");
// The dictionary's 30-byte limit on what is looked up.
constexpr int kMaxLookupWidth = 30;
// The full-width comma: double-byte characters up to its code are
// punctuation.
constexpr int kFullWidthCommaCode = -23636;

// The recordsets are opened one after another, so db can be open while some of them are closed;
// each lookup therefore tests its own table first.
struct Dictionary {
  platform::dao::Database db;
  platform::dao::Recordset ci;
  platform::dao::Recordset word;
  platform::dao::Recordset hz;
  platform::dao::Recordset english;
};

// The lookups share one recordset per table, and a seek moves the row the following field reads
// use, so a seek and its reads must stay together.
Dictionary& dictionary() {
  static Dictionary state;
  return state;
}

// The code of a character in the double-byte code page; none for a
// character that has no one- or two-byte code there.
std::optional<int> ansiCode(char32_t ch) {
  if (ch < 0x80) return static_cast<int>(ch);
  const QByteArray bytes = platform::text::encodeGb18030(QString::fromUcs4(&ch, 1));
  // Characters with a four-byte code end here, and isDelimiter then counts them as the end of a
  // word.
  if (bytes.size() != 2) return std::nullopt;
  // The lead byte goes high and the result is read as signed: the full-width comma is A3 AC,
  // 0xA3AC is 41900, and 41900 - 65536 gives -23636.
  const auto unit = static_cast<std::uint16_t>((static_cast<std::uint8_t>(bytes[0]) << 8) |
                                               static_cast<std::uint8_t>(bytes[1]));
  return static_cast<std::int16_t>(unit);
}

// The character (a whole surrogate pair) starting at `i`, and the number of
// UTF-16 units it takes.
std::pair<char32_t, int> charAt(const QString& text, qsizetype i) {
  const QChar c = text.at(i);
  // A surrogate without its partner counts as one unit, so a caller stepping by the returned size
  // still moves forward.
  if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
    return {QChar::surrogateToUcs4(c, text.at(i + 1)), 2};
  }
  return {c.unicode(), 1};
}

// The character ending just before `i`.
std::pair<char32_t, int> charBefore(const QString& text, qsizetype i) {
  if (i >= 2 && text.at(i - 1).isLowSurrogate() && text.at(i - 2).isHighSurrogate()) {
    return {QChar::surrogateToUcs4(text.at(i - 2), text.at(i - 1)), 2};
  }
  return {text.at(i - 1).unicode(), 1};
}

int characterCount(const QString& text) {
  int count = 0;
  for (qsizetype i = 0; i < text.size(); i += charAt(text, i).second) ++count;
  return count;
}

QString firstCharacter(const QString& text) {
  return text.isEmpty() ? QString() : text.left(charAt(text, 0).second);
}

// Only spaces, as the lookups trim their keys.
QString trimmed(const QString& text) {
  return foundation::trimSpaces(text);
}

// Seeks `key` on the table's index; true when a row was found.
bool seekKey(platform::dao::Recordset& table, const QString& key) {
  table.seek(QStringLiteral("="), QVariantList{key});
  return !table.noMatch();
}

// Runs a lookup; a failing seek or field read gives the empty result, which
// is all a caller of the dictionary hears of a failure: the tips are a help
// the user did not ask for, so a damaged dictionary must stay silent.
template <typename Lookup>
QString guarded(Lookup lookup) {
  try {
    return lookup();
  } catch (const std::exception&) {
    return {};
  }
}

// The explanation of `s` by its kind and length; `s` is taken as it is.
QString choose(const QString& s) {
  // A width of exactly 30 is still looked up; 31 gives the empty text, not the "No explain!"
  // answer.
  if (s.isEmpty() || platform::text::ansiWidth(s) > kMaxLookupWidth) return {};
  if (isAsciiText(s)) {
    const QString r = explainEnglish(s);
    return r.isEmpty() ? kNoExplain : r;
  }
  switch (characterCount(s)) {
    case 1:
      // A character without an entry stays empty here, without the placeholder the longer texts
      // get.
      return explainHz(s);
    // The first non-empty answer wins, so this order decides which table speaks when both hold the
    // entry: word first for four characters, ci first for other lengths.
    case 4: {
      QString r = explainWord(s);
      if (r.isEmpty()) r = explainCi(s);
      return r.isEmpty() ? kNoExplain : r;
    }
    default: {
      QString r = explainCi(s);
      if (r.isEmpty()) r = explainWord(s);
      return r.isEmpty() ? kNoExplain : r;
    }
  }
}

// A long explanation is cut so that the balloon stays readable.
QString balloonText(const QString& e) {
  // Both limits must be reached: 500 units on nine lines stay whole, while 200 units on ten lines
  // are cut to 150 plus the mark.
  if (e.size() >= 200 && countLines(e) >= 10) return e.left(150) + QStringLiteral(" ......");
  return e;
}

QString dictionaryFile() {
  const clsFilePath files;
  if (!ModPublic::explainPath.isEmpty()) {
    const QString inSetting = QDir(ModPublic::explainPath).filePath(kDictionaryName);
    if (files.fileExist(inSetting)) return inSetting;
  }
  // Joined without a separator, unlike the path above, so this relies on appPath ending in one.
  const QString beside = platform::locations::appPath() + kDictionaryName;
  if (files.fileExist(beside)) return beside;
  return platform::locations::findShippedFile(kDictionaryName);
}

platform::dao::Recordset openTable(platform::dao::Database& db, const QString& name) {
  platform::dao::Recordset table = db.openRecordset(name);
  table.setIndex(kIndexName);
  return table;
}

}  // namespace

void openDictionary() {
  Dictionary& d = dictionary();
  // Emptied before the file is looked for, so a reopening that finds no file leaves the dictionary
  // closed instead of keeping the earlier one.
  d = Dictionary{};
  const QString file = dictionaryFile();
  if (file.isEmpty()) return;
  // A damaged or foreign file opens as far as it goes; the rest stays absent
  // and the lookups give their empty results.
  try {
    d.db = platform::dao::Database::open(file, {.readOnly = true});
    // A member is assigned after its table has opened, so a failure on word keeps ci and leaves
    // word, hz and english closed.
    d.ci = openTable(d.db, QStringLiteral("ci"));
    d.word = openTable(d.db, QStringLiteral("word"));
    d.hz = openTable(d.db, QStringLiteral("hz"));
    d.english = openTable(d.db, QStringLiteral("english"));
  } catch (const std::exception&) {
    // Nothing is reported: without a table its lookups stay idle.
  }
}

void closeDictionary() {
  Dictionary& d = dictionary();
  // The recordsets go before the database they were opened from, and the tests let a partly opened
  // dictionary be closed too.
  for (platform::dao::Recordset* table : {&d.english, &d.word, &d.ci, &d.hz}) {
    if (table->isOpen()) table->close();
  }
  if (d.db.isOpen()) d.db.close();
  d = Dictionary{};
}

bool isDictOpen() {
  return dictionary().db.isOpen();
}
bool isEnglishOpen() {
  return dictionary().english.isOpen();
}
bool isHzOpen() {
  return dictionary().hz.isOpen();
}
bool isWordOpen() {
  return dictionary().word.isOpen();
}
bool isCiOpen() {
  return dictionary().ci.isOpen();
}

QString getExplain(const QString& text) {
  // The database alone is tested: with it open but the English table absent, an English word still
  // gets "No explain!".
  if (!isDictOpen()) return {};
  return choose(trimmed(text));
}

void showExplainTip(toolkit::RichTextBox& rt, QWidget*, QWidget*, int, int, float, float) {
  if (!isDictOpen()) return;
  QString s = rt.SelText();
  if (s.isEmpty()) s = getWordAtCaret(rt);
  const QString e = choose(s);
  // Mode 1 sets the tooltip even when the explanation is empty, which clears the text of the word
  // before; the balloon is left out in that case.
  if (ModPublic::explainMode == 1) {
    rt.setToolTip(e);
  } else if (!e.isEmpty()) {
    Modtooltip::addToolTip(rt, balloonText(e), 0xEEFFFF, 0, 600, 500, 7000, false);
  }
}

QString getWordAtCaret(const toolkit::RichTextBox& rt) {
  if (!isDictOpen()) return {};
  const QString text = rt.toPlainText();
  const qsizetype caret = rt.SelStart();
  if (caret >= text.size()) return {};
  const auto [c, units] = charAt(text, caret);
  if (c >= 0x80) return text.mid(caret, units);
  if (isDelimiter(c)) return {};
  // From a letter the word grows both ways: in "the cats ran" with the caret at 5, start goes back
  // to 4, end runs on to 8, and "cats" is cut out.
  qsizetype start = caret;
  while (start > 0) {
    const auto [before, size] = charBefore(text, start);
    if (isDelimiter(before)) break;
    start -= size;
  }
  qsizetype end = caret;
  while (end < text.size()) {
    const auto [at, size] = charAt(text, end);
    if (isDelimiter(at)) break;
    end += size;
  }
  return text.mid(start, end - start);
}

bool isDelimiter(char32_t ch) {
  const std::optional<int> code = ansiCode(ch);
  if (!code) return true;
  const int k = *code;
  // Digits and the underscore end a word, since '7' is 55, below 'A', and '_' is 95, between the
  // two letter ranges; 中 is 0xD6D0, or -10544, above the comma's code, and does not.
  return (k >= 1 && k < 'A') || (k > 'Z' && k < 'a') || (k > 'z' && k < 256) ||
         k <= kFullWidthCommaCode;
}

std::int16_t countLines(const QString& text) {
  if (text.isEmpty()) return 0;
  const qsizetype lines = text.count(QLatin1Char('\n')) + 1;
  // The limit is applied before the narrowing, which would otherwise wrap a huge count to a
  // negative one.
  return static_cast<std::int16_t>(std::min<qsizetype>(lines, INT16_MAX));
}

bool isAsciiText(const QString& text) {
  const QString t = trimmed(text);
  // An empty text, or one of spaces alone, passes as ASCII, because all_of over nothing is true.
  return std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u' ' && c <= u'~'; });
}

QString explainEnglish(const QString& word) {
  if (!isEnglishOpen()) return {};
  const QString r = seekEnglish(word);
  if (!r.isEmpty()) return r;
  // The endings are tested in lower case but cut from the word as written. One ending gets one
  // retry: "cats" seeks "cat", and "baked" seeks "bak", with no "e" put back.
  const QString lower = word.toLower();
  if (lower.endsWith(QLatin1String("ed"))) return seekEnglish(word.chopped(2));
  if (lower.endsWith(QLatin1Char('s'))) return seekEnglish(word.chopped(1));
  if (lower.endsWith(QLatin1String("ing"))) return seekEnglish(word.chopped(3));
  return {};
}

QString seekEnglish(const QString& word) {
  return guarded([&word]() -> QString {
    platform::dao::Recordset& table = dictionary().english;
    if (!table.isOpen() || !seekKey(table, word)) return {};
    const QVariant content = table.field(QStringLiteral("内容"));
    // Line feeds go as well, so an English explanation counts as one line and balloonText leaves
    // it whole.
    return platform::dao::isNull(content) ? QString() : stripControlChars(content.toString());
  });
}

QString explainWord(const QString& text) {
  return guarded([&text]() -> QString {
    platform::dao::Recordset& table = dictionary().word;
    if (text.isEmpty() || !table.isOpen()) return {};
    const QString key = trimmed(text);
    if (key.isEmpty() || !seekKey(table, key)) return {};
    const clsFilePath files;
    // A row whose fields can be read gives at least the two parentheses, so choose takes it as an
    // answer and does not try the other table.
    return QLatin1Char('(') + trimValue(files.convTx(table.field(QStringLiteral("拼音")))) +
           QLatin1Char(')') + trimValue(files.convTx(table.field(QStringLiteral("解释"))));
  });
}

QString explainCi(const QString& text) {
  return guarded([&text]() -> QString {
    platform::dao::Recordset& table = dictionary().ci;
    if (text.isEmpty() || !table.isOpen()) return {};
    const QString key = trimmed(text);
    if (key.isEmpty() || !seekKey(table, key)) return {};
    const QVariant spell = table.field(QStringLiteral("spell"));
    const QVariant content = table.field(QStringLiteral("content"));
    if (platform::dao::isNull(spell) || platform::dao::isNull(content)) return {};
    return trimValue(spell.toString()) + QStringLiteral("，") + trimValue(content.toString());
  });
}

QString explainHz(const QString& text) {
  return guarded([&text]() -> QString {
    platform::dao::Recordset& table = dictionary().hz;
    if (text.isEmpty() || !table.isOpen()) return {};
    const QString key = firstCharacter(trimmed(text));
    if (key.isEmpty() || !seekKey(table, key)) return {};
    const QVariant spell = table.field(QStringLiteral("spell"));
    if (platform::dao::isNull(spell)) return {};
    QString result = trimValue(spell.toString());
    // Mode 1 feeds the plain tooltip, which gets the spelling without the other fields.
    if (ModPublic::explainMode == 1) return result;
    // A NULL field is left out together with its colon, so the parts after it move up and cannot
    // be told by their position.
    for (const char* name : {"part", "strokes", "oldname", "content"}) {
      const QVariant value = table.field(QLatin1String(name));
      if (!platform::dao::isNull(value)) result += QLatin1Char(':') + trimValue(value.toString());
    }
    return result;
  });
}

QString trimValue(const QString& text) {
  const auto leading = [](QChar c) { return c.unicode() <= 32; };
  // Narrower than the leading set: a tab or line feed at the end of the text is kept.
  const auto trailing = [](QChar c) { return c == u' ' || c == QChar(1) || c == QChar(0); };
  qsizetype start = 0;
  while (start < text.size() && leading(text.at(start))) ++start;
  // For a tab, "ab", a space and a NUL, start is 1 and end falls from 5 to 3, leaving "ab".
  qsizetype end = text.size();
  while (end > start + 1 && trailing(text.at(end - 1))) --end;
  return text.mid(start, end - start).remove(QChar(0));
}

QString stripControlChars(const QString& text) {
  QString result;
  result.reserve(text.size());
  for (const QChar c : text) {
    if (c.unicode() >= 32) result += c;
  }
  return result;
}

}  // namespace Mod解释
