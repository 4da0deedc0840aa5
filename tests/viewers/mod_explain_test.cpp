/*
 * Exercises the dictionary lookup from finding the file to showing the tip. A test builds a
 * dictionary in its own folder, openDictionary() opens its tables, getExplain() turns a text into
 * an explanation, and showExplainTip() puts that on a text box as plain tooltip text or in a
 * balloon. The open dictionary, mode and path are global, so the fixture sets them up and undoes
 * them for each test. Further tests cover the text helpers, which need no dictionary.
 */
#include "viewers/mod_explain.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QWidget>

#include "foundation/mod_public.h"
#include "platform/dao/database.h"
#include "platform/locations.h"
#include "platform/widgets/window_id.h"
#include "tests/support/temp_dir.h"
#include "tests/viewers/dictionary_fixture.h"
#include "toolkit/modtooltip.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tool_tip_window.h"

namespace {

const QString kDictionary = QStringLiteral("wordDictionary.mdb");
using viewertest::buildDictionary;

// The balloon tooltip window that becomes the current one.
toolkit::ToolTipWindow* balloonWindow(QWidget& owner) {
  return dynamic_cast<toolkit::ToolTipWindow*>(
      platform::ui::widgetOfWindowId(Modtooltip::createToolTip(&owner, true)));
}

class ExplainTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    m_savedMode = ModPublic::explainMode;
    m_savedPath = ModPublic::explainPath;
    // Mode 2 gives full explanations and balloons; tests that want the short form set mode 1
    // themselves.
    ModPublic::explainMode = 2;
    ModPublic::explainPath = dir() + QStringLiteral("data");
    QDir(dir()).mkpath(QStringLiteral("data"));
    QDir(dir()).mkpath(QStringLiteral("app"));
    platform::locations::setAppPath(dir() + QStringLiteral("app/"));
  }
  void TearDown() override {
    // The dictionary is global and would otherwise stay open on a file of this test's folder into
    // the next test.
    Mod解释::closeDictionary();
    platform::locations::setAppPath({});
    ModPublic::explainMode = m_savedMode;
    ModPublic::explainPath = m_savedPath;
  }

  QString dictionaryPath() const { return path(QStringLiteral("data/") + kDictionary); }

  void openBuilt() {
    buildDictionary(dictionaryPath());
    Mod解释::openDictionary();
    ASSERT_TRUE(Mod解释::isDictOpen());
  }

 private:
  std::int16_t m_savedMode = 0;
  QString m_savedPath;
};

TEST_F(ExplainTest, ChoosesTableByKindAndLength) {
  openBuilt();
  const QString walk = "to goon foot";  // line ends are control characters
  // Two kinds of failure are kept apart. A text that was looked up without success gives "No
  // explain!", while blank or overlong text and a single character without a usable entry give an
  // empty string. The limit counts a Chinese character as two bytes, so 15 of them pass and 16 do
  // not. An English word is sought as it stands, then once more without one ending: "walkings"
  // becomes "walking", which is no entry, and the search ends there.
  const struct {
    QString text;
    QString expected;
  } cases[] = {
      {"walk", walk},
      {"  walk  ", walk},
      {"WALKED", walk},  // ending compared without case, key sought without case
      {"walks", walk},
      {"walking", walk},
      {"singed", "to make music"},
      {"walkings", "No explain!"},  // "s" tried, not also "ing"
      {"walkeds", "No explain!"},   // only one ending is removed
      {"blank", "No explain!"},     // a Null explanation is none
      {"zzz", "No explain!"},
      {"", ""},
      {"   ", ""},
      {QString(31, 'a'), ""},  // over the 30-byte limit
      {"一心一意", "(yi xin)专心"},
      {"中文", "zhongwen，Chinese"},
      {"汉字", "()characters"},  // only in "word", pinyin Null
      {"文字", "No explain!"},   // "ci" content Null, not in "word"
      {"字", "zi:子:6:letter"},
      {"无", ""},                                         // Null spell
      {"龘", ""},                                         // a single character without entry
      {"一心一意一心一意一心一意一心一", "No explain!"},  // 15 characters, 30 bytes
      {"一心一意一心一意一心一意一心一意", ""},           // 16 characters, 32 bytes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Mod解释::getExplain(c.text), c.expected) << c.text.toStdString();
  }
  // In mode 1 a single character gives its spelling alone, without the other fields seen above.
  ModPublic::explainMode = 1;
  EXPECT_EQ(Mod解释::getExplain("字"), "zi");
}

// No file, and a file of random bytes under the dictionary's name: no
// lookup gives anything, no tip is shown, and the file stays as it was.
TEST_F(ExplainTest, WithoutAUsableDictionaryNothingIsExplained) {
  QByteArray noise(64 * 1024, '\0');
  // The fixed seed gives the same noise in every run.
  QRandomGenerator gen(33);
  for (char& b : noise) b = static_cast<char>(gen.bounded(256));
  // The pass without a file has to come first, as the second one leaves a file in place.
  for (const bool damaged : {false, true}) {
    if (damaged) {
      writeFile(QStringLiteral("data/") + kDictionary, noise);
      QFile::setPermissions(dictionaryPath(), QFile::ReadOwner);
    }
    Mod解释::openDictionary();
    EXPECT_FALSE(Mod解释::isDictOpen());
    EXPECT_EQ(Mod解释::getExplain("walk"), "");
    EXPECT_EQ(Mod解释::getExplain("中文"), "");

    QWidget owner;
    toolkit::ToolTipWindow* tips = balloonWindow(owner);
    ASSERT_NE(tips, nullptr);
    toolkit::RichTextBox rt(&owner);
    rt.setText("walk");
    // The previous pass ended in mode 1, so the balloon case sets its mode again.
    ModPublic::explainMode = 2;
    Mod解释::showExplainTip(rt, nullptr, nullptr, 1, 0, 0, 0);
    EXPECT_EQ(tips->toolCount(), 0);
    ModPublic::explainMode = 1;
    rt.setToolTip("kept");
    Mod解释::showExplainTip(rt, nullptr, nullptr, 1, 0, 0, 0);
    // Without a dictionary the call returns before touching the tooltip; with one open, a caret on
    // a space clears the old text.
    EXPECT_EQ(rt.toolTip(), "kept");
    Mod解释::closeDictionary();
  }
  EXPECT_EQ(readFile(dictionaryPath()), noise);
  // The listing also shows that opening left no extra file beside the dictionary.
  EXPECT_EQ(QDir(dir() + "data").entryList(QDir::Files), QStringList{kDictionary});
}

TEST_F(ExplainTest, AForeignDictionaryOpensAsFarAsItGoesAndIsNotWritten) {
  // Without "hz" the opening stops there: "english" after it stays absent.
  buildDictionary(dictionaryPath(), {"ci", "word", "english"});
  const QByteArray before = readFile(dictionaryPath());
  Mod解释::openDictionary();
  EXPECT_TRUE(Mod解释::isCiOpen());
  EXPECT_TRUE(Mod解释::isWordOpen());
  EXPECT_FALSE(Mod解释::isHzOpen());
  EXPECT_FALSE(Mod解释::isEnglishOpen());
  // The missing "english" table counts as a word not found, whereas the missing "hz" table gives
  // an empty string for a single character.
  EXPECT_EQ(Mod解释::getExplain("walk"), "No explain!");
  EXPECT_EQ(Mod解释::getExplain("字"), "");
  EXPECT_EQ(Mod解释::getExplain("中文"), "zhongwen，Chinese");
  // Closed before the bytes are compared, so that anything written on closing would count too.
  Mod解释::closeDictionary();
  EXPECT_EQ(readFile(dictionaryPath()), before);
}

TEST_F(ExplainTest, DictionaryIsFoundBesideTheProgramAndOpensReadOnly) {
  ModPublic::explainPath.clear();
  const QString file = path(QStringLiteral("app/") + kDictionary);
  buildDictionary(file);
  // An open that asked for write access would fail on this file.
  QFile::setPermissions(file, QFile::ReadOwner);
  Mod解释::openDictionary();
  EXPECT_TRUE(Mod解释::isEnglishOpen());
  EXPECT_EQ(Mod解释::getExplain("sing"), "to make music");
  // A setting naming a folder without the file falls back as well.
  ModPublic::explainPath = dir() + QStringLiteral("data");
  // Opened again without closing first; the second call replaces the open dictionary by one found
  // from the new setting.
  Mod解释::openDictionary();
  EXPECT_EQ(Mod解释::getExplain("sing"), "to make music");
  Mod解释::closeDictionary();
  EXPECT_FALSE(Mod解释::isDictOpen());
  EXPECT_EQ(Mod解释::getExplain("sing"), "");
}

TEST_F(ExplainTest, TipIsTooltipTextInSimpleModeAndACutBalloonOtherwise) {
  openBuilt();
  QWidget owner;
  toolkit::ToolTipWindow* tips = balloonWindow(owner);
  ASSERT_NE(tips, nullptr);
  toolkit::RichTextBox rt(&owner);

  ModPublic::explainMode = 1;
  rt.setText("a 字 b");
  // Position 2 is the Chinese character: "a" is 0 and the space is 1. With nothing selected, the
  // word at the caret is explained.
  rt.setSelStart(2);
  Mod解释::showExplainTip(rt, nullptr, nullptr, 1, 0, 0, 0);
  EXPECT_EQ(rt.toolTip(), "zi");
  EXPECT_EQ(tips->toolCount(), 0);
  rt.setSelStart(1);  // a space: nothing, and the old text goes
  Mod解释::showExplainTip(rt, nullptr, nullptr, 1, 0, 0, 0);
  EXPECT_EQ(rt.toolTip(), "");

  ModPublic::explainMode = 2;
  rt.setText("walk on");
  rt.setSelStart(0);
  // A selection is explained as it stands, here the four letters of "walk".
  rt.setSelLength(4);
  Mod解释::showExplainTip(rt, nullptr, nullptr, 1, 0, 0, 0);
  EXPECT_EQ(tips->toolText(rt), "to goon foot");

  // A long explanation over many lines is cut; a long one on few lines is not.
  const QString longLines = "zhongwen，" + QString("0123456789abcdefghi\r\n").repeated(12);
  // The first text has 9 characters of spelling and comma plus 12 lines of 21, 261 in all, and is
  // cut to 150 and the dots. This one has 409 characters but a single line and stays whole, so
  // length alone does not cause the cut.
  const QString longFlat = "zhongwen，" + QString(400, 'x');
  rt.setText("中文");
  rt.setSelStart(0);
  rt.setSelLength(2);
  for (const auto& [content, shown] :
       {std::pair{longLines, longLines.left(150) + " ......"}, std::pair{longFlat, longFlat}}) {
    // The entry is edited through a second connection, so the dictionary is closed around the
    // change and opened again to read the new content.
    Mod解释::closeDictionary();
    {
      auto db = platform::dao::Database::open(dictionaryPath());
      platform::dao::Recordset rs = db.openRecordset("ci");
      rs.setIndex("primaryKey");
      rs.seek("=", QString("中文"));
      rs.edit();
      // The lookup puts the spelling and the comma in front itself, so these 9 characters are left
      // out of the stored content.
      rs.setField("content", content.mid(9));
      rs.update();
      db.close();
    }
    Mod解释::openDictionary();
    Mod解释::showExplainTip(rt, nullptr, nullptr, 1, 0, 0, 0);
    EXPECT_EQ(tips->toolText(rt), shown);
  }
}

TEST_F(ExplainTest, WordAtCaret) {
  openBuilt();
  toolkit::RichTextBox rt;
  // A character outside the basic plane takes two UTF-16 units. The caret before it must give both
  // units, not half a character.
  const QString pair = QString::fromUcs4(U"\U00020000", 1);
  const struct {
    QString text;
    int caret;
    QString word;
  } cases[] = {
      {"hello world", 0, "hello"},
      {"hello world", 3, "hello"},
      {"hello world", 5, ""},  // after the last letter, before the space
      {"hello world", 6, "world"},
      {"hello world", 11, ""},  // at the end
      {"a,b", 1, ""},
      {"ab中文cd", 2, "中"},
      {"ab中cd", 1, "ab中cd"},  // Chinese characters do not end a word
      {"x" + pair + "y", 1, pair},
  };
  for (const auto& c : cases) {
    rt.setText(c.text);
    rt.setSelStart(c.caret);
    EXPECT_EQ(Mod解释::getWordAtCaret(rt), c.word) << c.text.toStdString() << " " << c.caret;
  }
  // A closed dictionary gives no word at all, even on plain letters.
  Mod解释::closeDictionary();
  rt.setText("hello");
  EXPECT_EQ(Mod解释::getWordAtCaret(rt), "");
}

// ASCII letters and NUL are no delimiters, other ASCII characters are. Beyond ASCII the border is
// the full-width comma's two-byte code: characters up to and including it delimit, later ones such
// as the first GB2312 character do not. Characters without a two-byte code delimit as well.
TEST(ExplainText, Delimiters) {
  const struct {
    char32_t ch;
    bool delimiter;
  } cases[] = {
      {U'a', false},         {U'Z', false},   {U'\0', false}, {U'0', true},
      {U' ', true},          {U',', true},    {U'[', true},   {U'{', true},
      {U'~', true},          {U'\x7f', true}, {U'，', true},   // the full-width comma itself
      {U'、', true},         {U'中', false},  {U'啊', false},  // first GB2312 character
      {U'丂', true},                                           // GBK only, below the comma
      {U'\U00020000', true},                                   // beyond GB18030's two-byte codes
      {U'\u0e01', true},                                       // Thai: a four-byte GB18030 code
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Mod解释::isDelimiter(c.ch), c.delimiter) << static_cast<int>(c.ch);
  }
}

TEST(ExplainText, CleaningCountingAndAsciiTests) {
  // The length is given because the text contains a NUL, which would end a plain C string early.
  // Leading controls and blanks go, inner blanks stay.
  EXPECT_EQ(Mod解释::trimValue(QString::fromLatin1(" \x01\t\r\nab c \x01\0 ", 13)), "ab c");
  // The inner NUL is dropped, but the line end that closes the text is kept.
  EXPECT_EQ(Mod解释::trimValue(QString::fromLatin1("a\0b\r\n", 5)), "ab\r\n");
  EXPECT_EQ(Mod解释::trimValue("   "), "");
  // Characters below the space are removed, line ends included; 0x7f is above them and stays.
  EXPECT_EQ(Mod解释::stripControlChars("a\tb\x1f\r\nc\x7f"), "abc\x7f");
  EXPECT_EQ(Mod解释::countLines(""), 0);
  EXPECT_EQ(Mod解释::countLines("one"), 1);
  EXPECT_EQ(Mod解释::countLines("a\r\nb\nc"), 3);
  // The count stops at 32767, the largest 16-bit value, instead of wrapping to a negative number.
  EXPECT_EQ(Mod解释::countLines(QString(40000, '\n')), INT16_MAX);
  EXPECT_TRUE(Mod解释::isAsciiText(""));
  EXPECT_TRUE(Mod解释::isAsciiText("  walk on~ "));
  // Printable characters alone count as ASCII text here, so a tab already fails.
  EXPECT_FALSE(Mod解释::isAsciiText("a\tb"));
  EXPECT_FALSE(Mod解释::isAsciiText("café"));
}

}  // namespace
