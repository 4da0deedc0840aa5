#include <gtest/gtest.h>

#include <QLineEdit>
#include <utility>
#include <vector>

#include "foundation/cls_file_path.h"
#include "foundation/mod_public.h"
#include "manager/ui/book_view.h"
#include "platform/window_services/pump.h"
#include "tests/support/library_writer.h"
#include "tests/support/program_home.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"
#include "toolkit/core/command_run.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

namespace manager {

namespace {

// A window stand-in over an open library: it records what the view asks of
// it and answers its class passwords as `unlocks` says.
class StubBookViewHost final : public BookViewHost {
 public:
  void showmsg(const QString& text, int panel) override { messages.emplace_back(panel, text); }
  bool runCommand(const std::function<void()>& command) override {
    command();
    return true;
  }
  toolkit::CommandRun& commandRun() override { return m_run; }
  qint32 hwnd() const override { return 7; }
  store::Library* cbook() const override { return book; }
  QAction* actionNamed(const QString&) const override { return nullptr; }
  const QString& currentLibraryPath() const override { return libraryPath; }
  std::optional<bool> gotoBookID(std::int32_t, bool) override { return false; }
  void tvw1_Click() override { ++clicks; }
  int openClassNode(platform::ui::TreeNode&) override { return 0; }
  bool unlockClassesAbove(qint32) override { return unlocks; }
  void showPane(QWidget* pane) override { panes.push_back(pane); }
  void hidePanesBut(QWidget* kept) override { panes.push_back(kept); }
  void hideListPanes() override {}
  void recordSelection(qint32 id) override { recorded.push_back(id); }
  void updateRingCaret(qint32 id, qint32 caret) override { carets.emplace_back(id, caret); }

  store::Library* book = nullptr;
  QString libraryPath;
  bool unlocks = true;
  int clicks = 0;
  std::vector<std::pair<int, QString>> messages;
  std::vector<QWidget*> panes;
  std::vector<qint32> recorded;
  std::vector<std::pair<qint32, qint32>> carets;

 private:
  toolkit::NoView m_view;
  toolkit::CommandRun m_run{m_view};
};

// The view alone on its controls, over Shelf with the texts "First" and
// "Second" and the locked class Inner holding "Deep"; the tree holds the
// same rows.
class BookViewAloneTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    testsupport::TempDirTest::SetUp();
    m_hives = testsupport::setUpProgramHome(dir());
    ModPublic::initPublicVars();
    library = std::make_unique<testsupport::LibraryWriter>(path(QStringLiteral("Books.ebl")));
    shelf = library->addClass(1, QStringLiteral("Shelf"));
    first = library->addBook(shelf, QStringLiteral("First"), "first words");
    second = library->addBook(shelf, QStringLiteral("Second"), "second words");
    inner = library->addClass(shelf, QStringLiteral("Inner"));
    deep = library->addBook(inner, QStringLiteral("Deep"), "deep words");
    library->protect(inner, QStringLiteral("pw"));
    host.book = &library->store();
    host.libraryPath = path(QStringLiteral("Books.ebl"));
    addNode(QString(), shelf, QStringLiteral("Shelf"), QStringLiteral("path"));
    addNode(key(shelf), first, QStringLiteral("First"), QStringLiteral("nr"));
    addNode(key(shelf), second, QStringLiteral("Second"), QStringLiteral("nr"));
    addNode(key(shelf), inner, QStringLiteral("Inner"), QStringLiteral("path"));
    addNode(key(inner), deep, QStringLiteral("Deep"), QStringLiteral("nr"));
    surface.resize(600, 400);
    media.setForms(&surface);
    media.setRtextbox(&text);
    media.initCls();
    view = std::make_unique<BookView>(
        host, BookView::Controls{surface, tree, text, titleBox, media, nullptr, nullptr, dialog});
    surface.show();
  }
  void TearDown() override {
    view.reset();
    testsupport::tearDownProgramHome();
  }

  static QString key(qint32 id) { return QString::number(id) + QStringLiteral("id"); }
  void addNode(const QString& parentKey, qint32 id, const QString& title, const QString& tag) {
    tree.add(parentKey, key(id), title).setTag(tag);
  }
  void select(qint32 id) { tree.setSelectedNode(tree.find(key(id))); }
  void showRow(qint32 id) {
    select(id);
    view->showSelectedBook(false);
    platform::ui::pumpMessages();
  }

  platform::registry::HiveFiles m_hives;
  testsupport::ScriptedPrompter prompter;
  std::unique_ptr<testsupport::LibraryWriter> library;
  qint32 shelf = 0;
  qint32 first = 0;
  qint32 second = 0;
  qint32 inner = 0;
  qint32 deep = 0;
  StubBookViewHost host;
  QWidget surface;
  toolkit::TreeView tree{&surface};
  toolkit::RichTextBox text{&surface};
  QLineEdit titleBox;
  CMediaShow media;
  CommonDialog dialog;
  std::unique_ptr<BookView> view;
};

// A book shows its text, its title in the key box and joins the selection
// ring; a class or a book behind a refused password shows nothing and keeps
// the book shown before, whose caret goes to the ring when another is shown.
TEST_F(BookViewAloneTest, ABookShowsAndJoinsTheRingAClassOrALockedBookDoesNot) {
  showRow(first);
  EXPECT_EQ(view->shownBookID(), first);
  EXPECT_EQ(text.Text(), QStringLiteral("first words"));
  EXPECT_EQ(titleBox.text(), QStringLiteral("First"));
  EXPECT_EQ(host.recorded, std::vector<qint32>{first});

  const struct {
    qint32 row;
    bool unlocks;
  } refused[] = {{inner, true}, {deep, false}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.row);
    host.unlocks = c.unlocks;
    host.panes.clear();
    showRow(c.row);
    EXPECT_EQ(view->shownBookID(), first);
    EXPECT_EQ(host.panes, std::vector<QWidget*>{nullptr});
    EXPECT_EQ(host.recorded.size(), 1U);
  }

  host.unlocks = true;
  text.setSelStart(3);
  showRow(second);
  EXPECT_EQ(view->shownBookID(), second);
  EXPECT_EQ(host.carets.front(), std::make_pair(first, 3));
}

// The shown text is saved into the shown book only: with another row
// selected nothing is written and the failure is told.
TEST_F(BookViewAloneTest, TheShownTextIsSavedIntoTheShownBookOnly) {
  showRow(first);
  text.setText(QStringLiteral("edited words"));
  view->saveShownText();
  EXPECT_EQ(library->store().contentOf(first), QByteArray("edited words"));
  EXPECT_EQ(host.messages.back(), std::make_pair(1, QStringLiteral("First saved. ")));

  select(second);
  text.setText(QStringLiteral("not for the second"));
  view->saveShownText();
  EXPECT_EQ(library->store().contentOf(second), QByteArray("second words"));
  EXPECT_EQ(host.messages.back(), std::make_pair(1, QStringLiteral("Second saving failure!")));
}

// A new text book goes beside the selected book under the name typed, is
// selected and clicked; a name already used in that class is refused.
TEST_F(BookViewAloneTest, ANewDocumentGoesBesideTheSelectionUnderAFreeName) {
  select(first);
  prompter.answer(QStringLiteral("Third"));
  view->createDocument(QStringLiteral("txt"));
  EXPECT_EQ(view->newDocName(), QStringLiteral("Third"));
  ASSERT_NE(tree.selectedNode(), nullptr);
  EXPECT_EQ(tree.selectedNode()->text(), QStringLiteral("Third"));
  EXPECT_EQ(tree.selectedNode()->parent()->key(), key(shelf));
  EXPECT_EQ(host.clicks, 1);

  prompter.answer(QStringLiteral("Second"));
  view->createDocument(QStringLiteral("txt"));
  EXPECT_EQ(host.messages.back(),
            std::make_pair(0, QStringLiteral("Second Docment exist, can't be created!")));
  EXPECT_EQ(host.clicks, 1);
}

}  // namespace

}  // namespace manager
