/*
 * Turns clicks in the tree, the book list and the letter bar into moves to a record. The handlers
 * find a node or an id, and m_selection and m_navigation do the selecting and showing. Commands
 * started through runCommand share one run, and a tree click held back meanwhile is replayed when
 * that run is over.
 */
#include <QImage>

#include "browser/form_browser.h"
#include "browser/navigation.h"
#include "browser/node_key.h"
#include "browser/tree_selection.h"
#include "platform/error.h"
#include "platform/window_services/list_control.h"
#include "toolkit/core/command_run.h"
#include "toolkit/modtree3_lists.h"
#include "toolkit/picture_box.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"

namespace browser {

// Answers whether this command ran, not whether a replayed click did. The window may be unloaded
// by the command itself, hence the second look at m_unloaded. takeHeldClick is asked last, so it
// is not called while an outer run is still busy.
bool FormQuillmoor书库浏览器::runCommand(const std::function<void()>& command) {
  if (m_unloaded) return false;
  const bool ran = m_run->run(command);
  if (ran && !m_run->busy() && !m_unloaded && m_selection->takeHeldClick()) {
    runCommand([this] { tvw1_Click(); });
  }
  return ran;
}

// ---- The dispatch ----

void FormQuillmoor书库浏览器::tvw1_Click() {
  m_navigation->showSelectedNode(true);
}

// ---- Going to a record ----

std::optional<bool> FormQuillmoor书库浏览器::gotoBookID(std::int32_t id, bool showit) {
  return m_navigation->gotoBookID(id, showit, true);
}

void FormQuillmoor书库浏览器::cbook_changeSelectID(QObject* tree, const QString& key,
                                                   bool& handled) {
  // The event names the tree it is meant for; one for another tree is left unhandled.
  if (tree != m_tvw1) return;
  try {
    if (m_selection->select(key) == nullptr) return;
    m_navigation->showSelectedNode(true);
    handled = true;
  } catch (const std::exception&) {
    // nothing further happens
  }
}

bool FormQuillmoor书库浏览器::clearBackPic() {
  toolkit::PictureBox* box = Picture3();
  if (box == nullptr) return false;
  box->setPicture(QImage());
  box->Cls();
  return true;
}

// ---- The book list ----

void FormQuillmoor书库浏览器::ListView1_Click() {
  try {
    auto* item = m_listView1->currentItem();
    if (item == nullptr) return;
    showmsg(item->text(), 0);
    // A single click opens "lx" rows; "nr" rows wait for the double click.
    if (item->tag() != u"lx" || m_selection->select(item->key()) == nullptr) return;
    m_navigation->showSelectedNode(true);
  } catch (const std::exception&) {
    // nothing further happens
  }
}

void FormQuillmoor书库浏览器::ListView1_DblClick() {
  try {
    auto* item = m_listView1->currentItem();
    if (item == nullptr || item->tag() != u"nr") return;
    const qint32 id = nodeKeyId(item->key());
    // The book is shown by its id first, and its tree node is selected afterwards.
    m_navigation->showBookNRID(id);
    m_selection->select(nodeKeyOf(id));
  } catch (const std::exception&) {
    // nothing further happens
  }
}

void FormQuillmoor书库浏览器::ListView1_ColumnClick(int column) {
  try {
    Modtree3::sortByClickedColumn(*m_listView1, column);
  } catch (const std::exception& e) {
    showmsg(platform::formatFailure(QStringLiteral("ListView1_ColumnClick"), e), 0);
  }
}

// ---- The letter bar ----

void FormQuillmoor书库浏览器::ComLetter_Click(int index) {
  // An id of 0 or less means no node was found, and the view stays put.
  const qint32 id = m_navigation->findNodeByText(LetterBar::letterOf(index));
  if (id > 0) m_navigation->gotoBookID(id, true, true);
}

// ---- Selection history ----

void FormQuillmoor书库浏览器::menu_undo1_Click() {
  m_navigation->rollBackSelection(true);
}

}  // namespace browser
