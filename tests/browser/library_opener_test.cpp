// The browser's opening of libraries driven alone: the window around it is
// a recorder of what it is asked to do.

#include "browser/library_opener.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>

#include "foundation/c_inifile.h"
#include "foundation/cls_file_path.h"
#include "platform/locations.h"
#include "store/ctreebook.h"
#include "tests/support/library_writer.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

namespace browser {

namespace {

class RecordingWindow : public LibraryOpener::Window {
 public:
  void saveSettings() override { calls << QStringLiteral("save"); }
  void historyChanged() override { calls << QStringLiteral("history"); }
  void stopViewer() override { calls << QStringLiteral("stop"); }
  void forgetShown() override { calls << QStringLiteral("forget"); }
  ctreebook& store() override { return books; }
  void prepareForLibrary() override { calls << QStringLiteral("prepare"); }
  void readLibrarySettings() override { calls << QStringLiteral("settings"); }
  void showTree(const QString& caption) override { calls << QStringLiteral("tree ") + caption; }
  void emptyTree() override { calls << QStringLiteral("empty"); }
  void restorePlace() override { calls << QStringLiteral("place"); }
  void showmsg(const QString& text, int kind) override {
    calls << QStringLiteral("msg%1 ").arg(kind) + text;
  }

  QStringList calls;
  ctreebook books;
};

class LibraryOpenerTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    cini = std::make_unique<cInifile>();
    cini->setPath(path(QStringLiteral("settings.ini")));
  }
  void TearDown() override {
    window.books.closeDB();
    cini.reset();
  }
  QString library(const QString& name, const QString& rootPassword = QString()) {
    const QString file = path(name);
    testsupport::LibraryWriter lib(file);
    lib.addBook(1, QStringLiteral("T"), QByteArray("text"));
    if (!rootPassword.isEmpty()) lib.protect(1, rootPassword);
    return file;
  }
  QString caption(const QString& file) const { return QStringLiteral("VORN Browser -- ") + file; }
  static ModUI::cmdLineRec commandLine(const QStringList& items) {
    ModUI::cmdLineRec line;
    line.count = static_cast<std::int32_t>(items.size());
    line.items = QStringList{QString()} + items;
    return line;
  }

  testsupport::ScriptedPrompter prompter;
  RecordingWindow window;
  QComboBox box;
  LibraryOpener opener{box, window};
};

// A command saves the place in the library left before anything else, and
// reads the settings section of the library it opens; the start does
// neither.
TEST_F(LibraryOpenerTest, ACommandSavesFirstAndReadsTheLibrarysSettingsTheStartDoesNot) {
  const QString file = library(QStringLiteral("Books.ebl"));
  EXPECT_TRUE(opener.execDB(file));
  EXPECT_EQ(window.calls, (QStringList{"save", "stop", "forget", "prepare", "settings",
                                       "tree " + caption(file), "place", "save"}));
  EXPECT_EQ(opener.currLibPath(), file);
  EXPECT_EQ(opener.history().entries(), QStringList{file});
  EXPECT_TRUE(window.books.openOK());

  window.calls.clear();
  window.books.closeDB();
  opener.openStartLibrary(commandLine({}));
  EXPECT_EQ(window.calls, (QStringList{"forget", "prepare", "tree " + caption(file)}));
  EXPECT_TRUE(window.books.openOK());
}

TEST_F(LibraryOpenerTest, WhatIsNoLibraryLeavesTheOpenOneOpen) {
  const QString books = library(QStringLiteral("Books.ebl"));
  const QString text = path(QStringLiteral("notes.ebl"));
  QFile out(text);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("plain text");
  out.close();
  ASSERT_TRUE(opener.execDB(books));

  window.calls.clear();
  EXPECT_FALSE(opener.execDB(text));
  EXPECT_EQ(window.calls,
            (QStringList{"stop", "msg99 File " + text +
                                     " is not a book Library!, can't load into the browser."}));
  EXPECT_EQ(opener.currLibPath(), books);
  EXPECT_TRUE(window.books.openOK());

  // At the start: a command-line item that is no library opens nothing; the
  // library used last that is no longer one says so.
  window.calls.clear();
  opener.openStartLibrary(commandLine({text}));
  EXPECT_TRUE(window.calls.isEmpty());
  opener.setCurrLibPath(text);
  opener.openStartLibrary(commandLine({}));
  EXPECT_EQ(window.calls, QStringList{"msg99 File " + text + " isn't a book lib!, can't load in."});
}

// The root's password guards both ways, each with its own text; a wrong
// one closes the library again and empties the tree.
TEST_F(LibraryOpenerTest, AWrongRootPasswordClosesTheLibraryOnBothWays) {
  const QString locked = library(QStringLiteral("Locked.ebl"), QStringLiteral("root"));
  prompter.answer(QStringLiteral("wrong"));
  EXPECT_FALSE(opener.execDB(locked));
  EXPECT_EQ(window.calls.mid(window.calls.indexOf("prepare")),
            (QStringList{"prepare", "msg1 The password isn't correct!", "empty"}));
  EXPECT_FALSE(window.books.openOK());

  window.calls.clear();
  prompter.answer(QStringLiteral("wrong"));
  opener.openStartLibrary(commandLine({}));
  EXPECT_EQ(window.calls,
            (QStringList{"forget", "prepare", "msg1 The password Is Wrong!", "empty"}));
  EXPECT_FALSE(window.books.openOK());

  prompter.answer(QStringLiteral("root"));
  EXPECT_TRUE(opener.execDB(locked));
  EXPECT_TRUE(window.books.openOK());
}

// The command line's library opens as a command does and is listed again.
TEST_F(LibraryOpenerTest, TheCommandLinesLibraryOpensAsACommandDoes) {
  const QString file = library(QStringLiteral("Books.ebl"));
  opener.openStartLibrary(commandLine({file}));
  EXPECT_EQ(window.calls.first(), QStringLiteral("save"));
  EXPECT_TRUE(window.calls.contains(QStringLiteral("settings")));
  EXPECT_EQ(window.calls.last(), QStringLiteral("history"));
  EXPECT_EQ(opener.currLibPath(), file);
}

// The file dialog starts where it answered last; Cancel opens nothing.
TEST_F(LibraryOpenerTest, TheFileDialogStartsAtTheWorkPathAndKeepsItsAnswer) {
  const QString file = library(QStringLiteral("Books.ebl"));
  CommonDialog dialog;
  opener.setWorkPath(path(QStringLiteral("elsewhere.ebl")));
  prompter.answer(QString());
  opener.openPicked(dialog);
  EXPECT_EQ(prompter.lastInitialPath(), path(QStringLiteral("elsewhere.ebl")));
  EXPECT_TRUE(window.calls.isEmpty());

  prompter.answer(file);
  opener.openPicked(dialog);
  EXPECT_EQ(opener.workPath(), file);
  EXPECT_EQ(window.calls.last(), QStringLiteral("history"));
  EXPECT_TRUE(window.books.openOK());
}

// A start with no library used last opens the personal library as a
// command opens one, and lists it; without one the status says how to open
// one. The file dialog, never answered, starts where the personal library is.
TEST_F(LibraryOpenerTest, AFirstStartOpensThePersonalLibraryOrSaysHowToOpenOne) {
  const testsupport::ScopedEnv data("XDG_DATA_HOME",
                                    QFile::encodeName(path(QStringLiteral("data"))));
  opener.openStartLibrary(commandLine({}));
  EXPECT_EQ(window.calls, QStringList{"msg1 No book library is open; Ctrl+O opens one."});
  EXPECT_FALSE(window.books.openOK());
  CommonDialog dialog;
  prompter.answer(QString());
  opener.openPicked(dialog);
  EXPECT_EQ(prompter.lastInitialPath(), path(QStringLiteral("data/vorn/")));

  const QString personal = platform::locations::personalLibraryFile();
  testsupport::LibraryWriter(personal).addClass(1, QStringLiteral("My Documents"));
  window.calls.clear();
  opener.openStartLibrary(commandLine({}));
  EXPECT_EQ(window.calls, (QStringList{"forget", "prepare", "settings", "tree " + caption(personal),
                                       "history", "place", "save"}));
  EXPECT_EQ(opener.currLibPath(), personal);
  EXPECT_EQ(opener.history().entries(), QStringList{personal});
  EXPECT_TRUE(window.books.openOK());
}

TEST_F(LibraryOpenerTest, EmptyTableNamesAreThePresetOnes) {
  opener.setTableNames(QString(), QStringLiteral("texts"));
  EXPECT_EQ(opener.treeTabName(), QStringLiteral("tree"));
  EXPECT_EQ(opener.nrTabName(), QStringLiteral("texts"));
}

}  // namespace

}  // namespace browser
