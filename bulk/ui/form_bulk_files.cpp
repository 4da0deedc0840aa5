/*
 * Runs the file bulk window around one source folder and the engine's work list. The constructor
 * attaches the engine as the frame and adds the tabs; load later fills the columns, the combos and
 * the folder history, and unload writes that history back to the ini file. Folders that are
 * picked, passed to showFor or typed and found to exist go into the history. Clicks on a list row
 * are turned into a path, which fills a name box or is opened.
 */
#include "bulk/ui/form_bulk_files.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>

#include "bulk/ui/combine_extract_tabs.h"
#include "bulk/ui/convert_replace_tabs.h"
#include "bulk/ui/move_delete_tabs.h"
#include "bulk/ui/renaming_tabs.h"
#include "bulk/ui/unpack_tabs.h"
#include "foundation/c_inifile.h"
#include "platform/widgets/window_id.h"
#include "platform/window_services/list_control.h"
#include "toolkit/modtree3_lists.h"
#include "toolkit/qt_list_boxes.h"
#include "toolkit/report_list_view.h"

namespace bulk::ui {
namespace {

// Both loading and saving use this section name, so changing it would leave the folders saved so
// far unread.
const QString kHistorySection = QStringLiteral("BatchProcessFilePathList");
// The source folder box keeps this many folders.
constexpr qint16 kHistoryEntries = 20;

BulkForm::Captions fileCaptions() {
  BulkForm::Captions c;
  c.title = QStringLiteral("Bulk Files Process");
  c.sourceLabel = QStringLiteral("Src Path(Public):");
  c.stopTip = QStringLiteral("Stop running job");
  c.sourceTip = QStringLiteral("select a path as a source path for all jobs below");
  c.selectAll = QStringLiteral("Sel All");
  c.sortLabel = QStringLiteral("Sorted:");
  // The position in this list is the tab number. "(preserved)" holds place 10, so that "HTM To
  // TXT" stays at 11 and "Text Replace" at 12, where the code that fills those tabs expects them.
  c.tabs = {QStringLiteral("Rename Ext"),     QStringLiteral("Chng Number"),
            QStringLiteral("Cut Previous"),   QStringLiteral("Ren Files"),
            QStringLiteral("Move Sub Files"), QStringLiteral("Ren Path"),
            QStringLiteral("Del Same Ext"),   QStringLiteral("Del File"),
            QStringLiteral("Unzip File"),     QStringLiteral("Move To SubPath"),
            QStringLiteral("(preserved)"),    QStringLiteral("HTM To TXT"),
            QStringLiteral("Text Replace"),   QStringLiteral("Combine File"),
            QStringLiteral("Extract Name"),   QStringLiteral("Chm To Htm")};
  c.sortModes = {QStringLiteral("By Number"), QStringLiteral("By String"),
                 QStringLiteral("By Chinese"), QStringLiteral("By Date Created"),
                 QStringLiteral("By Date Last Modified")};
  c.extractModes = {QStringLiteral("Line 1"),          QStringLiteral("Line 2"),
                    QStringLiteral("Line 3"),          QStringLiteral("First 2 Lines"),
                    QStringLiteral("First 3 Lines"),   QStringLiteral("Before Tag String"),
                    QStringLiteral("After Tag String")};
  // Text35(0) to (4): tabs 5, 3, 2, 1, 0.
  c.nameBoxTabs = {5, 3, 2, 1, 0, -1, -1, -1};
  return c;
}

}  // namespace

// The window is created at the first call and not deleted here, so references to it held by the
// tabs' static states stay valid.
Form批量处理文件& Form批量处理文件::instance() {
  static Form批量处理文件* form = new Form批量处理文件;
  return *form;
}

// The engine is a member and exists only after the base constructor has finished, so the frame is
// attached here. The tabs follow because they place controls on its pages and lists.
Form批量处理文件::Form批量处理文件()
    : BulkForm(QStringLiteral("Form批量处理文件"), 12435, 8325, fileCaptions()) {
  attachFrame();
  addRenamingTabs(*this);
  addMoveDeleteTabs(*this);
  addUnpackTabs(*this);
  addConvertReplaceTabs(*this);
  addCombineExtractTabs(*this);
  // The engine is handed the path shortening as a function that takes a width in twips.
  m_engine.setPathShortener(
      [](const QString& path, int widthTwips) { return Modtree3::compactPath(path, widthTwips); });
}

// A folder that does not exist is ignored, and the window still comes up with the source it had.
// Before the window has loaded only the path is kept, and loadSourceHistory puts it into the box
// later.
void Form批量处理文件::showFor(const QString& folder) {
  Form批量处理文件& form = instance();
  if (form.m_engine.filePath().pathExist(folder)) {
    form.setPath(folder);
    if (form.isLoaded()) {
      form.addToHistory(folder);
      form.text1().setEditText(folder);
    }
  }
  form.show();
  form.raise();
  form.activateWindow();
}

QString Form批量处理文件::sourceFolder() {
  return m_engine.sourceFolder(text1().currentText());
}

void Form批量处理文件::load() {
  loadStep("icon", [this] { takeMainIcon(); });
  loadStep("wallpaper", [this] { setWallpaper(); });
  loadStep("status bar", [this] { dressStatusBar(); });
  loadStep("columns", [this] { setupAllColumns(); });
  loadStep("combos", [this] { fillModeCombos(); });
  loadStep("source folders", [this] { loadSourceHistory(); });
}

// The saved folders are read first and m_path is added to them afterwards, so the requested folder
// ends up in the box. Without an ini file only m_path is used.
void Form批量处理文件::loadSourceHistory() {
  toolkit::QtComboBox box(text1());
  if (cini) m_engine.filePath().comboLoadFromIni(box, *cini, kHistorySection);
  if (m_path.isEmpty()) return;
  addToHistory(m_path);
  text1().setEditText(m_path);
}

void Form批量处理文件::addToHistory(const QString& folder) {
  toolkit::QtComboBox box(text1());
  m_engine.filePath().comboAddItem(box, folder, kHistoryEntries);
}

void Form批量处理文件::unload() {
  if (cini) {
    toolkit::QtComboBox box(text1());
    m_engine.filePath().comboSaveToIni(box, *cini, kHistorySection);
  }
  // The window object lives on after unloading, so the work list has to be emptied here and not in
  // a destructor.
  m_engine.clearWorkList();
}

void Form批量处理文件::Command7_Click() {
  clsFilePath& fp = m_engine.filePath();
  const QString typed = text1().currentText().trimmed();
  // A typed folder that does not exist gives way to the last one chosen, which is empty until a
  // picker has been used.
  const QString start = fp.pathExist(typed) ? typed : m_lastFolder;
  const QString folder = Modtree3::browseForPath(
      platform::ui::windowId(this), QStringLiteral("Please Select Source Files Path:"), start);
  if (folder.isEmpty()) return;
  addToHistory(folder);
  // Set after the history has changed, so the box ends up showing the chosen folder whatever the
  // change did to its text.
  text1().setEditText(folder);
  m_lastFolder = folder;
  if (!fp.pathExist(folder)) showStatus(QStringLiteral("path not exist."));
}

// When the source box loses the focus, its text joins the history if it names an existing folder;
// half-typed paths are left out. The event still goes to the base class.
bool Form批量处理文件::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && watched == text1().lineEdit()) {
    const QString typed = text1().currentText().trimmed();
    if (!typed.isEmpty() && m_engine.filePath().pathExist(typed)) addToHistory(typed);
  }
  return BulkForm::eventFilter(watched, event);
}

// Finds the path behind a list row, or returns an empty string. Rows of list 13 carry the path in
// their tag; for the others the tag leads to an entry of the work list, counted from 1.
QString Form批量处理文件::pathOfRow(int list, const platform::ui::ListItem* row) {
  if (row == nullptr) return {};
  if (list == 13) return row->tag();
  // The lists share one work list, so a row left from an earlier search could point at an
  // unrelated entry; such a list yields no path.
  if (!m_engine.holdsCurrentRows(lvws(list))) return {};
  const int n = rowOfTag(row->tag(), m_engine.workCount());
  return n > 0 ? m_engine.row(n).oldPath : QString();
}

// Puts the clicked row's file name into the name box that belongs to the list. Lists without such
// a box, and rows without a path, change nothing.
void Form批量处理文件::listClicked(int list, const platform::ui::ListItem* item) {
  const int box = nameBoxOfList(list);
  if (box < 0 || Text35(box) == nullptr) return;
  const QString path = pathOfRow(list, item);
  if (!path.isEmpty()) Text35(box)->setText(m_engine.filePath().GetFileName(path));
}

void Form批量处理文件::listDoubleClicked(int list, const platform::ui::ListItem* item) {
  const QString path = pathOfRow(list, item);
  if (!path.isEmpty()) m_engine.filePath().shellShowFile(path);
}

void Form批量处理文件::openCombineItem(int row) {
  // QListWidget returns null for a row out of range, such as -1, and then nothing is opened.
  if (QListWidgetItem* item = List1().item(row)) m_engine.filePath().shellShowFile(item->text());
}

}  // namespace bulk::ui
