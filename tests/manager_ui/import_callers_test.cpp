// Files imported into a class through each window that offers it: the main
// window's file import, the workbench's drop of files and the add-or-export
// window's Go. The same list gives the same books, titles, order, counts and
// last selected book through all three, and Esc pressed as the import
// begins stops each the same way.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <memory>

#include "manager/mod_ui.h"
#include "platform/window_services/clock.h"
#include "store/ctreebook.h"
#include "tests/manager_ui/manager_fixture.h"
#include "tests/toolkit/window_test_support.h"
#include "toolkit/core/command_run.h"
#include "toolkit/tree_view.h"
#include "tools/form_add_lib.h"
#include "tools/form_copy_each_other.h"

namespace manager {

namespace {

using managertest::Form;

struct ImportOutcome {
  QStringList titles;
  QString text;
  // The book selected in the window's tree afterwards; "" for none or a
  // window without a tree.
  QString selected;
};

struct ImportCase {
  const char* what;
  QStringList names;
  bool escape;
  QStringList titles;
  const char* text;
  const char* selected;
};

// Esc, pressed on `window` as soon as messages run: at the first turn of
// the command started right after.
void pressEscSoon(QWidget* window) {
  QMetaObject::invokeMethod(
      qApp,
      [window] {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(window, &esc);
      },
      Qt::QueuedConnection);
}

class ImportCallersTest : public managertest::ManagerStartTest {
 protected:
  void SetUp() override {
    ManagerStartTest::SetUp();
    platform::ui::setClock(&clock);
    writeFile(QStringLiteral("in/a.txt"), "alpha");
    writeFile(QStringLiteral("in/b.txt"), "bravo");
    writeFile(QStringLiteral("in/c.txt"), "charlie");
    writeFile(QStringLiteral("in/empty.txt"), "");
    writeFile(QStringLiteral("in/void.txt"), "");
  }
  void TearDown() override {
    platform::ui::setClock(nullptr);
    ManagerStartTest::TearDown();
  }

  QStringList files(const QStringList& names) const {
    QStringList out;
    for (const QString& name : names) out << path(QStringLiteral("in/") + name);
    return out;
  }
  // A new library holding the empty class "Shelf" (2); the file's path.
  QString newLibrary(const QString& name) {
    const QString lib = path(name);
    ctreebook writer;
    EXPECT_TRUE(writer.createBookMDB(lib));
    EXPECT_TRUE(writer.openDB(lib));
    EXPECT_EQ(writer.insertPathBT(QStringLiteral("Shelf"), 1), 2);
    writer.closeDB();
    return lib;
  }
  static QStringList booksOf(const QString& lib, qint32 pid) {
    ctreebook reader;
    if (!reader.openDB(lib)) return {QStringLiteral("<no library>")};
    IdArray ids;
    const qint32 n = reader.getSubID(pid, ids, ctreebook::LockedSubtrees::Include);
    QStringList titles;
    for (qint32 i = 1; i <= n; ++i) {
      if (!reader.isPath(ids[i])) titles << reader.BTByID(ids[i]);
    }
    reader.closeDB();
    return titles;
  }
  static QString selectedText(toolkit::TreeView& tree) {
    const platform::ui::TreeNode* node = tree.selectedNode();
    return node != nullptr && node->tag() == u"nr" ? node->text() : QString();
  }

  ImportOutcome viaMainWindow(const ImportCase& c, int at) {
    const QString lib = newLibrary(QStringLiteral("main%1.ebl").arg(at));
    EXPECT_TRUE(form->libraryCommands().openLibrary(lib));
    if (c.escape) pressEscSoon(form.get());
    form->commands().runCommand([&] {
      form->transfers().importFiles(idToKey(2), QStringList{QString()} + files(c.names),
                                    static_cast<qint32>(c.names.size()), false);
    });
    return {booksOf(lib, 2), panelText(1), selectedText(*child<toolkit::TreeView>("tvw1"))};
  }

  ImportOutcome viaWorkbench(const ImportCase& c, int at) {
    const QString lib = newLibrary(QStringLiteral("bench%1.ebl").arg(at));
    EXPECT_TRUE(form->libraryCommands().openLibrary(lib));
    tools::Form书库对拷 bench;
    bench.setCtreebook(*form->cbook());
    bench.show();
    const auto closed = qScopeGuard([&] { bench.close(); });
    toolkit::TreeView* tree = bench.treeOfSide(1);
    if (c.escape) pressEscSoon(&bench);
    bench.commandRun().run([&] { bench.importFiles(tree, ctreebook::nodeKey(2), files(c.names)); });
    return {booksOf(lib, 2), bench.panelText(1), selectedText(*tree)};
  }

  // The window adds to the library's root class; its list is the command
  // line's items.
  ImportOutcome viaAddOrExport(const ImportCase& c, int at) {
    const QString lib = newLibrary(QStringLiteral("added%1.ebl").arg(at));
    ModUI::cmdLine = ModUI::cmdLineRec();
    ModUI::cmdLine.opt = QStringLiteral("a");
    ModUI::cmdLine.items << QString() << files(c.names);
    ModUI::cmdLine.count = static_cast<qint32>(c.names.size());
    const auto cleared = qScopeGuard([] { ModUI::cmdLine = ModUI::cmdLineRec(); });
    QString text;
    tools::FormAddLib window;
    windowtest::whenModal([&](QWidget& modal) {
      modal.findChild<QComboBox*>(QStringLiteral("text1"))->setCurrentText(lib);
      if (c.escape) pressEscSoon(&modal);
      modal.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
      text = modal.findChild<QStatusBar*>(QStringLiteral("StatusBar1"))
                 ->findChildren<QLabel*>()
                 .value(0)
                 ->text();
      if (modal.isVisible()) modal.close();
    });
    window.exec();
    return {booksOf(lib, 1), text, QString()};
  }

  platform::ui::ManualClock clock;
};

TEST_F(ImportCallersTest, TheThreeImportsOfFilesIntoAClassAgree) {
  const ImportCase cases[] = {
      {"two files in order", {"b.txt", "a.txt"}, false, {"b", "a"}, "2 files imported.", "a"},
      {"an empty file makes no book",
       {"a.txt", "empty.txt"},
       false,
       {"a"},
       "1 files imported. 1 empty file left out.",
       "a"},
      {"two empty files",
       {"empty.txt", "b.txt", "void.txt"},
       false,
       {"b"},
       "1 files imported. 2 empty files left out.",
       "b"},
      {"a missing file is passed over",
       {"gone.txt", "c.txt"},
       false,
       {"c"},
       "1 files imported.",
       "c"},
      {"Esc as the import begins", {"a.txt", "b.txt"}, true, {}, "0 files imported.", ""},
  };
  start();
  int at = 0;
  for (const ImportCase& c : cases) {
    ++at;
    SCOPED_TRACE(c.what);
    const QStringList titles(c.titles);
    const ImportOutcome main = viaMainWindow(c, at);
    EXPECT_EQ(main.titles, titles);
    EXPECT_EQ(main.text, QString::fromUtf8(c.text));
    EXPECT_EQ(main.selected, QString::fromUtf8(c.selected));
    const ImportOutcome bench = viaWorkbench(c, at);
    EXPECT_EQ(bench.titles, titles);
    EXPECT_EQ(bench.text, QString::fromUtf8(c.text));
    EXPECT_EQ(bench.selected, QString::fromUtf8(c.selected));
    // The add-or-export window adds what the list names; a missing item is
    // no file and passed over before the import.
    const ImportOutcome added = viaAddOrExport(c, at);
    EXPECT_EQ(added.titles, titles);
    EXPECT_EQ(added.text, QString::fromUtf8(c.text));
  }
}

}  // namespace

}  // namespace manager
