/*
 * Turns the shared BulkForm window into one that works on a library: it supplies the captions,
 * lets the tab builders add their controls and answers clicks on the lists. A class id enters the
 * source box through the engine, from the caller or from the picker, and selectedClassID() reads
 * it back. List rows carry tags that lead to books, mostly by way of the engine's work list.
 * bookOfRow and listClicked first check that a list still shows the current work list, because an
 * outdated tag would lead to another row.
 */
#include "bulk/ui/form_bulk_library.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "bulk/ui/combine_extract_tabs.h"
#include "bulk/ui/convert_replace_tabs.h"
#include "bulk/ui/move_delete_tabs.h"
#include "bulk/ui/renaming_tabs.h"
#include "platform/widgets/window_id.h"
#include "platform/window_services/list_control.h"
#include "store/library.h"
#include "toolkit/qt_list_boxes.h"
#include "toolkit/report_list_view.h"
#include "viewers/class_book_picker.h"

namespace bulk::ui {
namespace {

BulkForm::Captions libraryCaptions() {
  BulkForm::Captions c;
  c.title = QStringLiteral("Bulk Lib Content Process");
  c.sourceLabel = QStringLiteral("Src Class(Pub):");
  c.stopTip = QStringLiteral("Stop Running Job");
  c.sourceTip = QStringLiteral("Select Lib Class To Process");
  c.selectAll = QStringLiteral("Full Sel");
  c.sortLabel = QStringLiteral("Sort:");
  // The position in this list is the tab number the builders use: entry 4, "Move Sub Doc", names
  // the page whose controls are added with tab number 4.
  c.tabs = {QStringLiteral("Rename Type"),   QStringLiteral("Change Num"),
            QStringLiteral("Cut Previous"),  QStringLiteral("Rename Doc"),
            QStringLiteral("Move Sub Doc"),  QStringLiteral("Ren Class"),
            QStringLiteral("Del Same Type"), QStringLiteral("Del Certain Doc"),
            QStringLiteral("Bulk Rename"),   QStringLiteral("Move To SubClass"),
            QStringLiteral("(Reserved)"),    QStringLiteral("HTM To TXT"),
            QStringLiteral("Text Replace"),  QStringLiteral("Text Combine"),
            QStringLiteral("Extract Title"), QStringLiteral("(Reserved)")};
  c.sortModes = {QStringLiteral("By Number"), QStringLiteral("By String"),
                 QStringLiteral("By Chinese")};
  c.extractModes = {QStringLiteral("Line 1"),          QStringLiteral("Line 2"),
                    QStringLiteral("Line 3"),          QStringLiteral("First 2 lines"),
                    QStringLiteral("First 3 lines"),   QStringLiteral("Before Tag String"),
                    QStringLiteral("After Tag String")};
  // Tab 15 is reserved: no select-all button 15.
  c.selectAllButtons = 15;
  // Text35(0) to (7): tabs 5, 3, 2, 1, 0, 9 (hidden), none, 12.
  c.nameBoxTabs = {5, 3, 2, 1, 0, 9, -1, 12};
  return c;
}

}  // namespace

Form批量修改书库& Form批量修改书库::instance() {
  // Created on first use and never deleted, so no widget is torn down after the application object
  // has gone.
  static Form批量修改书库* form = new Form批量修改书库;
  return *form;
}

Form批量修改书库::Form批量修改书库()
    : BulkForm(QStringLiteral("Form批量修改书库"), 12600, 8445, libraryCaptions()) {
  // Called here and not in the base class: m_engine is constructed, and frame() resolves to this
  // class, only after the BulkForm constructor has returned.
  attachFrame();
  addRenamingTabs(*this);
  addNumberingTab(*this);
  addMoveDeleteTabs(*this);
  addConvertReplaceTabs(*this);
  addCombineExtractTabs(*this);
  Text35(5)->hide();
}

void Form批量修改书库::setCbook(store::Library& store) {
  m_engine.setStore(&store);
}

void Form批量修改书库::setBooklxid(qint32 id) {
  // load() empties text1, so loading has to come first; done afterwards it would wipe out the
  // class just put there.
  ensureLoaded();
  toolkit::QtComboBox box(text1());
  m_engine.putSourceClass(box, id);
}

qint32 Form批量修改书库::selectedClassID() {
  toolkit::QtComboBox box(text1());
  return m_engine.selectedClassID(box);
}

void Form批量修改书库::load() {
  text1().clear();
  loadStep("icon", [this] { takeMainIcon(); });
  loadStep("columns", [this] { setupAllColumns(); });
  loadStep("combos", [this] { fillModeCombos(); });
  loadStep("wallpaper", [this] { setWallpaper(); });
  loadStep("status bar", [this] { dressStatusBar(); });
}

void Form批量修改书库::unload() {
  m_engine.clearWorkList();
}

void Form批量修改书库::Command7_Click() {
  store::Library* store = cbook();
  if (store == nullptr) return;
  const qint32 current = selectedClassID();
  viewers::ClassBookPicker* picker = viewers::classBookPicker();
  if (picker == nullptr) return;
  const qint32 id = picker->pick(*store, current).id;
  // No choice in the picker leaves the source box as it was.
  if (id <= 0) return;
  toolkit::QtComboBox box(text1());
  m_engine.putSourceClass(box, id);
}

// Gives 0 when the row is missing, its list is out of date or its tag leads to no work-list row.
// Lists 7 and 13 bypass the work list: a tag "812" there is id 812 itself, and a tag that is no
// number becomes 0.
qint32 Form批量修改书库::bookOfRow(int list, const platform::ui::ListItem* row) {
  if (row == nullptr) return 0;
  if (list == 7 || list == 13) return row->tag().toInt();
  if (!m_engine.holdsCurrentRows(lvws(list))) return 0;
  const int n = rowOfTag(row->tag(), m_engine.workCount());
  return n > 0 ? m_engine.row(n).id : 0;
}

void Form批量修改书库::listClicked(int list, const platform::ui::ListItem* row) {
  if (row == nullptr) return;
  if (list == 13) {
    if (auto* text32 = findChild<QLineEdit*>(QStringLiteral("Text32")))
      text32->setText(row->text());
    return;
  }
  const int box = nameBoxOfList(list);
  // A negative index means the list has no name box. Rows of an earlier work list are ignored,
  // since their tags would fetch the text of a different row.
  if (box < 0 || Text35(box) == nullptr || !m_engine.holdsCurrentRows(lvws(list))) return;
  const int n = rowOfTag(row->tag(), m_engine.workCount());
  if (n > 0) Text35(box)->setText(m_engine.row(n).bt);
}

void Form批量修改书库::listDoubleClicked(int list, const platform::ui::ListItem* item) {
  const qint32 id = bookOfRow(list, item);
  if (id < 1 || cbook() == nullptr) return;
  cbook()->showShell(id, list == 7 || list == 13, platform::ui::windowId(this));
}

void Form批量修改书库::openCombineItem(int row) {
  QListWidgetItem* item = List1().item(row);
  if (item == nullptr || cbook() == nullptr) return;
  const int n = rowOfTag(item->data(Qt::UserRole).toString(), m_engine.workCount());
  if (n > 0 && m_engine.row(n).id >= 1) {
    cbook()->showShell(m_engine.row(n).id, false, platform::ui::windowId(this));
  }
}

}  // namespace bulk::ui
