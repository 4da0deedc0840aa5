// The browser's settings driven alone, on plain controls: the open
// library's section, its tree pane width limit and the place it writes.

#include "browser/browser_settings.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QWidget>

#include "browser/library_opener.h"
#include "browser/splitter_bar.h"
#include "foundation/c_inifile.h"
#include "foundation/mod_ini.h"
#include "platform/profile/profile.h"
#include "store/ctreebook.h"
#include "tests/support/temp_dir.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"

namespace browser {

namespace {

// Gives LibraryOpener a window whose callbacks do nothing, so the settings can be driven without
// the browser's form. The store is the exception: store() must hand back a reference, so a real
// object stands behind it.
class SettingsOpenerWindow : public LibraryOpener::Window {
 public:
  void saveSettings() override {}
  void historyChanged() override {}
  void stopViewer() override {}
  void forgetShown() override {}
  ctreebook& store() override { return books; }
  void prepareForLibrary() override {}
  void readLibrarySettings() override {}
  void showTree(const QString&) override {}
  void emptyTree() override {}
  void restorePlace() override {}
  void showmsg(const QString&, int) override {}

  ctreebook books;
};

class BrowserSettingsAloneTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // cini is shared by the whole program, not a member of this fixture. It must point into the
    // temporary folder before a test reads or writes settings, and TearDown drops it so that no
    // later test inherits the path.
    cini = std::make_unique<cInifile>();
    cini->setPath(path(QStringLiteral("settings.ini")));
    window.resize(800, 600);
    treePane.resize(300, 400);
    // The section's name is worked out from this path, so it has to be set before section(),
    // getIni() or saveSettings() is used.
    opener.setCurrLibPath(path(QStringLiteral("lib.ebl")));
  }
  void TearDown() override { cini.reset(); }
  QString section() const { return BrowserSettings::librarySection(opener.currLibPath()); }

  // The order of these members matters. Each object is built after those it refers to and
  // destroyed before them, and the child widgets go before window, which would otherwise try to
  // delete members as its children.
  QWidget window;
  QWidget treePane{&window};
  QWidget splitterButton{&window};
  toolkit::TreeView tree{&treePane};
  toolkit::ReportListView bookList;
  toolkit::ReportListView searchList;
  toolkit::ReportListView bookmarkList;
  toolkit::RichTextBox text;
  QComboBox history;
  SettingsOpenerWindow openerWindow;
  LibraryOpener opener{history, openerWindow};
  SplitterBar splitter{{window, window, splitterButton, treePane, tree}, [] {}};
  // Read through the lambda below at the time of the call, so a test can change the place between
  // two saves.
  qint32 readPos = 0;
  QStringList messages;
  BrowserSettings settings{
      opener, splitter,
      BrowserSettings::Controls{window, treePane, tree, bookList, searchList, bookmarkList, text},
      BrowserSettings::Window{[this] { return readPos; },
                              [this](const QString& message, int kind) {
                                messages << QString::number(kind) + u' ' + message;
                              }}};
};

TEST_F(BrowserSettingsAloneTest, TheTreePaneTakesAStoredWidthUpToHalfTheWindow) {
  // The section's window place comes first: the limit is half the width it
  // leaves the window.
  settings.getIni(true);
  const int half = window.width() / 2;
  // With half at 250 or less, the first row below would no longer be a width under the limit.
  ASSERT_GT(half, 250);
  // The limit itself is accepted. One pixel more is not cut down to half but falls back to 200, as
  // do zero, a negative number and an empty value.
  const struct {
    QString stored;
    int width;
  } cases[] = {{QStringLiteral("250"), 250},     {QString::number(half), half},
               {QString::number(half + 1), 200}, {QStringLiteral("0"), 200},
               {QStringLiteral("-5"), 200},      {QString(), 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    // Starting from 300 each time shows that a 200 was set by this call and not left over from the
    // row before.
    treePane.resize(300, 400);
    platform::profile::writeString(cini->path(), section(), QStringLiteral("tvwDialogWidth"),
                                   c.stored);
    settings.getIni(true);
    EXPECT_EQ(treePane.width(), c.width);
    EXPECT_EQ(treePane.height(), 400);
  }
  // Widths that are turned down are replaced without a message to the user.
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(BrowserSettingsAloneTest, TheLibrarySectionKeepsThePaneWidthAndTheSelectedNodesPlace) {
  // Nothing is selected in the empty tree yet, so this save stores the pane's 300 but no book.
  settings.saveSettings();
  EXPECT_EQ(
      platform::profile::readString(cini->path(), section(), QStringLiteral("tvwDialogWidth")),
      QStringLiteral("300"));
  EXPECT_TRUE(platform::profile::readString(cini->path(), section(), QStringLiteral("currBookID"))
                  .isEmpty());

  // The node's key is stored whole, "7id" and not 7.
  tree.add(QString(), QStringLiteral("7id"), QStringLiteral("Book"));
  tree.setSelectedNode(tree.find(QStringLiteral("7id")));
  readPos = 42;
  settings.saveSettings();
  EXPECT_EQ(platform::profile::readString(cini->path(), section(), QStringLiteral("currBookID")),
            QStringLiteral("7id"));
  EXPECT_EQ(platform::profile::readString(cini->path(), section(), QStringLiteral("bookPos")),
            QStringLiteral("42"));
}

}  // namespace

}  // namespace browser
