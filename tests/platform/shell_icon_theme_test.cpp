/*
 * Checks when useDefaultIconTheme replaces the current icon theme and when it only sets the
 * fallback. The fixture remembers Qt's process-wide settings, lets the test change them and puts
 * them back.
 */
#include "platform/shell/icon_theme.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QIcon>

namespace platform::shell {
namespace {

// Qt's icon settings as they were, put back when the test ends.
class IconThemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QFileInfo::exists(QStringLiteral("/usr/share/icons/") + kDefaultIconTheme +
                           QStringLiteral("/index.theme"))) {
      // A skip in SetUp keeps the test body from running, but TearDown still runs.
      GTEST_SKIP() << "the default icon theme is not installed";
    }
  }
  void TearDown() override {
    QIcon::setThemeSearchPaths(m_paths);
    QIcon::setFallbackThemeName(m_fallback);
    QIcon::setThemeName(m_theme);
  }

 private:
  // These initialisers run when the fixture is constructed, before SetUp and the test body can
  // change anything.
  QString m_theme = QIcon::themeName();
  QString m_fallback = QIcon::fallbackThemeName();
  QStringList m_paths = QIcon::themeSearchPaths();
};

// Without a desktop theme the tool bars' names find pictures; the drawn
// marks are not needed.
TEST_F(IconThemeTest, WithoutADesktopThemeTheDefaultThemeIsUsed) {
  for (const QString& named : {QString(), QStringLiteral("hicolor")}) {
    QIcon::setThemeSearchPaths({});
    // The round before left the default theme set, so the name has to be set again. Both an empty
    // name and hicolor count as no theme chosen by the desktop.
    QIcon::setThemeName(named);
    useDefaultIconTheme();
    EXPECT_EQ(QIcon::themeName(), kDefaultIconTheme);
    EXPECT_EQ(QIcon::fallbackThemeName(), kDefaultIconTheme);
    for (const char* icon : {"document-open", "document-new", "folder", "go-up", "edit-find",
                             "help-about", "application-exit"}) {
      EXPECT_TRUE(QIcon::hasThemeIcon(QString::fromLatin1(icon))) << icon;
    }
  }
}

TEST_F(IconThemeTest, AThemeTheDesktopNamesIsKept) {
  QIcon::setThemeName(QStringLiteral("some-desktop-theme"));
  useDefaultIconTheme();
  EXPECT_EQ(QIcon::themeName(), QStringLiteral("some-desktop-theme"));
  // The fallback is set even then, so icons that the named theme lacks can come from the default
  // one.
  EXPECT_EQ(QIcon::fallbackThemeName(), kDefaultIconTheme);
}

}  // namespace
}  // namespace platform::shell
