/*
 * Sends drag and drop events to a tree's viewport and checks what comes back. The fixture builds
 * and shows the tree; a test then calls attach(), whose over handler moves the highlight and
 * answers an action, while its drop handler counts and returns dropEffect. The last test attaches
 * handlers of its own instead.
 */
#include "toolkit/item_drag.h"

#include <gtest/gtest.h>

#include <QMimeData>

#include "platform/window_services/pump.h"
#include "tests/support/drag_events.h"
#include "toolkit/tree_view.h"

namespace {

// A tree of three top-level nodes whose drops are counted.
class ItemDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* key : {"1id", "2id", "3id"})
      tree.add(QString(), QString::fromLatin1(key), QString::fromLatin1(key));
    tree.resize(200, 300);
    tree.show();
    platform::ui::pumpMessages();
  }
  QPoint row(const char* key) {
    return testsupport::rowPoint(tree, tree.find(QString::fromLatin1(key)));
  }
  void attach() {
    toolkit::DragHandlers handlers;
    // followPointer runs whatever the data is; the data and the allowed actions decide just the
    // answer.
    handlers.over = [this](const QMimeData& data, Qt::DropActions allowed, const QPoint& point) {
      toolkit::followPointer(tree, point);
      return toolkit::copyForTextOrFiles(data, allowed);
    };
    handlers.drop = [this](const QMimeData&, Qt::DropActions, const QPoint&) {
      ++drops;
      return dropEffect;
    };
    toolkit::attachDragDrop(tree, std::move(handlers));
  }

  toolkit::TreeView tree;
  int drops = 0;
  // Read through the captured this at the time of a drop, so a test may change it after attach().
  Qt::DropAction dropEffect = Qt::CopyAction;
};

TEST_F(ItemDragTest, TheHighlightFollowsNodesAndIsKeptApartFromEmptySpace) {
  attach();
  const auto text = testsupport::textData("x");
  QWidget& surface = *tree.viewport();
  EXPECT_EQ(testsupport::sendDragMove(surface, row("2id"), *text).action, Qt::CopyAction);
  EXPECT_EQ(tree.dropHighlight(), tree.find("2id"));
  EXPECT_EQ(tree.selectedNode(), tree.find("2id"));
  testsupport::sendDragMove(surface, testsupport::emptyPoint(tree), *text);
  // Empty space has no node, so the highlight stays on 2id, the last one passed, until the leave
  // below clears it.
  EXPECT_EQ(tree.dropHighlight(), tree.find("2id"));
  testsupport::sendDragLeave(surface);
  EXPECT_EQ(tree.dropHighlight(), nullptr);
}

TEST_F(ItemDragTest, TheDropAnswersTheHandlersEffect) {
  attach();
  const auto files = testsupport::filesData({QStringLiteral("/tmp")});
  QWidget& surface = *tree.viewport();
  const struct {
    Qt::DropAction effect;
    bool accepted;
  } cases[] = {{Qt::CopyAction, true}, {Qt::IgnoreAction, false}};
  for (const auto& c : cases) {
    dropEffect = c.effect;
    const auto result = testsupport::sendDrop(surface, row("1id"), *files);
    EXPECT_EQ(result.accepted, c.accepted);
    EXPECT_EQ(result.action, c.effect);
  }
  // The refused drop reached the handler too, since IgnoreAction is the handler's own answer.
  EXPECT_EQ(drops, 2);
}

TEST_F(ItemDragTest, DataOfOtherKindsOrASourceWithoutCopyAllowsNoDrop) {
  attach();
  QMimeData html;
  html.setHtml(QStringLiteral("<b>x</b>"));
  QWidget& surface = *tree.viewport();
  EXPECT_FALSE(testsupport::sendDragMove(surface, row("1id"), html).accepted);
  // Text was taken in the first test; here the source offers a move alone, so no copy can be
  // agreed on.
  EXPECT_FALSE(
      testsupport::sendDragMove(surface, row("1id"), *testsupport::textData("x"), Qt::MoveAction)
          .accepted);
}

TEST_F(ItemDragTest, AViewWithoutADropHandlerTakesNoDrops) {
  toolkit::DragHandlers handlers;
  handlers.start = [](QMimeData&) { return false; };
  toolkit::attachDragDrop(tree, std::move(handlers));
  EXPECT_FALSE(tree.viewport()->acceptDrops());
}

}  // namespace
