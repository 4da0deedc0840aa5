#include <gtest/gtest.h>

#include <QLineEdit>
#include <QWidget>
#include <memory>

#include "foundation/cls_file_path.h"
#include "manager/mod_ui.h"
#include "manager/ui/library_tree.h"
#include "manager/ui/text_commands.h"
#include "tests/support/library_writer.h"
#include "tests/support/temp_dir.h"
#include "toolkit/core/command_run.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"

namespace manager {

namespace {

// A runner's view that remembers the largest bar it was asked to show.
class BarView final : public toolkit::CommandRunView {
 public:
  void paintPanel(int, const QString&) override {}
  void showProgress(int maximum) override { largest = qMax(largest, maximum); }

  int largest = 0;
};

// A window stand-in over an open library; its tree is filled by a library
// tree on the same view.
class StubTextHost final : public TextCommandsHost, public LibraryTreeHost {
 public:
  void showmsg(const QString& text, int) override { messages << text; }
  toolkit::CommandRun& commandRun() override { return run; }
  store::Library* cbook() const override { return book; }
  void showClassPanes() override {}

  store::Library* book = nullptr;
  QStringList messages;
  BarView bar;
  toolkit::CommandRun run{bar};
};

// The commands alone over Shelf with the text books "One" and "Two", the
// Word book "Doc" and the class Sub with the text book "Three".
class TextCommandsAloneTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    testsupport::TempDirTest::SetUp();
    library = std::make_unique<testsupport::LibraryWriter>(path(QStringLiteral("Text.ebl")));
    shelf = library->addClass(1, QStringLiteral("Shelf"));
    one = library->addBook(shelf, QStringLiteral("One"), "a cat");
    two = library->addBook(shelf, QStringLiteral("Two"), "two cats");
    doc = library->addBook(shelf, QStringLiteral("Doc"), "cat", QStringLiteral("doc"));
    const qint32 sub = library->addClass(shelf, QStringLiteral("Sub"));
    three = library->addBook(sub, QStringLiteral("Three"), "cat");
    host.book = &library->store();
    tree.fill();
    // The program's shared file-path object, which the window's load makes.
    ModUI::cfilePath = std::make_unique<clsFilePath>();
  }
  void TearDown() override {
    ModUI::cfilePath.reset();
    testsupport::TempDirTest::TearDown();
  }

  void select(qint32 id) { ASSERT_TRUE(tree.gotoBookID(id, false).value_or(false)) << id; }
  QByteArray content(qint32 id) {
    QByteArray bytes;
    library->store().getNR(id, bytes);
    return bytes;
  }

  std::unique_ptr<testsupport::LibraryWriter> library;
  qint32 shelf = 0;
  qint32 one = 0;
  qint32 two = 0;
  qint32 doc = 0;
  qint32 three = 0;
  StubTextHost host;
  QWidget window;
  toolkit::TreeView view;
  toolkit::ReportListView files;
  QLineEdit titleBox;
  toolkit::RichTextBox text;
  LibraryTree tree{host, {view, titleBox, text}, 3};
  TextCommands commands{host, {view, files, window}};
};

// The definitions apply to the text books of the selected class, those of
// its subclasses only when asked, with the host's bar counting the books.
TEST_F(TextCommandsAloneTest, TheDefinitionsRewriteTheSelectedClassesTextBooks) {
  commands.setReplaceDefs(QStringLiteral("cat\\#/dog\r\n"));
  select(shelf);
  host.run.run([&] { commands.replaceInSelected(false); });
  EXPECT_EQ(host.messages.back(), QStringLiteral("Replacing content of Shelffinished!"));
  EXPECT_EQ(content(one), "a dog");
  EXPECT_EQ(content(two), "two dogs");
  EXPECT_EQ(content(doc), "cat");
  EXPECT_EQ(content(three), "cat");
  EXPECT_GT(host.bar.largest, 0);

  select(shelf);
  host.run.run([&] { commands.replaceInSelected(true); });
  EXPECT_EQ(host.messages.back(), QStringLiteral("Replacing content of Shelf finished!"));
  EXPECT_EQ(content(three), "dog");
}

// A class and a book of another format are refused before the store is asked.
TEST_F(TextCommandsAloneTest, TheConversionsTakeOnlyASelectedTextBook) {
  view.setSelectedNode(nullptr);
  commands.convertUnicodeToAnsi();
  EXPECT_EQ(host.messages.back(), QStringLiteral("Please select doc be converted!"));
  commands.convertUtf8ToAnsi();
  EXPECT_EQ(host.messages.back(), QStringLiteral("Please select doc to be converted!"));
  for (const qint32 id : {shelf, doc}) {
    select(id);
    commands.convertUtf8ToAnsi();
    EXPECT_EQ(host.messages.back(), QStringLiteral("only text doc can be converted!")) << id;
  }
}

}  // namespace

}  // namespace manager
