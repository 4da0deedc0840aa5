/*
 * Two event filters serve the manager's window. KeyPreview watches the whole application for Esc
 * and asks a running command to stop. ControlFilter turns keys and clicks on the trees, the list
 * and a picture into commands or context menus. Its key-up and click handlers go through
 * runCommand, so they are refused while another command runs. Apart from the tree's Delete
 * override, the watched controls still receive their events.
 */
#include "manager/ui/private/window_filters.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include "manager/ui/library_tree.h"
#include "manager/ui/window_commands.h"
#include "toolkit/core/command_run.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"

namespace manager {

FormQuillmoor书库管理器::KeyPreview::KeyPreview(FormQuillmoor书库管理器& form) : m_form(form) {
  // The filter sits on the application, so it sees the events of other windows and objects too;
  // eventFilter has to sort them out itself.
  qApp->installEventFilter(this);
}

// Esc asks the running command to stop.
bool FormQuillmoor书库管理器::KeyPreview::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // One press can pass here several times, since Qt offers an ignored key to the parent widgets as
  // well. Taking it only at the widget with the focus avoids asking again for each parent.
  if (widget == nullptr || widget->window() != &m_form || !widget->hasFocus()) return false;
  toolkit::CommandRun& run = m_form.m_statusBar->commandRun();
  if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && run.busy()) run.requestStop();
  return false;
}

bool FormQuillmoor书库管理器::ControlFilter::eventFilter(QObject* watched, QEvent* event) {
  // The tree keeps the Delete key from the menu's shortcut: its key-up
  // deletes, so one press deletes once.
  if (watched == m_form.m_tvw1 && event->type() == QEvent::ShortcutOverride &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary KeyPress instead of
    // firing the shortcut.
    event->accept();
    return true;
  }
  // A held key sends repeated presses and releases. Both branches skip the repeats, so holding a
  // key counts as one press and runs one command, at the real release.
  if (watched == m_form.m_tvw1 && event->type() == QEvent::KeyPress &&
      !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
    m_form.m_libraryTree->noteKeyPress();
  }
  if (watched == m_form.m_tvw1 && event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat()) {
      m_form.m_commands->runCommand([this, code = key->key(), modifiers = key->modifiers()] {
        m_form.tvw1_KeyUp(code, modifiers);
      });
    }
    return false;
  }
  const bool press = event->type() == QEvent::MouseButtonPress;
  const bool release = event->type() == QEvent::MouseButtonRelease;
  if (!press && !release) return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint at = mouse->globalPosition().toPoint();
  if (watched == m_form.m_picture1 && press && mouse->button() != Qt::LeftButton) {
    popUpOver(m_form.m_picture1, m_form.m_commands->menuNamed(QStringLiteral("tmenu")), at, false);
  } else if (release && mouse->button() == Qt::LeftButton && watched == m_form.m_tvw1->viewport() &&
             m_form.m_tvw1->nodeAtPoint(mouse->position().toPoint()) != nullptr) {
    // The click runs once the tree has taken the release.
    QMetaObject::invokeMethod(
        this, [this] { m_form.m_commands->runCommand([this] { m_form.tvw1_Click(); }); },
        Qt::QueuedConnection);
  } else if (mouse->button() != Qt::RightButton) {
    // Only the right button gets past this point. The trees open their menu on the press, the list
    // on the release, when its own handling of the press is over.
    return false;
  } else if (press && watched == m_form.m_tvw1->viewport()) {
    popUpOver(m_form.m_tvw1, m_form.m_commands->menuNamed(QStringLiteral("pmenu")), at, true);
  } else if (press && watched == m_form.m_tvw2->viewport()) {
    popUpOver(m_form.m_tvw2, m_form.m_commands->menuNamed(QStringLiteral("pmenu2")), at, true);
  } else if (release && watched == m_form.m_listView1->viewport()) {
    popUpOver(m_form.m_listView1, m_form.m_commands->menuNamed(QStringLiteral("pmenu3")), at,
              false);
  }
  return false;
}

void FormQuillmoor书库管理器::ControlFilter::popUpOver(QWidget* view, QMenu* menu, const QPoint& at,
                                                       bool selectUnder) {
  // The cast below holds because only the two trees are passed with `selectUnder` set. A click
  // beside the nodes leaves the selection alone but still opens the menu.
  if (selectUnder) {
    auto* tree = static_cast<toolkit::TreeView*>(view);
    if (platform::ui::TreeNode* node = tree->nodeAtPoint(tree->viewport()->mapFromGlobal(at))) {
      tree->setSelectedNode(node);
      tree->setDropHighlight(nullptr);
    }
  }
  // popup returns at once, so the filter does not wait for the user's choice.
  if (menu) menu->popup(at);
}

}  // namespace manager
