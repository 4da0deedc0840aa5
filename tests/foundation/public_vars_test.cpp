/*
 * Checks the start values that initPublicVars gives the global variables of ModPublic, and how
 * normalizeExtList brings a typed list of extensions into stored form. The fixture calls
 * initPublicVars before each of its tests, because the variables are shared and a test may change
 * them. The tables are indexed from 1, with slot 0 and the slots after the last entry left empty.
 */
#include <gtest/gtest.h>

#include "foundation/mod_public.h"

using namespace ModPublic;

namespace {

class PublicVarsTest : public ::testing::Test {
 protected:
  void SetUp() override { initPublicVars(); }
};

TEST_F(PublicVarsTest, ViewerTableHoldsTheNineDefaultKindsAndNothingElse) {
  struct Kind {
    int code;
    const char* key;
    const char* extensions;
  };
  // The lists are compared as exact text, so the repeated pcx and wmv and the spelling of the key
  // pitureBrowserType are part of what must stay. Settings files use these keys.
  const Kind kinds[] = {
      {1, "textBrowserType", "txt;vbp;bas;frm;cls;c;cpp;h;dsr"},
      {2, "pitureBrowserType", "jpg;ico;bmp;pcx;gif;png;tif;pcx"},
      {3, "officeDocBrowserType", "doc;xls;ppt;pps;rtf;docx"},
      {4, "wmpBrowserType",
       "avi;wav;mid;wma;mpg;mpeg;mp3;mp4;wmv;wm;wmv;wax;wmx;wxv;asf;midi;aiff;au"},
      {5, "flashBrowserType", "swf"},
      {6, "realPlayerBrowserType",
       "rm;wav;mid;mp3;mp4;m3u;cda;mpa;mpv;avi;m4e;m4v;mov;ssm;mpga;pls;xpl;au;3gp;divx;flv"},
      {7, "pdfBrowserType", "pdf"},
      {8, "webpageBrowserType", "htm;html;asp;aspx;frm;mht"},
      {9, "linkBrowserType", "url;lnk;link"},
  };
  EXPECT_EQ(browserTypeCount, 9);
  // Both tables have 13 slots, of which 1 to 9 are filled; the size is checked first because the
  // loops below index them directly.
  ASSERT_EQ(browserTypeKeys.size(), 13u);
  ASSERT_EQ(browserTypeExts.size(), 13u);
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.code);
    EXPECT_EQ(browserTypeKeys[kind.code], QString::fromLatin1(kind.key));
    EXPECT_EQ(browserTypeExts[kind.code], QString::fromLatin1(kind.extensions));
  }
  for (int unused : {0, 10, 11, 12}) {
    SCOPED_TRACE(unused);
    EXPECT_TRUE(browserTypeKeys[unused].isEmpty());
    EXPECT_TRUE(browserTypeExts[unused].isEmpty());
  }
}

TEST_F(PublicVarsTest, TargetsAreNamedAndOffUntilTheSettingsAreLoaded) {
  const char* names[] = {"textBox",        "fullTextBox",      "fileListView", "docListView",
                         "searchListView", "bookmarkListView", "pictureView",  "thumbWindow",
                         "menu",           "toolBar",          "statusBar"};
  // The count is 10 although eleven targets have names: statusBar, in slot 11, lies beyond it.
  EXPECT_EQ(backPicTargetCount, 10);
  ASSERT_EQ(backPicTargets.size(), 13u);
  for (int i = 0; i < 13; ++i) {
    SCOPED_TRACE(i);
    // Slot i takes names[i - 1], so slot 1 is textBox and slot 11 is statusBar; slots 0 and 12
    // have no name.
    const QString expected = (i >= 1 && i <= 11) ? QString::fromLatin1(names[i - 1]) : QString();
    EXPECT_EQ(backPicTargets[i].name, expected);
    EXPECT_EQ(backPicTargets[i].use, 0);
    EXPECT_EQ(backPicTargets[i].pictureID, 0);
  }
}

TEST_F(PublicVarsTest, SwitchesGetTheirStartValues) {
  EXPECT_EQ(libFileFilter, QStringLiteral("Ebook Library(ebl)|*.ebl"));
  EXPECT_EQ(canvasBackPicID, -1);
  EXPECT_EQ(toolbarShow, 1);
}

TEST_F(PublicVarsTest, StartingAgainRestoresTheDefaults) {
  // One slot with a default and one without are changed, so a second start that only refilled the
  // used slots would leave "junk" behind.
  browserTypeExts[1] = QStringLiteral("md");
  browserTypeExts[12] = QStringLiteral("junk");
  backPicTargets[7] = {QStringLiteral("renamed"), 1, 305};
  canvasBackPicID = 305;

  initPublicVars();

  EXPECT_EQ(browserTypeExts[1], QStringLiteral("txt;vbp;bas;frm;cls;c;cpp;h;dsr"));
  EXPECT_TRUE(browserTypeExts[12].isEmpty());
  EXPECT_EQ(backPicTargets[7].name, QStringLiteral("pictureView"));
  EXPECT_EQ(backPicTargets[7].use, 0);
  EXPECT_EQ(backPicTargets[7].pictureID, 0);
  EXPECT_EQ(canvasBackPicID, -1);
}

TEST(NormalizeExtListTest, BringsTypedListsToTheStoredForm) {
  struct Case {
    const char* typed;
    const char* stored;
  };
  // The first case runs like this: the outer blanks go, "*.TXT; *.Doc" loses its stars and dots to
  // become "TXT; Doc", the blank turns into a second semicolon, and lowering gives "txt;;doc".
  // Callers must therefore expect empty fields.
  const Case cases[] = {
      {" *.TXT; *.Doc ", "txt;;doc"},  // a separator and a blank give two
      {"JPG,PNG", "jpg;png"},
      {"txt;doc", "txt;doc"},
      {"   ", ""},
      {"", ""},
      {"tar.gz", "targz"},       // an inner dot goes too
      {"mp3, wav", "mp3;;wav"},  // empty fields are kept
      {"a b", "a;b"},
      {"\tTXT\t", "\ttxt\t"},  // only blanks are trimmed and replaced
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(normalizeExtList(QString::fromLatin1(c.typed)), QString::fromLatin1(c.stored));
  }
}

TEST(NormalizeExtListTest, LowersNonAsciiExtensions) {
  // Lowering must reach beyond ASCII, turning Ä into ä.
  EXPECT_EQ(normalizeExtList(QStringLiteral("*.ÄBC")), QStringLiteral("äbc"));
}

}  // namespace
