/*
 * Checks cInifile against real settings files in a temporary folder: reading, writing, listing and
 * deleting keys, turning text into numbers, and storing window positions. The object works on a
 * current path, section and key, which the helpers at and put set before each access and leave set
 * afterwards. Results are verified by reading through the same or a second object, or by comparing
 * the file's bytes. Window tests use a fake form that records how it was placed, with positions
 * stored in twips, 15 to the pixel.
 */
#include <gtest/gtest.h>

#include <optional>

#include "foundation/c_inifile.h"
#include "platform/profile/profile.h"
#include "tests/support/temp_dir.h"

namespace {

class Inifile : public testsupport::TempDirTest {
 protected:
  // The base class must be set up first, because file() builds its path in the temporary folder.
  void SetUp() override {
    TempDirTest::SetUp();
    ini.setPath(file());
  }
  QString file() const { return path(QStringLiteral("VORNManager.INI")); }
  QString at(const QString& section, const QString& key) {
    ini.setSection(section);
    ini.setKey(key);
    return ini.Value();
  }
  void put(const QString& section, const QString& key, const QString& value) {
    ini.setSection(section);
    ini.setKey(key);
    ini.setValue(value);
  }

  cInifile ini;
};

TEST_F(Inifile, MissingKeysReadAsTheDefaultAndEmptyValuesAsEmpty) {
  // Nothing has been written yet, so this also covers reading when the file itself does not exist.
  EXPECT_EQ(at("S", "missing"), "");
  ini.setDefault("dflt");
  EXPECT_EQ(at("S", "missing"), "dflt");
  writeFile("VORNManager.INI", "[S]\r\nempty=\r\n");
  EXPECT_EQ(at("S", "empty"), "");
  EXPECT_EQ(at("S", "missing"), "dflt");
}

TEST_F(Inifile, ValuesAreKeptWholeAndWithoutNuls) {
  // 304 characters, long enough to be cut by a reader with a 255-character buffer.
  const QString longValue = QStringLiteral("/数据/") + QString(300, QLatin1Char('x'));
  put("S", "long", longValue);
  EXPECT_EQ(at("S", "long"), longValue);

  // NULs are dropped wherever they stand, in the middle as well as at the end, and the text after
  // the first one is kept.
  put("S", "nul", QStringLiteral("a") + QChar(0) + QStringLiteral("b") + QChar(0));
  EXPECT_EQ(at("S", "nul"), "ab");
}

TEST_F(Inifile, SuccessReportsTheLastWriteAndNotALaterRead) {
  put("S", "k", "v");
  EXPECT_TRUE(ini.Success());
  EXPECT_NE(ini.LastReturnCode(), 0);

  // The parent folder does not exist, so the write fails. From here on Success stays false through
  // reads, even through the one that finds "v" in the good file, until the next write succeeds.
  ini.setPath(path("no such folder/x.ini"));
  put("S", "k", "v");
  EXPECT_FALSE(ini.Success());
  EXPECT_EQ(at("S", "k"), "");
  EXPECT_FALSE(ini.Success());

  ini.setPath(file());
  EXPECT_EQ(at("S", "k"), "v");
  EXPECT_FALSE(ini.Success());
  put("S", "k", "w");
  EXPECT_TRUE(ini.Success());
}

TEST_F(Inifile, TwoObjectsOnOneFileSeeEachOthersWritesAndHandEditsAtOnce) {
  cInifile other;
  other.setPath(file());
  // Section and key are set once on this object, yet its two reads see first the other object's
  // write and then the hand edit, so values cannot be held back in memory. The edited line also
  // shows that outer spaces and the quotation marks are removed.
  other.setSection("书库 浏览");
  other.setKey("最后");
  put("书库 浏览", "最后", "第一本");
  EXPECT_EQ(other.Value(), "第一本");

  writeFile("VORNManager.INI", "[书库 浏览]\r\n  最后 = \"第二本\"  \r\n");
  EXPECT_EQ(other.Value(), "第二本");
  EXPECT_EQ(at("书库 浏览", "最后"), "第二本");
}

TEST_F(Inifile, ListingsAndEnumerationsGiveNamesInFileOrder) {
  writeFile("VORNManager.INI", "[One]\r\nb=1\r\na=2\r\n[Two]\r\n[three]\r\nc=3\r\n");
  ini.setSection("ONE");
  // Each name is followed by a NUL, written here as %1, and section names match without regard to
  // case.
  EXPECT_EQ(ini.INISection(), QStringLiteral("b%1a%1").arg(QChar(0)));
  EXPECT_EQ(ini.Sections(), QStringLiteral("One%1Two%1three%1").arg(QChar(0)));

  std::vector<QString> names;
  int count = -1;
  ini.EnumerateCurrentSection(names, count);
  EXPECT_EQ(count, 2);
  // Names start at index 1 behind an empty entry, so the vector has count + 1 elements: two keys
  // give three.
  EXPECT_EQ(names, (std::vector<QString>{"", "b", "a"}));
  ini.EnumerateAllSections(names, count);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(names, (std::vector<QString>{"", "One", "Two", "three"}));

  // A section without keys and one that does not exist look alike. The vector is then wholly
  // empty, without the filler at index 0.
  for (const char* section : {"Two", "missing"}) {
    ini.setSection(section);
    EXPECT_EQ(ini.INISection(), "");
    ini.EnumerateCurrentSection(names, count);
    EXPECT_EQ(count, 0) << section;
    EXPECT_TRUE(names.empty()) << section;
  }
}

// An empty section name is no section of its own.
TEST_F(Inifile, EmptySectionNamesAreSkipped) {
  writeFile("VORNManager.INI", "[]\r\nx=1\r\n[One]\r\na=2\r\n");
  // The count covers neither the nameless section nor its key x.
  std::vector<QString> names;
  int count = -1;
  ini.EnumerateAllSections(names, count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(names, (std::vector<QString>{"", "One"}));
}

TEST_F(Inifile, DeletionsRemoveAKeyOrASection) {
  writeFile("VORNManager.INI", "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n[C]\r\nw=4\r\n");
  ini.setSection("a");
  ini.setKey("X");
  ini.DeleteKey();
  EXPECT_TRUE(ini.Success());
  ini.setSection("b");
  ini.DeleteSection();
  ini.setSection("c");
  // Setting the whole section removes it and discards the argument: [C] is gone from the file and
  // "ignored" appears nowhere.
  ini.setINISection("ignored");
  EXPECT_EQ(readFile(file()), "[A]\r\ny=2\r\n");
}

TEST(InifileNumbers, ConversionsTakeWholeNumbersOrFallBackToTheDefault) {
  // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. 2147483648 is
  // one too large for 32 bits and takes the default, though it converts as a float; 1e39 is too
  // large for both. Text after a number, as in "5abc", rejects the whole value. The lowest value
  // is written as a subtraction because 2147483648 does not fit an int before the minus applies.
  struct Case {
    const char* text;
    std::int32_t asLong;
    float asSingle;
  } cases[] = {
      {"12", 12, 12.0f},
      {" -7 ", -7, -7.0f},
      {"2.5", 2, 2.5f},
      {"3.5", 4, 3.5f},
      {"-2.5", -2, -2.5f},
      {"1e3", 1000, 1000.0f},
      {"-2147483648", -2147483647 - 1, -2147483648.0f},
      {"2147483648", 99, 2147483648.0f},
      {"", 99, 9.5f},
      {"FAIL", 99, 9.5f},
      {"5abc", 99, 9.5f},
      {"1e39", 99, 9.5f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cInifile::CLngDefault(c.text, 99), c.asLong) << c.text;
    EXPECT_FLOAT_EQ(cInifile::CSngDefault(c.text, 9.5f), c.asSingle) << c.text;
  }
}

// A window that records what LoadFormPosition does to it.
class FakeForm : public FormPlacement {
 public:
  State current = State::Normal;
  QRect rect;
  // Stays empty when the window is never moved, which differs from being placed where it already
  // was.
  std::optional<QRect> placed;
  bool maximised = false;

  State state() const override { return current; }
  QRect outerGeometry() const override { return rect; }
  // Updates rect too, so a later outerGeometry gives the new place.
  void setOuterGeometry(const QRect& outer) override { placed = rect = outer; }
  void maximise() override { maximised = true; }
};

TEST_F(Inifile, LoadedPositionsStayInsideTheScreenAndAboveTheMinimums) {
  const QRect screen(0, 0, 1024, 768);
  // Stored values are divided by 15: Left=1500 becomes 100 pixels, and the minimum of 3000 becomes
  // 200. Windows keep 4 pixels from the screen edges, so a width of 2000 shrinks to 1024 - 8 =
  // 1016, and a top of 700 with height 300 moves to 768 - 300 - 4 = 464. A screen that starts at
  // 64, 32 gives 68, 36. Missing or unreadable numbers fall back to the window's own geometry. A
  // screen smaller than the minimums leaves the window unplaced, yet it is still maximised.
  struct Case {
    const char* name;
    const char* keys;  // lines of the section, "" for none
    QRect own;         // pixels
    QRect screen;
    std::optional<QRect> expected;
    bool maximised;
  } cases[] = {
      {"no keys, inside", "", {100, 100, 400, 300}, screen, QRect(100, 100, 400, 300), false},
      {"no keys, partly outside", "", {-50, 700, 400, 300}, screen, QRect(4, 464, 400, 300), false},
      {"no keys, too small", "", {100, 100, 100, 100}, screen, QRect(100, 100, 200, 200), false},
      {"stored in twips",
       "Left=1500\r\nTop=3000\r\nWidth=9000\r\nHeight=6000\r\n",
       {0, 0, 10, 10},
       screen,
       QRect(100, 200, 600, 400),
       false},
      {"narrow and off the left",
       "Left=-500\r\nTop=1500\r\nWidth=100\r\nHeight=4500\r\n",
       {0, 0, 10, 10},
       screen,
       QRect(4, 100, 200, 300),
       false},
      {"wider than the screen",
       "Left=0\r\nTop=1500\r\nWidth=30000\r\nHeight=4500\r\n",
       {0, 0, 10, 10},
       screen,
       QRect(4, 100, 1016, 300),
       false},
      {"screen below the minimums",
       "Maximised=1\r\n",
       {10, 10, 300, 300},
       QRect(0, 0, 150, 150),
       std::nullopt,
       true},
      {"panel at the left",
       "Left=0\r\nTop=0\r\nWidth=4500\r\nHeight=4500\r\n",
       {0, 0, 10, 10},
       QRect(64, 32, 960, 736),
       QRect(68, 36, 300, 300),
       false},
      {"maximised -1",
       "Maximised=-1\r\n",
       {100, 100, 400, 300},
       screen,
       QRect(100, 100, 400, 300),
       true},
      {"maximised FAIL",
       "Maximised=FAIL\r\n",
       {100, 100, 400, 300},
       screen,
       QRect(100, 100, 400, 300),
       false},
      {"maximised abc",
       "Maximised=abc\r\n",
       {100, 100, 400, 300},
       screen,
       QRect(100, 100, 400, 300),
       false},
      {"maximised empty",
       "Maximised=\r\n",
       {100, 100, 400, 300},
       screen,
       QRect(100, 100, 400, 300),
       false},
      {"letters for numbers",
       "Left=abc\r\nWidth=\r\n",
       {100, 100, 400, 300},
       screen,
       QRect(100, 100, 400, 300),
       false},
  };
  for (const Case& c : cases) {
    writeFile("VORNManager.INI", QByteArray("[PicBrowserPos]\r\n") + c.keys);
    FakeForm form;
    form.rect = c.own;
    ini.setSection("PicBrowserPos");
    // Loading has to read several keys, so the caller's key and default are set beforehand to show
    // that they are put back.
    ini.setKey("before");
    ini.setDefault("kept");
    ini.LoadFormPosition(form, 3000, 3000, c.screen);
    EXPECT_EQ(form.placed, c.expected) << c.name;
    EXPECT_EQ(form.maximised, c.maximised) << c.name;
    EXPECT_EQ(ini.key(), "before") << c.name;
    EXPECT_EQ(ini.Default(), "kept") << c.name;
  }
}

TEST_F(Inifile, SavedPositionsDependOnTheWindowState) {
  FakeForm form;
  form.rect = QRect(10, 20, 300, 200);
  ini.setSection("ThumbWinPos");
  ini.setKey("before");

  // A minimised window stores nothing; even the file is not created.
  form.current = FormPlacement::State::Minimised;
  ini.SaveFormPosition(form);
  EXPECT_FALSE(QFile::exists(file()));

  form.current = FormPlacement::State::Normal;
  ini.SaveFormPosition(form);
  // 10, 20, 300 and 200 pixels times 15 give 150, 300, 4500 and 3000.
  EXPECT_TRUE(ini.Success());
  EXPECT_EQ(platform::profile::readSection(file(), "ThumbWinPos"),
            QStringList({"Maximised=0", "Left=150", "Top=300", "Width=4500", "Height=3000"}));

  form.current = FormPlacement::State::Maximised;
  // The full-screen rectangle must not reach the file. Just the flag changes, so the last normal
  // position is still there to return to.
  form.rect = QRect(0, 0, 1024, 768);
  ini.SaveFormPosition(form);
  EXPECT_EQ(platform::profile::readSection(file(), "ThumbWinPos"),
            QStringList({"Maximised=1", "Left=150", "Top=300", "Width=4500", "Height=3000"}));
  EXPECT_EQ(ini.key(), "before");

  // The key has to be restored even when the writes fail.
  ini.setPath(path("no such folder/x.ini"));
  form.current = FormPlacement::State::Normal;
  ini.SaveFormPosition(form);
  EXPECT_FALSE(ini.Success());
  EXPECT_EQ(ini.key(), "before");
}

}  // namespace
