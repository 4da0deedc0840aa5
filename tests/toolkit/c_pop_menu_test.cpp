/*
 * Checks a pop-up menu object through real QMenu widgets: which entries it lists, which id it
 * answers for a choice, and which menus it deletes or leaves alone. Popup returns only when the
 * menu closes, so a test arms whenPopup before a Popup that is to show a menu; the timer then
 * fires inside the menu's event loop and sends the keys. menuOf turns a window id back into its
 * menu, and a null from it shows that the menu is gone.
 */
#include "toolkit/c_pop_menu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRect>
#include <QTimer>
#include <functional>
#include <vector>

#include "platform/widgets/window_id.h"

namespace {

using toolkit::CPopMenu;

// Presses `keys` on the pop-up menu as soon as it shows, from inside its own
// event loop.
void whenPopup(std::vector<int> keys) {
  auto* timer = new QTimer;
  timer->setInterval(2);
  // The keys are captured by value, as whenPopup has returned by the time the timer fires.
  QObject::connect(timer, &QTimer::timeout, [timer, keys] {
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup || !popup->isVisible()) return;
    // Stopped before the keys go out, so that no later tick sends them again; deleteLater, because
    // this code runs inside the timer's own signal.
    timer->stop();
    timer->deleteLater();
    for (const int key : keys) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(popup, &press);
    }
  });
  timer->start();
}

QMenu* menuOf(std::int32_t id) {
  return qobject_cast<QMenu*>(platform::ui::widgetOfWindowId(id));
}

// The entries as "text" or "-" for a separator.
QStringList entries(const QMenu& menu) {
  QStringList list;
  for (const QAction* action : menu.actions())
    list << (action->isSeparator() ? QStringLiteral("-") : action->text());
  return list;
}

TEST(CPopMenuTest, EntriesHaveIdsFromOneAndSeparatorsCount) {
  CPopMenu pop;
  const std::int32_t id =
      pop.Create({QStringLiteral("Open"), QStringLiteral("-"), QStringLiteral("Close")}, 3);
  ASSERT_NE(menuOf(id), nullptr);
  EXPECT_EQ(entries(*menuOf(id)),
            (QStringList{QStringLiteral("Open"), QStringLiteral("-"), QStringLiteral("Close")}));
  // No entry is active at first, so one Down reaches Open and the next skips the separator to
  // Close, whose id is 3 because the separator took 2.
  whenPopup({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
  EXPECT_EQ(pop.Popup(), 3);
  EXPECT_EQ(pop.SelMenuString(), QStringLiteral("Close"));
  // The object's own menu goes once an entry was chosen.
  EXPECT_EQ(menuOf(id), nullptr);
  // Nothing is in hand any more, so no menu opens and no keys are armed.
  EXPECT_EQ(pop.Popup(), 0);
}

TEST(CPopMenuTest, ABlankTextIsASeparatorOnlyForCreate) {
  const QStringList texts{QStringLiteral("A"), QStringLiteral(" "), QStringLiteral("B"), QString(),
                          QStringLiteral(" - ")};
  CPopMenu made, madeFromValues;
  const std::int32_t id = made.Create(texts, 5);
  EXPECT_EQ(entries(*menuOf(id)),
            (QStringList{QStringLiteral("A"), QStringLiteral("-"), QStringLiteral("B"),
                         QStringLiteral("-"), QStringLiteral("-")}));
  // create2 keeps a space and an empty value as entries and turns 42 into its digits; only the
  // dash, with its spaces ignored, becomes a separator.
  const std::int32_t id2 = madeFromValues.create2(
      {QStringLiteral("A"), QStringLiteral(" "), 42, QVariant(), QStringLiteral(" - ")});
  EXPECT_EQ(entries(*menuOf(id2)),
            (QStringList{QStringLiteral("A"), QStringLiteral(" "), QStringLiteral("42"), QString(),
                         QStringLiteral("-")}));
  whenPopup({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
  EXPECT_EQ(madeFromValues.Popup(), 2);
  EXPECT_EQ(madeFromValues.SelMenuString(), QStringLiteral(" "));
}

TEST(CPopMenuTest, AShortListAnswersZeroAndKeepsThePartialMenu) {
  CPopMenu pop;
  // Three entries are asked for but two texts given: the answer is 0, yet a and b were added and
  // can be chosen.
  EXPECT_EQ(pop.Create({QStringLiteral("a"), QStringLiteral("b")}, 3), 0);
  whenPopup({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
  EXPECT_EQ(pop.Popup(), 2);
  EXPECT_EQ(pop.SelMenuString(), QStringLiteral("b"));
  // A value without text stops create2 the same way.
  EXPECT_EQ(pop.create2({QStringLiteral("x"), QVariant(QRect(1, 2, 3, 4))}), 0);
  whenPopup({Qt::Key_Down, Qt::Key_Return});
  EXPECT_EQ(pop.Popup(), 1);
  EXPECT_EQ(pop.SelMenuString(), QStringLiteral("x"));
}

TEST(CPopMenuTest, ADismissedPopupAnswersZeroAndChangesNothing) {
  CPopMenu pop;
  const std::int32_t id = pop.Create({QStringLiteral("One"), QStringLiteral("Two")}, 2);
  whenPopup({Qt::Key_Down, Qt::Key_Return});
  ASSERT_EQ(pop.Popup(), 1);
  pop.Create({QStringLiteral("Three"), QStringLiteral("Four")}, 2);
  whenPopup({Qt::Key_Down, Qt::Key_Escape});
  EXPECT_EQ(pop.Popup(), 0);
  // The text of the last completed choice outlives both the new Create and the Escape.
  EXPECT_EQ(pop.SelMenuString(), QStringLiteral("One"));
  // Still in hand: it can be shown again.
  whenPopup({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
  EXPECT_EQ(pop.Popup(), 2);
  EXPECT_EQ(pop.SelMenuString(), QStringLiteral("Four"));
  // This id belongs to the first menu, which went when One was chosen.
  EXPECT_EQ(menuOf(id), nullptr);
}

TEST(CPopMenuTest, AnOwnMenuIsReplacedAndAWindowsSubmenuIsLeftAlone) {
  QMainWindow window;
  QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
  file->addAction(QStringLiteral("&New"));
  QMenu* edit = window.menuBar()->addMenu(QStringLiteral("&Edit"));
  edit->addAction(QStringLiteral("Cu&t"));
  edit->addSeparator();
  edit->addAction(QStringLiteral("&Paste"));
  const std::int32_t hwnd = platform::ui::windowId(&window);

  CPopMenu pop;
  const std::int32_t first = pop.Create({QStringLiteral("x")}, 1);
  const std::int32_t second = pop.Create({QStringLiteral("y")}, 1);
  EXPECT_EQ(menuOf(first), nullptr);
  ASSERT_NE(menuOf(second), nullptr);

  // Submenus count from 1, so 2 is Edit; the answer is 0 even though the menu was taken.
  EXPECT_EQ(pop.createFromForm(hwnd, 2), 0);
  EXPECT_EQ(menuOf(second), nullptr);
  whenPopup({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
  // Cut is 1, the separator 2 and Paste 3; the text keeps its ampersand.
  EXPECT_EQ(pop.Popup(), 3);
  EXPECT_EQ(pop.SelMenuString(), QStringLiteral("&Paste"));
  // The window's submenu stays, in the menu bar and in hand.
  EXPECT_EQ(edit->actions().size(), 3);
  whenPopup({Qt::Key_Down, Qt::Key_Return});
  EXPECT_EQ(pop.Popup(), 1);

  pop.Create({QStringLiteral("z")}, 1);
  // Create lets go of the window's submenu without deleting it or its entries.
  EXPECT_EQ(edit->actions().size(), 3);
  pop.createFromForm(hwnd, 1);
  whenPopup({Qt::Key_Down, Qt::Key_Return});
  EXPECT_EQ(pop.Popup(), 1);
  EXPECT_EQ(pop.SelMenuString(), QStringLiteral("&New"));
  // No submenu there: nothing in hand.
  pop.createFromForm(hwnd, 3);
  EXPECT_EQ(pop.Popup(), 0);
}

}  // namespace
