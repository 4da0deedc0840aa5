/*
 * Turns the rows of a table into the items of a tool bar. buildToolBar deals with place holders
 * and separators first and makes both kinds of button on one shared path, after which addDropDown
 * gives a drop-down its menu. Clicks go back to the window through the handlers: a button sends
 * its key, a menu item its tag and text.
 */
#include "toolkit/tool_bar_table.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "toolkit/tool_icon.h"

namespace toolkit {

namespace {

void addPlaceHolder(QToolBar& bar, int width) {
  auto* holder = new QWidget(&bar);
  holder->setObjectName(QStringLiteral("placeHolder"));
  holder->setFixedSize(width, 16);
  bar.addWidget(holder);
}

void addDropDown(QToolBar& bar, QAction& button, const ToolBarHandlers& handlers) {
  auto* dropDown = new QMenu(&bar);
  dropDown->setObjectName(QStringLiteral("searchMenu"));
  for (const QString& text : handlers.dropDownItems) {
    QAction* item = dropDown->addAction(text);
    item->setData(handlers.dropDownTag);
    // The lambda holds its own copy of the handler, so `handlers` need not outlive the build; with
    // an empty handler a click does nothing.
    QObject::connect(item, &QAction::triggered, &bar, [item, click = handlers.menuClick] {
      if (click) click(item->data().toString(), item->text());
    });
  }
  button.setMenu(dropDown);
  // The bar has a widget for the action only once the action is added to it, so buildToolBar calls
  // addAction before this. MenuButtonPopup gives the arrow its own area, and a click on the rest
  // still triggers the button's action.
  if (auto* tool = qobject_cast<QToolButton*>(bar.widgetForAction(&button)))
    tool->setPopupMode(QToolButton::MenuButtonPopup);
}

}  // namespace

QStringList searchDropDownItems() {
  return {QStringLiteral("Search Title"), QStringLiteral("Search Class"),
          QStringLiteral("Search TextDoc"), QStringLiteral("Search AllDoc")};
}

void buildToolBar(QToolBar& bar, std::span<const ToolBarRow> rows, int placeHolderWidth,
                  const ToolBarHandlers& handlers) {
  for (const ToolBarRow& row : rows) {
    const QString key = QString::fromLatin1(row.key);
    if (row.kind == ToolItem::PlaceHolder) {
      addPlaceHolder(bar, placeHolderWidth);
      continue;
    }
    if (row.kind == ToolItem::Separator) {
      QAction* separator = bar.addSeparator();
      separator->setObjectName(key);
      separator->setData(key);
      continue;
    }
    // The mark is read as UTF-8 because some marks, such as the arrow U+2191 of kUp, lie outside
    // Latin-1.
    auto* button = new QAction(
        toolIcon(QString::fromLatin1(row.themeIcon), QString::fromUtf8(row.mark)), QString(), &bar);
    button->setObjectName(key);
    button->setData(key);
    button->setToolTip(QString::fromLatin1(row.tip));
    bar.addAction(button);
    QObject::connect(button, &QAction::triggered, &bar, [key, click = handlers.buttonClick] {
      if (click) click(key);
    });
    if (row.kind == ToolItem::DropDown) addDropDown(bar, *button, handlers);
  }
}

}  // namespace toolkit
