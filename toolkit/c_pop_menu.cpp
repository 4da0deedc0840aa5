/*
 * Holds one menu at a time, either built here from texts or borrowed from a window's menu bar, and
 * runs it at the mouse pointer. Each way of filling it first drops the former menu, and
 * m_fromWindow decides whether dropping deletes the menu or only forgets it. Popup() turns the
 * chosen action into its position plus 1.
 */
#include "toolkit/c_pop_menu.h"

#include <QCursor>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "platform/widgets/window_id.h"

namespace toolkit {
namespace {

// The menu bar of a window: a main window's, or the one placed on the form.
QMenuBar* menuBarOf(QWidget& window) {
  if (auto* main = qobject_cast<QMainWindow*>(&window))
    return qobject_cast<QMenuBar*>(main->menuWidget());
  return window.findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
}

void appendEntry(QMenu& menu, const QString& text, bool separator) {
  if (separator)
    menu.addSeparator();
  else
    menu.addAction(text);
}

}  // namespace

CPopMenu::~CPopMenu() {
  dropOwnMenu();
}

void CPopMenu::dropOwnMenu() {
  if (!m_fromWindow) delete m_menu;
  m_menu = nullptr;
}

QMenu* CPopMenu::startMenu() {
  dropOwnMenu();
  m_menu = new QMenu;
  m_fromWindow = false;
  return m_menu;
}

std::int32_t CPopMenu::createFromForm(std::int32_t hwnd, std::int32_t subid) {
  dropOwnMenu();
  QWidget* window = platform::ui::widgetOfWindowId(hwnd);
  QMenuBar* bar = window ? menuBarOf(*window) : nullptr;
  const auto actions = bar ? bar->actions() : QList<QAction*>();
  // Position 2 reads actions[1]; a position outside the bar, or an entry without a submenu, leaves
  // the menu null, and Popup() then answers 0.
  m_menu = subid >= 1 && subid <= actions.size() ? actions[subid - 1]->menu() : nullptr;
  m_fromWindow = true;
  return 0;
}

std::int32_t CPopMenu::Create(const QStringList& param, std::int32_t n) {
  QMenu* menu = startMenu();
  for (std::int32_t i = 1; i <= n; ++i) {
    if (i > param.size()) return 0;
    const QString& text = param[i - 1];
    const QString trimmed = text.trimmed();
    appendEntry(*menu, text, trimmed.isEmpty() || trimmed == QLatin1String("-"));
  }
  return platform::ui::windowId(menu);
}

std::int32_t CPopMenu::create2(const QVariantList& param) {
  QMenu* menu = startMenu();
  for (const QVariant& value : param) {
    if (value.isValid() && !value.canConvert<QString>()) return 0;
    const QString text = value.toString();
    appendEntry(*menu, text, text.trimmed() == QLatin1String("-"));
  }
  return platform::ui::windowId(menu);
}

std::int32_t CPopMenu::Popup() {
  if (!m_menu) return 0;
  // exec() runs an event loop in which the menu can be destroyed, so a guarded pointer is checked
  // afterwards.
  const QPointer<QMenu> menu = m_menu;
  QAction* chosen = menu->exec(QCursor::pos());
  if (!chosen || !menu) return 0;
  const auto id = static_cast<std::int32_t>(menu->actions().indexOf(chosen) + 1);
  // indexOf() gives -1 for an action of a nested submenu, which becomes 0 here.
  if (id == 0) return 0;
  m_selMenuString = chosen->text();
  // Deleting the menu deletes its actions too, so the text is read first.
  if (!m_fromWindow) dropOwnMenu();
  return id;
}

}  // namespace toolkit
