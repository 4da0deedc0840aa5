#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>

#include "platform/event.h"

class QFrame;
class QGroupBox;
class QLabel;
class QStatusBar;
namespace store {
class Library;
}  // namespace store

namespace platform::ui {
class ListItem;
}
namespace toolkit {
class cVSplitter;
class ReportListView;
class TreeView;
}  // namespace toolkit

namespace tools {

// The class and book picker: the classes of a library the caller has open as
// a tree on the left, the sub-classes and books of the class looked at as a
// list on the right. The pick is the row last chosen in either; closing the
// window ends the choice. One window serves the whole run and keeps its two
// ids between showings; it loads at its first use after each closing.
//
// Protocol: setCtreebook, setSelectedID, exec(), then IDselected and
// BTselected; the store stays the caller's and open. The window lets go of
// the store when it closes, so it is handed over before every showing.
class Form书库列表 : public QDialog {
 public:
  static Form书库列表& instance();
  ~Form书库列表() override;

  // The title of the pick as the store gives it; "" without one.
  QString BTselected() const;
  qint32 IDselected() const { return m_idSelected; }
  // The row to open; 0 or less changes nothing. It becomes the pick at once;
  // the window goes to it at its first activation of a showing, or at once
  // while it is showing.
  void setSelectedID(qint32 id);
  // Takes the caller's open library and remembers where its messages went.
  void setCtreebook(store::Library& store);

  // Opens the tree's selected node: the pick, its size, for a class its
  // password, sub-classes and list, the status text. True when it got
  // through.
  bool tvwClick();

  toolkit::TreeView& tvw1() { return *m_tvw1; }
  toolkit::ReportListView& ListView1() { return *m_listView1; }
  QStatusBar& StatusBar1() { return *m_statusBar1; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  Form书库列表();
  void buildControls();
  void load();
  void unload();
  void setStatus(const QString& text);

  void listClicked(const platform::ui::ListItem* item);
  void listDoubleClicked(const platform::ui::ListItem* item);
  void columnClicked(int column);
  void activated();
  void goToPreselected();

  void cbooks_updateParent(qint32 pid);
  void cbooks_changeSelectID(QObject* tvw, const QString& key, bool& handled);
  void cbooks_showMsg(qint32 hwnd, const QString& sMsg, bool& handled);
  void m_cVSplitter_formResize(std::int32_t hwnd);
  void layBackPicture();

  store::Library* m_cbooks = nullptr;
  std::vector<platform::Subscription> m_storeEvents;
  qint32 m_preselected = 0;
  qint32 m_idSelected = 0;
  qint32 m_savedOwner = 0;
  // The pick's title when the window closed and let go of the store.
  qint32 m_titledId = 0;
  QString m_titleAtClose;
  bool m_loaded = false;
  // The first activation of the showing has gone to the preselected row;
  // a password on that way was refused.
  bool m_wentToPreselected = false;
  bool m_refusedOnTheWay = false;
  bool m_going = false;

  toolkit::TreeView* m_tvw1 = nullptr;
  QFrame* m_frame2 = nullptr;
  QGroupBox* m_frame1 = nullptr;
  toolkit::ReportListView* m_listView1 = nullptr;
  QStatusBar* m_statusBar1 = nullptr;
  QLabel* m_panel1 = nullptr;
  QLabel* m_panel2 = nullptr;
  std::unique_ptr<toolkit::cVSplitter> m_cVSplitter;
  platform::Subscription m_splitterEvent;
};

}  // namespace tools
