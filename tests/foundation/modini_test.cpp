/*
 * Checks how Modini loads the program's options from an INI file into global variables and saves
 * them back. The fixture resets those globals, then puts a new cInifile on a file in the test's
 * own folder into the global cini. Tests write the file by hand or through Modini, run
 * loadSysOptions or saveSysOptions, and compare the globals or the stored text. The font and key
 * procedures are also tested by themselves; the latter work on the section named in iniSection.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>

#include "foundation/c_inifile.h"
#include "foundation/compress_decision.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "platform/profile/profile.h"
#include "tests/support/temp_dir.h"

namespace {

// Puts the program-wide options back to their values before any settings
// are loaded, and gives each test its own settings file.
class Modini_ : public testsupport::TempDirTest {
 protected:
  // The options are globals that keep their values from test to test. They are cleared before
  // openSettings, so that a value seen after loading comes from the file, from a default or from
  // the test itself.
  void SetUp() override {
    TempDirTest::SetUp();
    ModPublic::initPublicVars();
    using namespace Modini;
    for (std::int32_t* colour :
         {&clzlxCOLOR, &cllxCOLOR, &clnrCOLOR, &readedCOLOR, &pictureBackColor, &thumbBackColor,
          &menuBackColor, &statusbarBackColor, &toolbarBackColor, &textBackColor, &fileBackColor,
          &libraryBackColor, &dirBackColor, &searchBackColor}) {
      *colour = 0;
    }
    regShellEx = 0;
    spliterLeft = 0;
    thumbWidth = 0;
    showPicBorder = false;
    fileTypeZipAssign.clear();
    fileTypeZipCount = 0;
    for (fontRec* f : allFonts()) *f = fontRec{};
    iniSection.clear();
    openSettings();
  }
  // cini is global too, so the settings object is dropped before the next test points a new one at
  // its file.
  void TearDown() override { cini.reset(); }

  // Holds bookTextFont as well, for which saveSysOptions writes no section.
  static std::vector<Modini::fontRec*> allFonts() {
    using namespace Modini;
    return {&libraryFont, &dirFont,       &fileFont,     &textFont,
            &searchFont,  &statusbarFont, &bookListFont, &bookTextFont};
  }
  QString file() const { return path(QStringLiteral("VORNManager.INI")); }
  // A fresh settings object on the file, as a new run of the program makes.
  void openSettings() {
    cini = std::make_unique<cInifile>();
    cini->setPath(file());
  }
  // Reads the file through platform::profile and not through cini, so a saved value is checked as
  // it stands on disk. The fallback text tells a missing key from an empty one.
  QString stored(const QString& section, const QString& key) {
    return platform::profile::readString(file(), section, key, QStringLiteral("<missing>"));
  }
};

TEST_F(Modini_, WithoutASettingsFileLoadGivesTheDefaults) {
  // These two are set beforehand to show that a missing key leaves them alone, whereas spliterLeft
  // and thumbWidth go from 0 to their defaults of 200 and 60.
  Modini::clzlxCOLOR = 0x123456;
  Modini::regShellEx = 1;
  const auto defaultLists = ModPublic::browserTypeExts;
  Modini::loadSysOptions();

  EXPECT_EQ(Modini::clzlxCOLOR, 0x123456);
  EXPECT_EQ(Modini::regShellEx, 1);
  EXPECT_EQ(Modini::spliterLeft, 200);
  EXPECT_EQ(ModPublic::browserTypeExts, defaultLists);
  for (int i = 1; i <= 11; ++i) {
    EXPECT_EQ(ModPublic::backPicTargets[i].use, 0) << i;
    EXPECT_EQ(ModPublic::backPicTargets[i].pictureID, 0) << i;
  }
  EXPECT_EQ(Modini::pictureBackColor, 0);
  EXPECT_EQ(Modini::menuBackColor, 0xFFFF80);
  EXPECT_EQ(Modini::statusbarBackColor, 0xEC93BD);
  EXPECT_EQ(Modini::toolbarBackColor, 0xEC93BD);
  EXPECT_EQ(ModPublic::toolbarShow, 1);
  EXPECT_FALSE(Modini::showPicBorder);
  EXPECT_EQ(Modini::thumbWidth, 60);

  ASSERT_EQ(Modini::fileTypeZipCount, 11);
  // Eleven entries are in use; the table has room for 21.
  EXPECT_EQ(Modini::fileTypeZipAssign.size(), 21u);
  const QStringList formats = {"txt", "doc", "exe", "pdf", "jpg",  "rtf",
                               "mp3", "rar", "zip", "7z",  "Other"};
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(Modini::fileTypeZipAssign[i].ext, formats[i]);
    EXPECT_EQ(Modini::fileTypeZipAssign[i].flag, 0);
  }
  for (const Modini::fontRec* f : allFonts()) {
    EXPECT_EQ(f->name, "");
    EXPECT_EQ(f->size, 0.0f);
    EXPECT_EQ(f->bold + f->italic + f->underline + f->strikethrough, 0);
    EXPECT_EQ(f->color, 0);
  }
  // Loading alone must not create the file.
  EXPECT_FALSE(QFile::exists(file()));
}

// Section and key names match whatever their case, and blanks around values are ignored. What
// happens to a bad value depends on the key: it may leave the variable alone, give a default or
// give 0.
TEST_F(Modini_, AHandEditedFileReadsByEachKeysRule) {
  writeFile("VORNManager.INI",
            "; edited by hand\r\n"
            "[SYSTEMOPTIONS]\r\n"
            "  textbrowsertype =  *.TXT, *.Log  \r\n"
            "pitureBrowserType=\r\n"
            "CLZLXcolor = \"255\"\r\n"
            "cllxCOLOR=12.5\r\n"
            "regShellEx=1\r\n"
            "spliterLeft=  \r\n"
            "UseTextBoxBackPicture=-1\r\n"
            "textBoxBackPictureID=305\r\n"
            "UsemenuBackPicture=yes\r\n"
            "menuBackPictureID=12abc\r\n"
            "UsestatusBarBackPicture=1\r\n"
            "menuBackColor=&H80FF80\r\n"
            "pictureBackColor=1 6 7\r\n"
            "showPicBorder=2\r\n"
            "thumbWidth=500\r\n"
            "[fileTypeZipAssign]\r\n"
            "TXT=1\r\n"
            "Other=  -1 \r\n"
            "pdf=abc\r\n");
  // The file holds "yes" and "12abc" for this target. Neither is a number as a whole, so 7 and 8
  // must survive the load.
  ModPublic::backPicTargets[9].use = 7;
  ModPublic::backPicTargets[9].pictureID = 8;
  Modini::loadSysOptions();

  // "*.TXT, *.Log" loses its stars and dots and is lowered; the comma and the blank after it each
  // become a semicolon, hence the empty field in the middle.
  EXPECT_EQ(ModPublic::browserTypeExts[1], "txt;;log");
  // An empty value keeps the default list.
  EXPECT_EQ(ModPublic::browserTypeExts[2], "jpg;ico;bmp;pcx;gif;png;tif;pcx");
  EXPECT_EQ(Modini::clzlxCOLOR, 255);
  // Halves round to the even number: 12.5 gives 12 here, and 1.5 gives 2 for toolbarShow.
  EXPECT_EQ(Modini::cllxCOLOR, 12);
  EXPECT_EQ(Modini::regShellEx, 1);
  EXPECT_EQ(Modini::spliterLeft, 200);
  EXPECT_EQ(ModPublic::backPicTargets[1].use, -1);
  EXPECT_EQ(ModPublic::backPicTargets[1].pictureID, 305);
  EXPECT_EQ(ModPublic::backPicTargets[9].use, 7);
  EXPECT_EQ(ModPublic::backPicTargets[9].pictureID, 8);
  // The file says 1 for the status bar, but target 11 is not among those loaded.
  EXPECT_EQ(ModPublic::backPicTargets[11].use, 0);
  // The &H prefix marks hexadecimal digits.
  EXPECT_EQ(Modini::menuBackColor, 0x80FF80);
  // Blanks between digits are skipped, so "1 6 7" reads as 167.
  EXPECT_EQ(Modini::pictureBackColor, 167);
  EXPECT_TRUE(Modini::showPicBorder);
  // A width of 500 is not accepted and gives way to the default.
  EXPECT_EQ(Modini::thumbWidth, 60);
  EXPECT_EQ(Modini::fileTypeZipAssign[0].flag, 1);
  // "abc" counts as 0 in this table.
  EXPECT_EQ(Modini::fileTypeZipAssign[3].flag, 0);
  EXPECT_EQ(Modini::fileTypeZipAssign[10].flag, -1);
}

TEST_F(Modini_, ToolbarShowFollowsItsOwnRule) {
  struct Case {
    const char* stored;
    // Empty or blank text gives the default 1, while text without a number gives 0. 99999 does not
    // fit 16 bits and gives 0 too.
    std::int16_t loaded;
  } cases[] = {{"", 1}, {"   ", 1}, {"0", 0}, {"abc", 0}, {"2", 2}, {"1.5", 2}, {"99999", 0}};
  for (const Case& c : cases) {
    writeFile("VORNManager.INI", QByteArray("[systemOptions]\r\ntoolbarShow=") + c.stored + "\r\n");
    // No case expects 5, so a load that left the old value in place would show.
    ModPublic::toolbarShow = 5;
    Modini::loadSysOptions();
    EXPECT_EQ(ModPublic::toolbarShow, c.loaded) << '"' << c.stored << '"';
  }
}

// Saving writes the values as they were understood and not as they were typed: showPicBorder=2
// comes back as 1 and 255.7 as 256. Keys that saving does not handle, such as currDB, stay in the
// file.
TEST_F(Modini_, SavingAfterLoadingWritesTheOptionsBackNormalised) {
  writeFile("VORNManager.INI",
            "[systemOptions]\r\n"
            "textBrowserType=*.TXT, *.Log\r\n"
            "showPicBorder=2\r\n"
            "clnrCOLOR=255.7\r\n"
            "UsepictureViewBackPicture=1\r\n"
            "pictureViewBackPictureID=400\r\n"
            "currDB=/home/读者/书库.ebl\r\n"
            "[FileTypeZipAssign]\r\n"
            "txt=1\r\n");
  Modini::loadSysOptions();
  Modini::saveSysOptions();

  const QString so = QStringLiteral("systemOptions");
  EXPECT_EQ(stored(so, "textBrowserType"), "txt;;log");
  EXPECT_EQ(stored(so, "linkBrowserType"), "url;lnk;link");
  EXPECT_EQ(stored(so, "showPicBorder"), "1");
  EXPECT_EQ(stored(so, "clnrCOLOR"), "256");
  EXPECT_EQ(stored(so, "UsepictureViewBackPicture"), "1");
  EXPECT_EQ(stored(so, "pictureViewBackPictureID"), "400");
  EXPECT_EQ(stored(so, "UsetoolBarBackPicture"), "0");
  // Saving leaves out target 11 just as loading does; toolBar, target 10, is the last one written.
  EXPECT_EQ(stored(so, "UsestatusBarBackPicture"), "<missing>");
  EXPECT_EQ(stored(so, "thumbBackColor"), "0");
  EXPECT_EQ(stored(so, "thumbWidth"), "60");
  EXPECT_EQ(stored(so, "menuBackColor"), QString::number(0xFFFF80));
  EXPECT_EQ(stored(so, "toolbarShow"), "1");
  EXPECT_EQ(stored(so, "regShellEx"), "0");
  // Loading set spliterLeft to 200, yet saveSysOptions does not write it.
  EXPECT_EQ(stored(so, "spliterLeft"), "<missing>");
  EXPECT_EQ(stored(so, "currDB"), "/home/读者/书库.ebl");
  // The file listed only txt; saving writes all eleven entries in table order.
  EXPECT_EQ(platform::profile::readSection(file(), "FileTypeZipAssign"),
            QStringList({"txt=1", "doc=0", "exe=0", "pdf=0", "jpg=0", "rtf=0", "mp3=0", "rar=0",
                         "zip=0", "7z=0", "Other=0"}));
  // Sections already in the file keep their place, and the seven font sections follow in the order
  // they are saved.
  EXPECT_EQ(platform::profile::sectionNames(file()),
            QStringList({"systemOptions", "FileTypeZipAssign", "libraryFont", "dirFont", "fileFont",
                         "bookListFont", "searchFont", "textFont", "statusbarFont"}));
}

TEST_F(Modini_, OptionsWrittenByOneRunAreReadByTheNext) {
  Modini::loadSysOptions();
  Modini::readedCOLOR = 0x00FF00;
  Modini::regShellEx = 1;
  Modini::thumbWidth = 120;
  Modini::thumbBackColor = 0x333333;
  Modini::showPicBorder = true;
  ModPublic::browserTypeExts[7] = "pdf;xps";
  ModPublic::backPicTargets[2] = {"fullTextBox", 1, 333};
  Modtree3::setZipAssign("Other", 1);
  // The fields are name, size, bold, italic, underline, strikethrough and colour.
  Modini::textFont = {"宋体", 10.5f, -1, 0, 1, 0, Modini::kColorNotSet};
  Modini::saveSysOptions();

  // A second SetUp stands for a restart: it clears the globals and opens a new settings object, so
  // the values below can only come from the file. It relies on the temporary folder and its file
  // staying in place.
  SetUp();
  Modini::loadSysOptions();
  EXPECT_EQ(Modini::readedCOLOR, 0x00FF00);
  EXPECT_EQ(Modini::regShellEx, 1);
  EXPECT_EQ(Modini::thumbWidth, 120);
  EXPECT_EQ(Modini::thumbBackColor, 0x333333);
  EXPECT_TRUE(Modini::showPicBorder);
  EXPECT_EQ(ModPublic::browserTypeExts[7], "pdf;xps");
  EXPECT_EQ(ModPublic::backPicTargets[2].use, 1);
  EXPECT_EQ(ModPublic::backPicTargets[2].pictureID, 333);
  // docx has no entry and follows Other, saved as 1; txt keeps its own 0.
  EXPECT_TRUE(Modtree3::isZipAssigned("docx"));
  EXPECT_FALSE(Modtree3::isZipAssigned("txt"));
  EXPECT_EQ(Modini::textFont.name, "宋体");
  EXPECT_EQ(Modini::textFont.size, 10.5f);
  EXPECT_EQ(Modini::textFont.bold, -1);
  EXPECT_EQ(Modini::textFont.underline, 1);
  EXPECT_EQ(Modini::textFont.color, Modini::kColorNotSet);
}

TEST_F(Modini_, FontSizesAreWrittenWithAPointInEveryLocale) {
  const QLocale before;
  // German writes 10.5 as "10,5", which loadFontRec would read back as 10.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  Modini::fontRec font{"DejaVu Sans", 10.5f, 1, 1, 0, 1, 0xFF};
  Modini::saveFontRec(font, "statusbarFont");
  // The default locale belongs to the whole process, so it is restored before the checks.
  QLocale::setDefault(before);

  EXPECT_EQ(platform::profile::readSection(file(), "statusbarFont"),
            QStringList({"name=DejaVu Sans", "size=10.5", "bold=1", "underLine=0", "italic=1",
                         "strikeThrough=1", "color=255"}));
  Modini::fontRec loaded;
  // The section is found in another case, and iniSection is left holding the name exactly as it
  // was passed.
  Modini::loadFontRec(loaded, "STATUSBARFONT");
  EXPECT_EQ(Modini::iniSection, "STATUSBARFONT");
  EXPECT_EQ(loaded.name, font.name);
  EXPECT_EQ(loaded.size, 10.5f);
  EXPECT_EQ(loaded.bold, 1);
  EXPECT_EQ(loaded.italic, 1);
  EXPECT_EQ(loaded.underline, 0);
  EXPECT_EQ(loaded.strikethrough, 1);
  EXPECT_EQ(loaded.color, 0xFF);
}

// Font fields are read more loosely than the options: the number at the start counts and the rest
// is ignored, so "10,5" gives 10. Text without a number, or a missing key, gives 0.
TEST_F(Modini_, FontFieldsReadAsLeadingNumbers) {
  writeFile("VORNManager.INI",
            "[dirFont]\r\nname=\"Noto Sans CJK SC\"\r\nsize=10,5\r\nbold=-1\r\nitalic=abc\r\n"
            "underLine=2.5\r\ncolor=-999\r\n");
  Modini::loadFontRec(Modini::dirFont, "dirFont");
  EXPECT_EQ(Modini::dirFont.name, "Noto Sans CJK SC");
  EXPECT_EQ(Modini::dirFont.size, 10.0f);
  EXPECT_EQ(Modini::dirFont.bold, -1);
  EXPECT_EQ(Modini::dirFont.italic, 0);
  // 2.5 rounds to the even 2.
  EXPECT_EQ(Modini::dirFont.underline, 2);
  EXPECT_EQ(Modini::dirFont.strikethrough, 0);
  EXPECT_EQ(Modini::dirFont.color, Modini::kColorNotSet);
}

TEST_F(Modini_, KeyProceduresAddressTheCurrentSection) {
  Modini::iniSection = "中文书库";
  EXPECT_TRUE(Modini::writeIni("currBookID", "42"));
  EXPECT_TRUE(Modini::writeIni("bookPos", "2.5"));
  EXPECT_TRUE(Modini::writeIni("title", "  第一章  "));

  // A new settings object makes the reads below depend on what reached the file.
  openSettings();
  // A default left on the shared object must not show up in readIni, which gives an empty text for
  // a missing key.
  cini->setDefault("left by another user");
  EXPECT_EQ(Modini::readIni("currBookID"), "42");
  EXPECT_EQ(Modini::readIni("missing"), "");

  std::int32_t id = 0;
  std::int16_t small = 3;
  float pos = 0;
  bool flag = false;
  QString title;
  // The type of the variable picks the conversion: "2.5" becomes 2 in a 16-bit integer but stays
  // 2.5 in a float, and "42" becomes true in a bool.
  Modini::readIniVar("currBookID", id);
  Modini::readIniVar("bookPos", small);
  Modini::readIniVar("bookPos", pos);
  Modini::readIniVar("currBookID", flag);
  Modini::readIniVar("title", title);
  EXPECT_EQ(id, 42);
  EXPECT_EQ(small, 2);
  EXPECT_EQ(pos, 2.5f);
  EXPECT_TRUE(flag);
  // The blanks written around the title are gone when it is read.
  EXPECT_EQ(title, "第一章");

  // Empty, unconvertible or out-of-range text leaves the target as it was.
  Modini::writeIni("big", "70000");
  // The three keys cover no text, text that is no number, and 70000, which exceeds the 16-bit
  // limit of 32767.
  for (const char* key : {"missing", "title", "big"}) {
    small = 3;
    Modini::readIniVar(key, small);
    EXPECT_EQ(small, 3) << key;
  }

  // Writing fails with false, not an exception, both when the folder is missing and when there is
  // no settings object at all.
  cini->setPath(path("no such folder/x.ini"));
  EXPECT_FALSE(Modini::writeIni("k", "v"));
  cini.reset();
  EXPECT_FALSE(Modini::writeIni("k", "v"));
  EXPECT_EQ(Modini::readIni("currBookID"), "");
}

}  // namespace
