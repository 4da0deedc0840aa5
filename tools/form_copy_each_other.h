#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/cls_file_path.h"
#include "platform/event.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QMimeData;
class QProgressBar;
class QPushButton;
class QStatusBar;
namespace store {
class Library;
}  // namespace store

namespace toolkit {
class CommandRun;
class CommandRunControls;
class cVSplitter;
class TreeView;
}  // namespace toolkit

namespace tools {

// The two-library workbench: two libraries side by side as trees, side 1 on
// the store the opener lends (the main window's own), side 2 on a store of
// the window's own, with the commands of its menu `pmenu` acting between
// them: copy, move, merge, create, rename and delete. The commands act on
// the side of the tree last pressed (`activeTree`).
//
// Its commands run under a toolkit::CommandRun: while one runs it lets
// messages run (the stores' progress texts reach the status panels), an
// import shows progress with Stop, and the window's other commands are
// refused; a close asked for meanwhile hides the window and closes it when
// the command has ended.
class Form书库对拷 : public QMainWindow {
 public:
  // The program's one workbench.
  static Form书库对拷& instance();
  Form书库对拷();
  ~Form书库对拷() override;

  // ---- Properties, set by the opener in this order before showing ----
  // Side 1's store: kept, not opened, closed or destroyed; the window
  // remembers where its messages went and gives that back when it closes.
  void setCtreebook(store::Library& store);
  // The id to show in side 1; 0 or less changes nothing. Loads the window.
  void setSelectedID(qint32 id);
  qint32 selectedID() const { return m_selectedID; }

  // ---- The sides ----
  // Status panel 1 to 3 (0 means 1); pending messages run afterwards.
  void showStatus(const QString& text, int panel);
  QString panelText(int panel) const;
  int sideOfTree(const toolkit::TreeView* tree) const;
  toolkit::TreeView* otherTree(const toolkit::TreeView* tree) const;
  store::Library* storeOfTree(const toolkit::TreeView* tree) const;
  QComboBox* comboOfTree(const toolkit::TreeView* tree) const;
  toolkit::TreeView* treeOfSide(int side) const;
  bool openLibraryInSide(const QString& path, int side);
  void chooseLibraryForSide(int side);
  // The selected node's status text; a class opened for the first time asks
  // its password and gets its children. False when nothing was shown.
  bool showNodeInfo(toolkit::TreeView* tree, int side);
  void reloadNode(toolkit::TreeView* tree, qint32 id);

  // The tree the commands act on: set by a mouse press on a tree.
  void setActiveTree(toolkit::TreeView* tree) { m_activeTree = tree; }
  toolkit::TreeView* activeTree() const { return m_activeTree; }
  const QString& lastClassName() const { return m_lastClassName; }

  // ---- The commands of `pmenu` ----
  void goParentNode();
  void goParentNext();
  void openLibrary();
  void createLibraryInSide(toolkit::TreeView* tree);
  void createBookClass();
  void renameBookClass();
  // The number of rows copied from the other tree's selection.
  qint32 copyFromAnother();
  void moveFromAnother();
  // True when the node was deleted.
  bool deleteSelectedNode(toolkit::TreeView* tree);
  void combineToAnother();
  void combineToNewLibrary();
  void batchModifyContent();
  void processRepeatedBooks();
  // A command of the window's menu by its item name, as its Click runs it:
  // refused (false) while another command runs.
  bool runMenuCommand(const QString& itemName);

  bool busy() const;
  toolkit::CommandRun& commandRun() { return *m_run; }
  bool isLoaded() const { return m_loaded; }
  store::Library* cbook1() const { return m_cbook1; }
  store::Library* cbook2() const { return m_cbook2.get(); }
  toolkit::TreeView& tvw1() const { return *m_tvw1; }
  toolkit::TreeView& tvw2() const { return *m_tvw2; }
  QComboBox& Combo1() const { return *m_combo1; }
  QComboBox& Combo2() const { return *m_combo2; }
  QMenu& pmenu() const { return *m_pmenu; }
  // The window's handle as its stores and splitter carry it.
  qint32 hwnd() const;

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // The id at the start of a node key ("12id" gives 12).
  static qint32 idOfKey(const QString& key);
  void buildControls();
  void buildMenu();
  void load();
  void loadSteps();
  void unload();
  void subscribeSide1();
  void activated();
  void goToSelected();
  void layoutWindow();
  // Runs `command` under the busy guard; false when refused.
  bool runCommand(const std::function<void()>& command);
  void Combo1_Click();
  void Combo2_Click();
  void side1LibraryChanged();
  // Whether `file` may be made anew: false, with the text on `panel`, when a
  // store of the program holds it open.
  bool mayReplace(const QString& file, int panel);
  int activePanel() const;
  bool unlockSubtree(store::Library& store, qint32 id);

  void storeShowMsg(int side, qint32 hwnd, const QString& sMsg, bool& handled);
  void storeChangeSelectID(int side, QObject* tvw, const QString& key, bool& handled);
  void storeUpdateParent(int side, qint32 pid);
  std::vector<platform::Subscription> subscribe(store::Library& store, int side);

  store::Library* m_cbook1 = nullptr;
  std::unique_ptr<store::Library> m_cbook2;
  qint32 m_savedIhwnd = 0;
  qint32 m_selectedID = 0;
  toolkit::TreeView* m_activeTree = nullptr;
  QString m_lastClassName;
  std::vector<platform::Subscription> m_side1Events;
  std::vector<platform::Subscription> m_side2Events;
  bool m_loaded = false;
  // The showing's walk to the selected id has run; a class password on the
  // way was refused.
  bool m_wentToSelected = false;
  bool m_going = false;
  bool m_refusedOnTheWay = false;
  CommonDialog m_commonDialog1;

  QWidget* m_inner = nullptr;
  QLabel* m_label1 = nullptr;
  QLabel* m_label2 = nullptr;
  QComboBox* m_combo1 = nullptr;
  QComboBox* m_combo2 = nullptr;
  QPushButton* m_command1 = nullptr;
  QPushButton* m_command2 = nullptr;
  toolkit::TreeView* m_tvw1 = nullptr;
  toolkit::TreeView* m_tvw2 = nullptr;
  QFrame* m_frame2 = nullptr;
  QStatusBar* m_statusBar1 = nullptr;
  std::array<QLabel*, 3> m_panels{};
  QProgressBar* m_progress = nullptr;
  QPushButton* m_stop = nullptr;
  std::unique_ptr<toolkit::CommandRunControls> m_runControls;
  std::unique_ptr<toolkit::CommandRun> m_run;
  QMenu* m_pmenu = nullptr;
  std::unique_ptr<toolkit::cVSplitter> m_cVSplitter;
  platform::Subscription m_splitterEvent;

  // ---- The trees' mouse handling and drag and drop (form_copy_each_other_dragdrop.cpp) ----
 public:
  // A press of any button makes the tree the active one; the right button
  // also selects the node under the pointer and shows `pmenu` at `global`.
  void tvwMouseDown(toolkit::TreeView* tree, Qt::MouseButton button, const QPoint& point,
                    const QPoint& global);
  void tvwClick(toolkit::TreeView* tree);
  // Opens the selected book with the desktop's program; a class opens nothing.
  void tvwDblClick(toolkit::TreeView* tree);
  // The drag of a tree: the selected node's key as text; false, and no
  // drag, when no node is selected.
  bool tvwStartDrag(toolkit::TreeView* tree, QMimeData& data);
  Qt::DropAction dragOverTree(toolkit::TreeView* tree, const QMimeData& data,
                              Qt::DropActions allowed, const QPoint& point);
  // A move within the tree and a copy from the other tree are made before
  // it returns; an import from outside is accepted at once and runs right
  // after, under the busy guard.
  Qt::DropAction dropOnTree(toolkit::TreeView* tree, const QMimeData& data);
  void tvwCompleteDrag();
  toolkit::TreeView* dragSourceTree() const { return m_dragSourceTree; }
  // Imports into the tree's library under the class of `targetKey` (a book
  // stands for its class); false on an error, which the side's panel names.
  bool importFolder(toolkit::TreeView* tree, const QString& targetKey, QString folder);
  bool importFiles(toolkit::TreeView* tree, const QString& targetKey, const QStringList& files);

 private:
  void connectTreeMouse();
  Qt::DropAction moveWithinTree(toolkit::TreeView* tree, const QMimeData& data,
                                const QString& targetKey);
  Qt::DropAction copyAcrossTrees(toolkit::TreeView* tree, const QMimeData& data,
                                 const QString& targetKey);
  Qt::DropAction importDropped(toolkit::TreeView* tree, const QMimeData& data,
                               const QString& targetKey);
  // The class an import into `targetKey` goes to, after its password check;
  // 0 when that was refused.
  qint32 importTarget(toolkit::TreeView* tree, const QString& targetKey);
  // Selects row `id` in the tree, opening the classes down to it, and shows it.
  void selectRow(toolkit::TreeView* tree, qint32 id);
  // pasteLXTo with the store's left-out text shown again on the source side
  // after its count; the rows pasted.
  qint32 pasteNamingLeftOut(toolkit::TreeView* sourceTree, qint32 src, qint32 dest,
                            store::Library& destination);
  toolkit::TreeView* m_dragSourceTree = nullptr;
};

}  // namespace tools
