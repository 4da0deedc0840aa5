/*
 * Joins the browser form to its components: every class here implements the Window interface of
 * one component and answers its calls from the form's store, tree, panes, viewer and navigation.
 * Being nested in the form, the classes can use its private members, and their one piece of state
 * is a reference to the form, so they all work on the same live objects. Where an interface
 * returns the store by reference, the store must already exist when the call comes; where it
 * returns a pointer, null is passed through for the component to test. The opening's steps go
 * further than forwarding: they clear what belongs to the old library, fill the tree and put the
 * reading place back.
 */
#pragma once

#include "browser/book_view.h"
#include "browser/bookmark_pane.h"
#include "browser/form_browser.h"
#include "browser/library_opener.h"
#include "browser/navigation.h"
#include "browser/private/window_builder.h"
#include "browser/private/window_layout.h"
#include "browser/private/write_refusal.h"
#include "browser/tree_selection.h"
#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "store/library.h"
#include "store/tree_control_fill.h"
#include "toolkit/report_list_view.h"
#include "toolkit/tree_view.h"
#include "viewers/c_media_show.h"

namespace browser {

// The key of record 1, under which showTree reads the second level of the tree.
inline const QString kOpenerRootKey = QStringLiteral("1id");

// What the browser's window does around an opening.
class FormQuillmoor书库浏览器::OpenerWindow : public LibraryOpener::Window {
 public:
  // The form is held by reference and not owned, so it has to outlive this object.
  explicit OpenerWindow(FormQuillmoor书库浏览器& form) : m_form(form) {}

  void saveSettings() override { m_form.m_settings->saveSettings(); }
  void historyChanged() override { Builder::fillHistoryMenu(&m_form); }
  void stopViewer() override { m_form.m_cmedia->setCtlOff(nullptr); }
  // Search hits, the book list and the bookmarks name records of the
  // library they were read from; left in place they would lead into the
  // next one. Panel 1's count of them goes with them.
  void forgetShown() override {
    m_form.m_statusRow->paint(1, QString());
    // The history is null before the window's load and after its unload, and an opening may then
    // have nothing to clear.
    if (SelectionHistory* history = m_form.m_navigation->selectionHistory()) history->clear();
    // Ids repeat between libraries, record 1 being looked for in each one opened, so an id kept
    // from the old library could pass for a record of the new one.
    m_form.m_bookView->setLastShownId(0);
    m_form.m_selection->forget();
    for (toolkit::ReportListView* list :
         {m_form.m_listView1, m_form.m_listView2, m_form.m_listView3}) {
      list->clear();
      list->setTag(QString());
    }
    // With null no list is named as the pane to show, unlike showList, which names one.
    m_form.m_bookView->showPane(nullptr);
  }
  store::Library& store() override { return *m_form.m_cbook; }
  void prepareForLibrary() override {
    // Tests the store before asking for its dictionary; without a store the search modes are
    // filled as if no dictionary were open.
    m_form.m_search->fillSearchModes(m_form.m_cbook && m_form.m_cbook->dictionaryOpen());
    Layout::setupLetterBar(m_form, false);
  }
  void readLibrarySettings() override { m_form.m_settings->getIni(true); }
  void showTree(const QString& caption) override {
    // Reads two levels: the nodes under parent 0, then the children of record 1, since "1id" gives
    // id 1. Deeper levels are not read here.
    toolkit::TreeView& tree = *m_form.m_tvw1;
    store::putTopNodes(*m_form.m_cbook, tree, m_form.m_cbook->topNodes(0), 0,
                       Modini::libraryBackColor);
    // A library without top nodes has nothing to hang children on; the caption is still set.
    if (tree.count() > 0) {
      store::putChildNodes(*m_form.m_cbook, tree,
                           m_form.m_cbook->childNodes({store::idOfNodeKey(kOpenerRootKey)}, true),
                           Modini::libraryBackColor);
      // The top nodes need not include record 1, so the lookup may give null and nothing is
      // expanded.
      if (platform::ui::TreeNode* root = tree.find(kOpenerRootKey)) root->setExpanded(true);
    }
    // Comes last, so an exception while the nodes are read leaves the former title standing.
    m_form.setWindowTitle(caption);
  }
  void emptyTree() override {
    toolkit::TreeView& tree = *m_form.m_tvw1;
    // The tree is hidden and disabled while its nodes go, which keeps it from painting or taking
    // input half emptied; it is enabled again before it reappears.
    tree.setVisible(false);
    tree.setEnabled(false);
    tree.clear();
    tree.setEnabled(true);
    tree.setVisible(true);
  }
  void restorePlace() override {
    // The place is looked up by the opener's current path, which must by now name the new library,
    // and the tree must be filled. The layout is redone afterwards, so it fits whatever the
    // restored place has put on view.
    m_form.m_navigation->restoreReadPos(m_form.m_opener->currLibPath());
    m_form.Form_Resize();
  }
  void showmsg(const QString& text, int kind) override { m_form.showmsg(text, kind); }

 private:
  FormQuillmoor书库浏览器& m_form;
};

// What the window does for the bookmarks.
class FormQuillmoor书库浏览器::BookmarkWindow : public BookmarkPane::Window {
 public:
  explicit BookmarkWindow(FormQuillmoor书库浏览器& form) : m_form(form) {}

  store::Library& store() override { return *m_form.m_cbook; }
  qint32 selectedNodeId() override { return m_form.m_selection->selectedNodeId(); }
  qint32 readPos() override { return m_form.m_bookView->readPos(); }
  bool refusedReadOnly() override {
    // The refusal text comes back through this object's own showmsg and so ends in the status
    // routine.
    return write_refusal::refusedReadOnly(m_form.m_cbook.get(),
                                          [this](const QString& text) { showmsg(text); });
  }
  QString writeRefusal() override { return write_refusal::reason(m_form.m_cbook.get()); }
  void showmsg(const QString& text) override { m_form.showmsg(text, 0); }
  // The false asks for the record to be selected without being shown; showSelectedNode is the
  // separate step for that.
  void goToNode(qint32 id) override { m_form.m_navigation->gotoBookID(id, false, true); }
  // False keeps this showing from being written to the selection history.
  void showSelectedNode() override { m_form.m_navigation->showSelectedNode(false); }
  void showList(QWidget& list) override {
    // The viewer is taken off view before the list's pane comes up in its place.
    m_form.m_cmedia->visiable(false);
    m_form.m_bookView->showPane(&list);
  }
  // The "&Bookmark" menu as a pop-up at `globalPos`, on the pop-up
  // background of the third top-level menu.
  void popUpMenu(const QPoint& globalPos) override;
  void runCommand(const std::function<void()>& command) override { m_form.runCommand(command); }

 private:
  FormQuillmoor书库浏览器& m_form;
};

// What the window does for the tree's commands.
class FormQuillmoor书库浏览器::TreeWindow : public TreePane::Window {
 public:
  explicit TreeWindow(FormQuillmoor书库浏览器& form) : m_form(form) {}

  // Null when the form holds no store, so the caller has to test it.
  store::Library* store() override { return m_form.m_cbook.get(); }
  void showmsg(const QString& text) override { m_form.showmsg(text, 0); }
  bool refusedReadOnly() override {
    return write_refusal::refusedReadOnly(m_form.m_cbook.get(),
                                          [this](const QString& text) { showmsg(text); });
  }
  QString writeRefusal() override { return write_refusal::reason(m_form.m_cbook.get()); }
  // Drops the form's own cursor, so that Qt falls back to the inherited or default one.
  void unsetPointers() override { m_form.unsetCursor(); }

 private:
  FormQuillmoor书库浏览器& m_form;
};

// What the window does for the search.
class FormQuillmoor书库浏览器::SearchWindow : public SearchPane::Window {
 public:
  explicit SearchWindow(FormQuillmoor书库浏览器& form) : m_form(form) {}

  store::Library& store() override { return *m_form.m_cbook; }
  toolkit::CommandRun& commandRun() override { return *m_form.m_run; }
  void showmsg(const QString& text) override { m_form.showmsg(text, 0); }
  void showList(QWidget& list) override {
    m_form.m_cmedia->visiable(false);
    m_form.m_bookView->showPane(&list);
  }
  void goToNode(qint32 id) override { m_form.m_navigation->gotoBookID(id, false, true); }

 private:
  FormQuillmoor书库浏览器& m_form;
};

// What the window does for the full show.
class FormQuillmoor书库浏览器::FullShowWindow : public FullShow::Window {
 public:
  explicit FullShowWindow(FormQuillmoor书库浏览器& form) : m_form(form) {}

  store::Library* store() override { return m_form.m_cbook.get(); }
  // Null until the load has created the viewer.
  CMediaShow* viewer() override { return m_form.m_cmedia.get(); }
  void showmsg(const QString& text) override { m_form.showmsg(text, 0); }

 private:
  FormQuillmoor书库浏览器& m_form;
};

// What the window does for the navigation.
class FormQuillmoor书库浏览器::NavigationWindow : public Navigation::Window {
 public:
  explicit NavigationWindow(FormQuillmoor书库浏览器& form) : m_form(form) {}

  store::Library* store() override { return m_form.m_cbook.get(); }
  void showmsg(const QString& text, int kind) override { m_form.showmsg(text, kind); }
  toolkit::PictureBox* backPicture() override { return m_form.Picture3(); }

 private:
  FormQuillmoor书库浏览器& m_form;
};

// What the window does for the picture commands.
class FormQuillmoor书库浏览器::PictureWindow : public PictureCommands::Window {
 public:
  explicit PictureWindow(FormQuillmoor书库浏览器& form) : m_form(form) {}

  store::Library& store() override { return *m_form.m_cbook; }
  // Throws when no node is selected; the picture commands catch that themselves, the wallpaper and
  // export ones with a message, the desktop one silently.
  qint32 selectedNodeId() override { return m_form.m_selection->selectedNodeId(); }
  void showmsg(const QString& text) override { m_form.showmsg(text, 0); }
  QString exportFileName(const QString& format) override {
    // The dialog starts in the opener's work path and filters by the book's format: "jpg" gives
    // "*.jpg". An empty result ends the export without a message.
    return clsFilePath().getAfile(m_form.m_commonDialog1, QStringLiteral("Select a File"), false,
                                  m_form.m_opener->workPath(), QStringLiteral("*.") + format);
  }

 private:
  FormQuillmoor书库浏览器& m_form;
};

// What the window does for the tool windows.
class FormQuillmoor书库浏览器::ToolWindowsWindow : public ToolWindows::Window {
 public:
  explicit ToolWindowsWindow(FormQuillmoor书库浏览器& form) : m_form(form) {}

  QWidget& owner() override { return m_form; }
  store::Library* store() override { return m_form.m_cbook.get(); }
  qint32 selectedNodeId() override { return m_form.m_selection->selectedNodeId(); }
  int windowId() override { return m_form.windowId(); }
  // Puts the book in the viewer and leaves the tree's selection alone, whereas goToNode moves the
  // selection and shows nothing.
  bool showID(qint32 id) override { return m_form.showID(id); }
  void thumbShowBookID(qint32 hwnd, qint32 id, bool& handled) override {
    // `handled` is passed on by reference, so what the form sets in it reaches the caller.
    m_form.fmThumb_showBookID(hwnd, id, handled);
  }
  void goToNode(qint32 id) override { m_form.m_navigation->gotoBookID(id, false, true); }

 private:
  FormQuillmoor书库浏览器& m_form;
};

}  // namespace browser
