/*
 * A fixed table of rows, one for each kind of item plus one whose icon name the theme lacks, is
 * turned into a tool bar. The first test reads the items back from the bar in order, then triggers
 * actions and compares what the handlers heard. The second looks at the icon that is drawn when
 * the theme has none.
 */
#include "toolkit/tool_bar_table.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "toolkit/tool_icon.h"

namespace {

using toolkit::ToolBarRow;
using toolkit::ToolItem;

constexpr ToolBarRow kRows[] = {
    {"open", ToolItem::Button, "Open it", "document-open", "O"},
    {"search", ToolItem::DropDown, "Search it", "edit-find", "S"},
    {"s1", ToolItem::Separator, "", "", ""},
    {"", ToolItem::PlaceHolder, "", "", ""},
    {"quit", ToolItem::Button, "Leave", "no-such-icon-anywhere", "X"},
};

TEST(ToolBarTableTest, RowsBecomeNamedItemsInOrderAndTheirClicksTellKeyTagAndText) {
  QToolBar bar;
  QStringList heard;
  toolkit::ToolBarHandlers handlers;
  // The menu entries and the tag come from the handlers and not from the row, which has no field
  // for them.
  handlers.dropDownItems = {QStringLiteral("One"), QStringLiteral("Two")};
  handlers.dropDownTag = QStringLiteral("se");
  handlers.buttonClick = [&](const QString& key) { heard << key; };
  handlers.menuClick = [&](const QString& tag, const QString& text) { heard << tag + ':' + text; };
  toolkit::buildToolBar(bar, kRows, 40, handlers);

  QStringList keys;
  for (QAction* action : bar.actions()) {
    QWidget* widget = bar.widgetForAction(action);
    // A place holder is recognised by its widget's name and recorded by its width, so the 40
    // passed to buildToolBar appears as "[40]". Other items are recorded by their action's name.
    keys << (widget && widget->objectName() == u"placeHolder"
                 ? QStringLiteral("[%1]").arg(widget->width())
                 : action->objectName());
  }
  EXPECT_EQ(keys, (QStringList{"open", "search", "s1", "[40]", "quit"}));
  auto* search = bar.findChild<QAction*>(QStringLiteral("search"));
  EXPECT_EQ(search->toolTip(), QStringLiteral("Search it"));
  EXPECT_EQ(search->data().toString(), QStringLiteral("search"));
  EXPECT_TRUE(bar.findChild<QAction*>(QStringLiteral("s1"))->isSeparator());
  // The cast gives null if the bar made some other widget for the action, which the next line
  // catches.
  auto* arrow = qobject_cast<QToolButton*>(bar.widgetForAction(search));
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->popupMode(), QToolButton::MenuButtonPopup);
  ASSERT_EQ(search->menu(), bar.findChild<QMenu*>(QStringLiteral("searchMenu")));

  bar.findChild<QAction*>(QStringLiteral("quit"))->trigger();
  // Triggering the item itself reports its key like a button. Its second menu entry reports the
  // tag and the text joined by a colon, "se:Two".
  search->trigger();
  search->menu()->actions().at(1)->trigger();
  EXPECT_EQ(heard, (QStringList{"quit", "search", "se:Two"}));
}

// A name the theme lacks gives the drawn tile, at the bar's three sizes.
TEST(ToolBarTableTest, AnIconTheThemeLacksIsTheDrawnMark) {
  const QIcon icon =
      toolkit::toolIcon(QStringLiteral("no-such-icon-anywhere"), QStringLiteral("X"));
  // An icon taken from the theme would carry its theme name, so an empty name shows that it was
  // drawn.
  EXPECT_TRUE(icon.name().isEmpty());
  EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {24, 24}, {32, 32}}));
  const QImage tile = icon.pixmap(32).toImage();
  EXPECT_EQ(tile.pixelColor(0, 0).alpha(), 0) << "rounded corner";
  // Near the top and halfway across, this pixel lies on the tile's plain fill.
  EXPECT_EQ(tile.pixelColor(16, 3), QColor(200, 220, 245)) << "the tile";
}

}  // namespace
