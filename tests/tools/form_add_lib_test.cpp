/*
 * Tests the window that adds files to a library or exports one, by operating it as a user would. A
 * test sets the global command line, shows the window modally, types a target, presses its buttons
 * and reads the status line, then opens the library or folder on disk to see what was really
 * written. The order matters: the command line must be set before the window is shown, since mode,
 * target and path list are taken from it at load. Settings go to an INI file in the test's own
 * folder, and questions are answered by a scripted prompter.
 */
#include "tools/form_add_lib.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <functional>
#include <optional>

#include <sqlite3.h>
#include <unistd.h>

#include <vector>

#include "foundation/c_inifile.h"
#include "foundation/command_line.h"
#include "foundation/mod_public.h"
#include "platform/widgets/window_id.h"
#include "platform/window_services/prompter.h"
#include "store/ctreebook.h"
#include "store/open_libraries.h"
#include "tests/support/print_qstring.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/step_watch.h"
#include "tests/support/temp_dir.h"
#include "tests/toolkit/window_test_support.h"
#include "toolkit/report_list_view.h"

namespace {

using ModUI::cmdLine;

using testsupport::ScriptedPrompter;
using tools::FormAddLib;

// Gives each test its own settings file and command line, plus helpers that find the window's
// controls by object name. Renaming a control in the window breaks these helpers, because they use
// the result of findChild without checking it.
class AddLibTest : public testsupport::TempDirTest {
 protected:
  // A new settings object on a file in the temporary folder means that the target history and
  // window position of one test don't reach the next.
  void SetUp() override {
    TempDirTest::SetUp();
    ModPublic::initPublicVars();
    cini = std::make_unique<cInifile>();
    cini->setPath(path("VORNManager.INI"));
  }
  // The settings object and the command line are not members of the fixture and outlive it, so
  // both are put back to their empty state here.
  void TearDown() override {
    cini.reset();
    cmdLine = ModUI::cmdLineRec();
  }

  // Replaces the whole command line, so nothing of an earlier call remains. The items are numbered
  // from 1: an empty entry fills index 0 and `count` leaves it out. Two paths therefore give three
  // entries in `items` and a count of 2.
  static void setCommandLine(const QString& opt, const QStringList& items) {
    cmdLine = ModUI::cmdLineRec();
    cmdLine.opt = opt;
    cmdLine.items << QString() << items;
    cmdLine.count = static_cast<qint32>(items.size());
  }

  // Shows the window as the manager does, runs `act` on it once it is up,
  // then closes it unless `act` did.
  static void show(const std::function<void(FormAddLib&)>& act) {
    FormAddLib form;
    form.setLibname(QStringLiteral("book library"));
    form.setExtname(QStringLiteral(".ebl"));
    // This has to be registered before exec(), which does not return until the window closes. The
    // cast relies on the form being the modal window that is up at that moment.
    windowtest::whenModal([act](QWidget& modal) {
      auto& shown = static_cast<FormAddLib&>(modal);
      act(shown);
      if (shown.isVisible()) shown.close();
    });
    form.exec();
  }

  // Reads the first label inside the status bar, which is where the window shows the outcome of a
  // command. The control must exist while this runs, so tests call it from within show() or on a
  // form they own.
  static QString status(FormAddLib& form) {
    return form.findChild<QStatusBar*>(QStringLiteral("StatusBar1"))
        ->findChildren<QLabel*>()
        .value(0)
        ->text();
  }
  static QString target(FormAddLib& form) {
    return form.findChild<QComboBox*>(QStringLiteral("text1"))->currentText();
  }
  static void setTarget(FormAddLib& form, const QString& text) {
    form.findChild<QComboBox*>(QStringLiteral("text1"))->setCurrentText(text);
  }
  // click() returns after the slots connected directly to the button have run, so go() can read
  // the result on the next line. On a disabled button click() does nothing, and the old status
  // text would be read.
  static void press(FormAddLib& form, const char* button) {
    form.findChild<QPushButton*>(QString::fromLatin1(button))->click();
  }
  static toolkit::ReportListView& list(FormAddLib& form) {
    return *form.findChild<toolkit::ReportListView*>(QStringLiteral("lvw1"));
  }
  // Go, and the status line after it.
  static QString go(FormAddLib& form) {
    press(form, "Command2");
    return status(form);
  }

  // A library with a class "Docs" holding `books` text books.
  QString makeLibrary(const QString& name, int books = 2) {
    const QString lib = path(name);
    ctreebook book;
    EXPECT_TRUE(book.createBookMDB(lib));
    EXPECT_TRUE(book.openDB(lib));
    const qint32 docs = book.insertPathBT(QStringLiteral("Docs"), 1);
    for (int i = 1; i <= books; ++i)
      book.insertText(docs, QStringLiteral("Book %1").arg(i), QStringLiteral("text %1").arg(i));
    book.closeDB();
    return lib;
  }

  // Counts the books below the root by reopening the file, so the number comes from the disk and
  // not from the window. Books under locked classes are included. A library that can't be opened
  // gives -1, which keeps it apart from an empty one with 0.
  static qint32 booksIn(const QString& lib) {
    ctreebook book;
    if (!book.openDB(lib)) return -1;
    IdArray ids;
    const qint32 n = book.getAllNRSubID(1, ids, QString(), ctreebook::LockedSubtrees::Include);
    book.closeDB();
    return n;
  }
};

TEST_F(AddLibTest, LoadTakesTheModeTargetAndCaptionFromTheCommandLine) {
  const struct {
    const char* opt;
    const char* item;
    const char* caption;
    const char* target;  // inside the temporary folder
    // Only "n" in either case means a new library; the unknown letter "q" behaves as "a". The
    // target is the first item with its extension replaced or added, so papers/notes.txt gives
    // papers/notes.ebl, and a trailing slash is dropped first. Export is different: its target is
    // the folder that holds the library.
    bool newZib;
  } cases[] = {
      {"n", "papers/2009", "Add to a New Library", "papers/2009.ebl", true},
      {"N", "papers/notes.txt", "Add to a New Library", "papers/notes.ebl", true},
      {"a", "papers/2009/", "Add to a Old Library", "papers/2009.ebl", false},
      {"x", "libs/my.ebl", "Add to a Old Library", "libs", false},
      {"q", "papers/notes.txt", "Add to a Old Library", "papers/notes.ebl", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opt);
    setCommandLine(QString::fromLatin1(c.opt), {path(QString::fromLatin1(c.item))});
    show([&](FormAddLib& form) {
      EXPECT_TRUE(form.isEnd());
      EXPECT_EQ(form.windowTitle(), QString::fromLatin1(c.caption));
      EXPECT_EQ(form.NewZib(), c.newZib);
      EXPECT_EQ(target(form), path(QString::fromLatin1(c.target)));
      EXPECT_EQ(form.scbook()->ihwnd(), platform::ui::windowId(&form));
      EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
      EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    });
  }
}

TEST_F(AddLibTest, LibnameAndExtnameFollowTheirRules) {
  FormAddLib form;
  form.setLibname(QString());
  EXPECT_EQ(form.libname(), QStringLiteral("Library"));
  const struct {
    const char* given;
    const char* kept;
  } cases[] = {{" ebl ", ".ebl"}, {".zib", ".zib"}, {"", "."}};
  // Blanks at both ends are cut and a leading dot is added where there is none, so " ebl " becomes
  // ".ebl". An empty text becomes a lone dot and does not fall back to ".zib", which is for a
  // window whose extension was never set.
  for (const auto& c : cases) {
    form.setExtname(QString::fromLatin1(c.given));
    EXPECT_EQ(form.extname(), QString::fromLatin1(c.kept)) << c.given;
  }
  // Never set: ".zib" at load.
  setCommandLine(QStringLiteral("n"), {path(QStringLiteral("papers/2009"))});
  FormAddLib unset;
  // Closes the window as soon as it is up. The checks below then look at the form after exec() has
  // returned, when loading and closing have both taken place.
  windowtest::whenModal([](QWidget& modal) { modal.close(); });
  unset.exec();
  EXPECT_EQ(unset.extname(), QStringLiteral(".zib"));
  EXPECT_FALSE(unset.NewZib()) << "cleared when the window closed";
  EXPECT_EQ(unset.scbook(), nullptr) << "the store is released";
}

// Sizes are rounded up to kilobytes; a missing path counts as an empty
// folder; the summary row needs a file; a sparse file of 3 GiB shows in full.
TEST_F(AddLibTest, ThePathListCountsFilesAndSizes) {
  const QString one = writeFile(QStringLiteral("one.bin"), QByteArray(1, 'x'));
  const QString k = writeFile(QStringLiteral("k.bin"), QByteArray(1024, 'x'));
  const QString k1 = writeFile(QStringLiteral("k1.bin"), QByteArray(1025, 'x'));
  writeFile(QStringLiteral("tree/a.txt"), QByteArray(2000, 'a'));
  writeFile(QStringLiteral("tree/sub/b.txt"), QByteArray(100, 'b'));
  QDir().mkpath(path(QStringLiteral("empty")));
  const QString big = path(QStringLiteral("big/huge.bin"));
  QDir().mkpath(path(QStringLiteral("big")));
  {
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Sets the length without writing data. The shift is done in 64 bits because 3 GiB, 3221225472
    // bytes, does not fit a signed 32-bit number; the list has to show it as 3145728K.
    ASSERT_TRUE(f.resize(qint64{3} << 30));
  }
  setCommandLine(QStringLiteral("n"),
                 {one, k, k1, path(QStringLiteral("tree")), path(QStringLiteral("empty")),
                  path(QStringLiteral("gone")), path(QStringLiteral("big"))});
  show([&](FormAddLib& form) {
    toolkit::ReportListView& rows = list(form);
    // The total is rounded once, from the sum of the bytes, and not added up from the rows. The
    // small files make 1 + 1024 + 1025 + 2100 = 4150 bytes, which is 5K, and with 3145728K the
    // total is 3145733K. Adding the rounded rows would give 3145735K.
    const QStringList expected[] = {{one, "1", "1K"},
                                    {k, "1", "1K"},
                                    {k1, "1", "2K"},
                                    {path(QStringLiteral("tree")), "2", "3K"},
                                    {path(QStringLiteral("empty")), "0", "0K"},
                                    {path(QStringLiteral("gone")), "0", "0K"},
                                    {path(QStringLiteral("big")), "1", "3145728K"},
                                    {"Total", "6", "3145733K"}};
    // Seven items and the summary row. The list numbers its rows from 1, hence the i - 1 into the
    // expected array.
    ASSERT_EQ(rows.count(), 8);
    for (int i = 1; i <= rows.count(); ++i) {
      const QStringList row = {rows.item(i)->text(), rows.item(i)->subItem(1),
                               rows.item(i)->subItem(2)};
      EXPECT_EQ(row, expected[i - 1]) << i;
    }
  });
  setCommandLine(QStringLiteral("n"),
                 {path(QStringLiteral("empty")), path(QStringLiteral("gone"))});
  show([&](FormAddLib& form) { EXPECT_EQ(list(form).count(), 2) << "no summary row"; });
}

// A folder of Chinese-named files in sub-folders and a single file: the
// folder becomes a class under the root, the file a book; the library is
// closed afterwards and the target enters the history.
TEST_F(AddLibTest, NewModeCreatesTheLibraryAndImportsFoldersAndFiles) {
  writeFile(QStringLiteral("论文/第一章.txt"), "第一章的内容");
  writeFile(QStringLiteral("论文/附录/表格𠀀.txt"), "表格");
  writeFile(QStringLiteral("论文/附录/空.txt"), "");
  const QString single = writeFile(QStringLiteral("笔记.txt"), "笔记的内容");
  setCommandLine(QStringLiteral("n"), {path(QStringLiteral("论文")), single});
  // The target comes from the first item, the folder, and the single file is imported into the
  // same library.
  const QString lib = path(QStringLiteral("论文.ebl"));
  QString shown;
  QStringList history;
  int progress = -1;
  // The results are copied out inside the callback because the window is destroyed when show()
  // returns. The store is checked here as well, to prove that Go itself closes the library and
  // doesn't leave that to the closing window.
  show([&](FormAddLib& form) {
    shown = go(form);
    EXPECT_FALSE(form.scbook()->openOK());
    EXPECT_FALSE(store::isLibraryOpen(lib));
    auto* box = form.findChild<QComboBox*>(QStringLiteral("text1"));
    for (int i = 0; i < box->count(); ++i) history << box->itemText(i);
    progress = form.findChild<QProgressBar*>()->value();
  });
  EXPECT_EQ(shown, QStringLiteral("3 files imported. 1 empty file left out."))
      << "the empty file is not a book";
  EXPECT_EQ(history, QStringList{lib});
  EXPECT_EQ(progress, 4) << "every file of the Total count was handled";
  ctreebook book;
  ASSERT_TRUE(book.openDB(lib));
  // The lookups follow the path level by level: the folder is a class under root 1, its sub-folder
  // a class inside that, and each file a book whose title has lost the extension.
  const qint32 folder = book.findPidBT(1, QStringLiteral("论文"));
  ASSERT_GT(folder, 0);
  const qint32 appendix = book.findPidBT(folder, QStringLiteral("附录"));
  EXPECT_GT(book.findNrBT(appendix, QStringLiteral("表格𠀀"), QStringLiteral("txt")), 0);
  EXPECT_GT(book.findNrBT(folder, QStringLiteral("第一章"), QStringLiteral("txt")), 0);
  EXPECT_GT(book.findNrBT(1, QStringLiteral("笔记"), QStringLiteral("txt")), 0);
  book.closeDB();
}

// The count of a large import shows whole in the font found.
TEST_F(AddLibTest, TheProgressCountFitsItsBar) {
  FormAddLib form;
  auto* bar = form.findChild<QProgressBar*>(QStringLiteral("progress"));
  bar->setRange(0, 1234567);
  bar->setValue(1234566);
  // The form is not shown, so the bar's minimum width stands for the narrowest case. Eight pixels
  // are kept free of text.
  EXPECT_LT(bar->fontMetrics().horizontalAdvance(bar->text()), bar->minimumWidth() - 8);
}

TEST_F(AddLibTest, NewModeOverAnExistingTargetAsksFirst) {
  const QString item = writeFile(QStringLiteral("notes.txt"), "some notes");
  // Five books in the old library against one file to import: a count of 1 at the end shows a
  // replacement, where adding to the old library would have given 6.
  const QString lib = makeLibrary(QStringLiteral("notes.ebl"), 5);
  const QByteArray before = readFile(lib);
  setCommandLine(QStringLiteral("n"), {item});
  const QString question = QStringLiteral("book library<") + lib + ">existed, overwrite it?";
  {
    // This prompter lives only for the refusal; the block ends it before another one is set up for
    // the acceptance. Answering No must leave each byte of the old library as it was.
    ScriptedPrompter prompter;
    prompter.answer(platform::ui::vbNo);
    show([&](FormAddLib& form) { EXPECT_EQ(go(form), "Check book library failure."); });
    EXPECT_EQ(prompter.prompts(), QStringList{question});
    EXPECT_EQ(prompter.ownBoxes().at(0).title, QStringLiteral("NOTE"));
    EXPECT_EQ(readFile(lib), before);
  }
  ScriptedPrompter prompter;
  prompter.answer(platform::ui::vbYes);
  show([&](FormAddLib& form) { EXPECT_EQ(go(form), "1 files imported."); });
  EXPECT_EQ(booksIn(lib), 1) << "a new library replaced the old one";
}

// "-n" on a library: its default target is a free name beside it, never
// the library itself; a target typed as the library (through another name
// too) or inside a folder item is refused before anything is asked or
// deleted.
TEST_F(AddLibTest, NewModeNeverDeletesTheLibraryItReads) {
  const QString lib = makeLibrary(QStringLiteral("papers.ebl"), 4);
  const QByteArray before = readFile(lib);
  QDir().mkpath(path(QStringLiteral("other")));
  // A link to the same file, so the target's path text differs from the item's while both lead to
  // one library. Comparing path texts alone would not catch it.
  ASSERT_TRUE(QFile::link(lib, path(QStringLiteral("other/alias.ebl"))));
  const QString folder = path(QStringLiteral("docs"));
  writeFile(QStringLiteral("docs/a.txt"), "a");
  setCommandLine(QStringLiteral("n"), {lib, folder});
  // No answers are scripted, and the test later requires that no box was shown. The refusal
  // therefore has to come before the overwrite question.
  ScriptedPrompter prompter;
  show([&](FormAddLib& form) {
    EXPECT_NE(target(form), lib);
    EXPECT_FALSE(QFileInfo::exists(target(form)));
    // One target for each way to clash: the item itself, the item under another name, and a file
    // that does not exist yet but would lie inside a folder being imported.
    for (const QString& typed :
         {lib, path(QStringLiteral("other/alias.ebl")), path(QStringLiteral("docs/new.ebl"))}) {
      setTarget(form, typed);
      EXPECT_TRUE(go(form).startsWith(QStringLiteral("book library<") + typed +
                                      QStringLiteral("> is or lies in the item <")))
          << typed.toStdString();
    }
  });
  EXPECT_TRUE(prompter.ownBoxes().empty()) << "nothing was asked";
  EXPECT_EQ(readFile(lib), before);
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("docs/new.ebl"))));
}

// A library that a store of this program holds open is never deleted by
// either overwrite question.
TEST_F(AddLibTest, AnOpenLibraryIsNeverOverwritten) {
  const QString lib = makeLibrary(QStringLiteral("held.ebl"), 3);
  ctreebook holder;
  // The open store must stay open through both attempts. The item held.txt makes held.ebl the
  // default target, so Go runs straight into the library that is in use.
  ASSERT_TRUE(holder.openDB(lib));
  setCommandLine(QStringLiteral("n"), {writeFile(QStringLiteral("held.txt"), "x")});
  const QString refusal = QStringLiteral("Library <") + lib + "> is open, can't be changed.";
  ScriptedPrompter prompter;
  prompter.answer(lib);  // the save dialog of "&Library"
  show([&](FormAddLib& form) {
    EXPECT_EQ(go(form), refusal);
    press(form, "Command1");
    EXPECT_EQ(status(form), refusal);
    // Picking the open library in the dialog is refused too, and the target box is left empty, so
    // a later Go can't pick up the refused path.
    EXPECT_EQ(target(form), QString());
  });
  EXPECT_TRUE(prompter.ownBoxes().empty()) << "nothing was asked";
  holder.closeDB();
  EXPECT_EQ(booksIn(lib), 3);
}

TEST_F(AddLibTest, AddModeNeverWritesATargetThatIsNoLibrary) {
  const QString item = writeFile(QStringLiteral("notes.txt"), "some notes");
  QByteArray random(4096, '\0');
  // A fixed formula gives the same bytes at each run: byte 0 is 13 and byte 1 is (7919 + 13) % 251
  // = 151.
  for (int i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 7919 + 13) % 251);
  const QString foreign = path(QStringLiteral("foreign.ebl"));
  {
    // An SQLite file of another program, with tables named as a library's.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(foreign).constData(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE tree (a INTEGER); CREATE TABLE nr (b TEXT)", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
  }
  const struct {
    QString file;
    QByteArray bytes;
  } targets[] = {{path(QStringLiteral("random.ebl")), random},
                 {path(QStringLiteral("zero.ebl")), QByteArray()},
                 {foreign, readFile(foreign)}};
  for (const auto& t : targets) {
    SCOPED_TRACE(t.file.toStdString());
    // The SQLite file was already made above and is only compared. The other two are written here
    // by bare file name, since the helper places them in the temporary folder itself.
    if (t.file != foreign) writeFile(QFileInfo(t.file).fileName(), t.bytes);
    setCommandLine(QStringLiteral("a"), {item});
    show([&](FormAddLib& form) {
      setTarget(form, t.file);
      EXPECT_EQ(go(form), QStringLiteral("Open book library failure -- ") + t.file +
                              " is not a book library file.");
    });
    // The message alone is not enough: opening a file as a database could already change it, so
    // the bytes are compared as well. For the zero-length file this means that it must still be
    // empty.
    EXPECT_EQ(readFile(t.file), t.bytes);
  }
  setCommandLine(QStringLiteral("a"), {item});
  show([&](FormAddLib& form) {
    setTarget(form, path(QStringLiteral("missing.ebl")));
    // In add mode a target that does not exist is an error of its own, with another message than a
    // file that is no library, and no new library is made in its place.
    EXPECT_EQ(go(form), "Check book library failure.");
  });
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing.ebl"))));
}

// The root's password is asked at every Go; a refusal ends the Go.
TEST_F(AddLibTest, AProtectedLibraryAsksItsPasswordAtEveryGo) {
  const QString lib = makeLibrary(QStringLiteral("locked.ebl"));
  {
    ctreebook book;
    ASSERT_TRUE(book.openDB(lib));
    // No class id is given, so the password goes on the root and covers the whole library.
    ASSERT_TRUE(book.putPasswd(QStringLiteral("lotus")));
    book.closeDB();
  }
  const QString item = writeFile(QStringLiteral("more.txt"), "more");
  const QString title = QStringLiteral("Please Enter Password for Library locked.ebl");
  ScriptedPrompter prompter;
  // One answer for each Go in the order they run: two correct passwords, then a cancelled prompt.
  // Were the password remembered between runs, the third Go would succeed.
  prompter.answer(QStringLiteral("lotus"))
      .answer(QStringLiteral("lotus"))
      .answer(ScriptedPrompter::Cancel{});
  setCommandLine(QStringLiteral("a"), {item});
  show([&](FormAddLib& form) {
    setTarget(form, lib);
    EXPECT_EQ(go(form), "1 files imported.");
    EXPECT_EQ(go(form), "1 files imported.");
    EXPECT_EQ(go(form), "Open book library failure -- Password check failure.");
  });
  prompter.answer(ScriptedPrompter::Cancel{});
  setCommandLine(QStringLiteral("x"), {lib});
  show([&](FormAddLib& form) {
    setTarget(form, path(QStringLiteral("out")));
    // Export asks the same question but reports the refusal with the prefix "error: ", where
    // adding says "Open book library failure -- ".
    EXPECT_EQ(go(form), "error: Password check failure.");
  });
  EXPECT_EQ(prompter.prompts(), QStringList(4, title));
  // The library began with two books and the same file was imported twice. The second import adds
  // another book and does not replace the first, which gives four.
  EXPECT_EQ(booksIn(lib), 4);
}

// Only item 1 is exported, into a missing nested folder made level by
// level; a class under a password is left out and the status says so; the
// target box shows the library afterwards.
TEST_F(AddLibTest, ExportWritesTheLibraryIntoANewNestedFolder) {
  const QString lib = makeLibrary(QStringLiteral("shelf.ebl"), 2);
  {
    ctreebook book;
    ASSERT_TRUE(book.openDB(lib));
    qint32 secret = book.insertPathBT(QStringLiteral("Secret"), 1);
    book.insertText(secret, QStringLiteral("Diary"), QStringLiteral("kept"));
    // Two books go into the locked class, so the status must speak of two books left out, beside
    // the two files exported from "Docs".
    book.insertText(secret, QStringLiteral("Plans"), QStringLiteral("kept"));
    ASSERT_TRUE(book.putPasswd(QStringLiteral("lotus"), secret));
    book.closeDB();
  }
  const QString out = path(QStringLiteral("out/a/b"));
  // The second library also holds two books. Were it exported too, the status would count four
  // files.
  setCommandLine(QStringLiteral("x"), {lib, makeLibrary(QStringLiteral("other.ebl"))});
  show([&](FormAddLib& form) {
    setTarget(form, out);
    EXPECT_EQ(go(form),
              QStringLiteral("2 files exported. 2 books under a locked class were left out."));
    EXPECT_EQ(target(form), lib);
    EXPECT_FALSE(form.scbook()->openOK());
  });
  ctreebook book;
  ASSERT_TRUE(book.openDB(lib));
  // The export puts a folder named after the root class into the target and the classes below it,
  // so the root's title has to be read from the library before the paths can be checked.
  const QString root = out + u'/' + book.BTByID(1);
  book.closeDB();
  EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/Docs/Book 1.txt")));
  EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/Docs/Book 2.txt")));
  EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/Secret/Diary.txt")));
}

// Two books of one title in one class are two files, and the count says
// what was written.
TEST_F(AddLibTest, ExportWritesEveryBookItCounts) {
  const QString lib = makeLibrary(QStringLiteral("twins.ebl"), 0);
  {
    ctreebook book;
    ASSERT_TRUE(book.openDB(lib));
    const qint32 docs = book.insertPathBT(QStringLiteral("Twins"), 1);
    book.insertText(docs, QStringLiteral("Same"), QStringLiteral("first"));
    book.insertText(docs, QStringLiteral("Same"), QStringLiteral("second"));
    book.closeDB();
  }
  const QString out = path(QStringLiteral("twins-out"));
  setCommandLine(QStringLiteral("x"), {lib});
  show([&](FormAddLib& form) {
    setTarget(form, out);
    EXPECT_EQ(go(form), QStringLiteral("2 files exported."));
  });
  QStringList files;
  // The names given to the two equal titles are not assumed. The test collects the contents of all
  // files below the folder and sorts them, since the order of a directory walk is not fixed.
  QDirIterator it(out, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << readFile(it.next());
  files.sort();
  EXPECT_EQ(files, (QStringList{"first", "second"}));
}

TEST_F(AddLibTest, ExportFailuresLeaveTheLibraryAsItWas) {
  const QString lib = makeLibrary(QStringLiteral("shelf.ebl"), 2);
  const QByteArray before = readFile(lib);
  // Serves two cases: as a target's parent it keeps a folder from being made below it, and as the
  // item it is a file that is no library.
  const QString blocker = writeFile(QStringLiteral("file"), "a file where a folder should be");
  const QString readOnly = path(QStringLiteral("ro"));
  QDir().mkpath(readOnly);
  // The folder may be listed and entered but not written to, so the export finds it in place and
  // fails only when it tries to create something inside.
  QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
  struct Case {
    QStringList items;
    QString folder;
    QString shown;
  };
  std::vector<Case> cases = {
      {{lib}, blocker + QStringLiteral("/sub"), QStringLiteral("Folder can not be created.")},
      {{blocker},
       path(QStringLiteral("out")),
       QStringLiteral("error: ") + blocker + QStringLiteral(" is not a book library file.")},
  };
  // The super-user writes into any folder.
  if (geteuid() != 0) {
    cases.push_back({{lib},
                     readOnly,
                     QStringLiteral("book library<") + lib + QStringLiteral("> exporting to ") +
                         readOnly + QStringLiteral(" failure.")});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown.toStdString());
    setCommandLine(QStringLiteral("x"), c.items);
    show([&](FormAddLib& form) {
      setTarget(form, c.folder);
      EXPECT_EQ(go(form), c.shown);
    });
  }
  QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // Opening and closing the library moves only the header's change counter
  // and the version it is valid for (the journal goes to the log and back).
  const auto content = [](QByteArray file) {
    // Both fields are four bytes long. Zeroing them in the copy from before and in the one from
    // after leaves the rest of the file to be compared byte for byte.
    for (const int offset : {24, 92}) file.replace(offset, 4, QByteArray(4, '\0'));
    return file;
  };
  EXPECT_EQ(content(readFile(lib)), content(before));
  EXPECT_TRUE(QDir(readOnly).isEmpty());
}

TEST_F(AddLibTest, GoPassesOverVanishedItemsAndImportsAFolderNamedTotal) {
  writeFile(QStringLiteral("Total/in total.txt"), "counted");
  const QString gone = writeFile(QStringLiteral("gone.txt"), "soon gone");
  setCommandLine(QStringLiteral("n"), {gone, path(QStringLiteral("Total"))});
  const QString lib = path(QStringLiteral("gone.ebl"));
  show([&](FormAddLib& form) {
    // Two items and the summary row. The folder is called "Total" like the summary, so Go must not
    // mistake one for the other, or the folder would not be imported.
    ASSERT_EQ(list(form).count(), 3);
    // The file goes away after the window has listed it and before Go runs. The vanished item is
    // passed over without ending the run, and only the file in the folder is counted.
    QFile::remove(gone);
    EXPECT_EQ(go(form), "1 files imported.");
  });
  ctreebook book;
  ASSERT_TRUE(book.openDB(lib));
  const qint32 total = book.findPidBT(1, QStringLiteral("Total"));
  ASSERT_GT(total, 0);
  EXPECT_GT(book.findNrBT(total, QStringLiteral("in total"), QStringLiteral("txt")), 0);
  book.closeDB();
  EXPECT_EQ(booksIn(lib), 1);
}

// A file item that cannot be read (a write-only kernel setting refuses
// reading even to the superuser) is reported by the store; the items after
// it are imported.
TEST_F(AddLibTest, AnUnreadableFileItemIsReportedAndTheRestGoesOn) {
  const QString unreadable = QStringLiteral("/proc/sys/vm/drop_caches");
  // The test needs a regular file that refuses to be opened for reading. Where there is none, or
  // it can be read after all, there is nothing to test and it is skipped.
  if (!QFileInfo(unreadable).isFile() || QFile(unreadable).open(QIODevice::ReadOnly))
    GTEST_SKIP() << "no file here that nobody can read";
  const QString before = writeFile(QStringLiteral("before.txt"), "first");
  writeFile(QStringLiteral("after/inside.txt"), "last");
  setCommandLine(QStringLiteral("n"), {before, unreadable, path(QStringLiteral("after"))});
  const QString lib = path(QStringLiteral("before.ebl"));
  QStringList said;
  show([&](FormAddLib& form) {
    ASSERT_EQ(list(form).count(), 4);
    // The watch is local to the callback, so it ends while the window and its store still exist.
    // It collects the store's status texts, since the window's final line gives only the number of
    // files imported.
    const testsupport::StepWatch watch(*form.scbook(), {},
                                       [&](const QString& text) { said << text; });
    EXPECT_EQ(go(form), "2 files imported.");
  });
  // The report must name the file and appear exactly once. The readable file stands before the
  // unreadable item and the folder after it, so the count of two shows that the run continued past
  // the failure.
  EXPECT_EQ(
      said.filter(QStringLiteral("<") + unreadable + QStringLiteral("> was not stored: ")).size(),
      1)
      << said.join(u'\n').toStdString();
  EXPECT_EQ(booksIn(lib), 2);
}

// "&Quit" during a Go stops the import after the book it is at; the count
// so far is shown, the window closes and the library opens with those books.
TEST_F(AddLibTest, QuitDuringAGoStopsItAndCloses) {
  for (int i = 1; i <= 300; ++i)
    writeFile(QStringLiteral("many/%1.txt").arg(i, 3, 10, QLatin1Char('0')), "a book");
  setCommandLine(QStringLiteral("n"), {path(QStringLiteral("many"))});
  FormAddLib form;
  form.setLibname(QStringLiteral("book library"));
  form.setExtname(QStringLiteral(".ebl"));
  int seen = 0;
  int refusedGo = 0;
  // Empty at first because the store to watch exists only once the window has loaded. It is
  // declared after the form, and so would be destroyed before it.
  std::optional<testsupport::StepWatch> watch;
  windowtest::whenModal([&](QWidget&) {
    watch.emplace(*form.scbook(), std::function<void(int)>(), [&](const QString& text) {
      if (!text.startsWith(QStringLiteral("Importing: "))) return;
      // Acts from inside the running import, at the fortieth file. The second Go is pressed first
      // to show that it is refused; Quit then asks the run to stop.
      if (++seen == 40) {
        press(form, "Command2");  // refused while the Go runs
        // If the second Go had started an import of its own, its status texts would have raised
        // `seen` before click() returned. A value of exactly 40 shows that it did nothing.
        refusedGo = seen;
        press(form, "Command3");
      }
    });
    press(form, "Command2");
  });
  form.exec();
  // Closing the window unloaded the store the watch was set on.
  if (watch) watch->storeGone();
  watch.reset();
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(form.isEnd());
  EXPECT_EQ(refusedGo, 40);
  // The exact number of books depends on where the stop takes effect, so only the range is fixed:
  // at least the forty already reached and fewer than all 300. The status line must agree with
  // what the file holds.
  const qint32 stored = booksIn(path(QStringLiteral("many.ebl")));
  EXPECT_GE(stored, 40);
  EXPECT_LT(stored, 300);
  EXPECT_EQ(status(form), QString::number(stored) + QStringLiteral(" files imported."));
}

TEST_F(AddLibTest, TheHistoryKeepsTwentyEntriesAndTheWindowReopensWhereItWas) {
  cini->setSection(QStringLiteral("FastAddLibrarysList"));
  const auto write = [](const QString& key, const QString& value) {
    cini->setKey(key);
    cini->setValue(value);
  };
  // Fills the history to its limit before the window first loads, in the form the window reads: a
  // count, then the entries from item1 to item20.
  write(QStringLiteral("itemCount"), QStringLiteral("20"));
  for (int i = 1; i <= 20; ++i)
    write(QStringLiteral("item%1").arg(i), path(QStringLiteral("lib%1.ebl").arg(i)));
  const QString item = writeFile(QStringLiteral("notes.txt"), "x");
  setCommandLine(QStringLiteral("n"), {item});
  QPoint placed;
  show([&](FormAddLib& form) {
    auto* box = form.findChild<QComboBox*>(QStringLiteral("text1"));
    EXPECT_EQ(box->count(), 20);
    EXPECT_EQ(go(form), "1 files imported.");
    EXPECT_EQ(box->count(), 20) << "a full history overwrites an entry";
    // The new target must be in the box while the count stays at 20, so one of the older entries
    // had to give way.
    EXPECT_EQ(box->findText(path(QStringLiteral("notes.ebl"))) >= 0, true);
    setTarget(form, path(QStringLiteral("lib7.ebl")));
    press(form, "Command2");  // mode n over no file: a new library, an equal entry
    EXPECT_EQ(box->count(), 20);
    // Moves the window by an uneven offset, so that its next position can't match a default place
    // by chance. The position is noted before show() closes the window.
    form.move(form.pos() + QPoint(37, 23));
    placed = form.pos();
  });
  // This is a new window object, so the position and the twenty entries can only come from what
  // the first one stored outside itself.
  show([&](FormAddLib& form) {
    EXPECT_EQ(form.pos(), placed);
    EXPECT_EQ(form.findChild<QComboBox*>(QStringLiteral("text1"))->count(), 20);
  });
}

}  // namespace
