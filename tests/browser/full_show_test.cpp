// The full show driven alone: a plain tree and text box on a library of the
// test's, the window around it a recorder.

#include "browser/full_show.h"

#include <gtest/gtest.h>

#include "foundation/mod_ini.h"
#include "store/ctreebook.h"
#include "tests/browser/pane_library.h"
#include "tests/support/library_writer.h"
#include "tests/support/temp_dir.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"

namespace browser {

namespace {

// The store and the collected messages are plain members, so a test reads them directly; the
// viewer is null, so nothing here may depend on one.
class ShowRecorder : public FullShow::Window {
 public:
  ctreebook* store() override { return &books; }
  CMediaShow* viewer() override { return nullptr; }
  void showmsg(const QString& text) override { messages << text; }

  ctreebook books;
  QStringList messages;
};

class FullShowTest : public testsupport::TempDirTest {
 protected:
  // The base is set up first because path() belongs to it. The library gets one class under row 1,
  // whose id is kept in cls.
  void SetUp() override {
    TempDirTest::SetUp();
    browsertest::openInTree(
        path(QStringLiteral("lib.ebl")), window.books, tree,
        [this](testsupport::LibraryWriter& lib) { cls = lib.addClass(1, QStringLiteral("C")); });
  }
  void TearDown() override { window.books.closeDB(); }
  // Tree keys are the row id followed by "id", so row 5 is found as "5id".
  void select(qint32 id) { tree.setSelectedNode(tree.find(QString::number(id) + "id")); }

  ShowRecorder window;
  QWidget owner;
  toolkit::TreeView tree;
  toolkit::RichTextBox text;
  // Declared after the four objects it is built from, since members are constructed in declaration
  // order.
  FullShow show{owner, tree, text, window};
  qint32 cls = 0;
};

// The first call, with nothing selected, must stay silent; the later comparison with a one-message
// list proves that only the class was answered. No reader is made in either case.
TEST_F(FullShowTest, AClassOrNothingSelectedHasNoFullShow) {
  show.showSelected();
  EXPECT_TRUE(window.messages.isEmpty());
  select(cls);
  show.showSelected();
  EXPECT_EQ(window.messages, QStringList{"Full show is not available for this doc type."});
  EXPECT_EQ(show.reader(), nullptr);
}

}  // namespace

}  // namespace browser
