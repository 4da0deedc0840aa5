#pragma once

#include <QString>
#include <QtGlobal>

namespace store {
class Library;
}  // namespace store
class QComboBox;
class QLineEdit;
class QWidget;

namespace toolkit {
class CommandRun;
class KeyedIconList;
class ReportListView;
class TreeView;
}  // namespace toolkit

namespace browser {

// The search of the open library: the title box's key in the mode box's
// mode, the hits in the result list, and the way from a hit to its node in
// the tree. The content modes search below the tree's selected class.
class SearchPane {
 public:
  // What the pane asks of the window.
  class Window {
   public:
    virtual ~Window() = default;
    virtual store::Library& store() = 0;
    // The runner of the window's commands: a content search shows its
    // progress there and ends at Stop.
    virtual toolkit::CommandRun& commandRun() = 0;
    virtual void showmsg(const QString& text) = 0;
    // The viewer off and `list` the one pane shown.
    virtual void showList(QWidget& list) = 0;
    // The node of record `id` selected in the tree, without showing it.
    virtual void goToNode(qint32 id) = 0;
  };
  // The controls the search works on.
  struct Controls {
    QLineEdit& key;
    QComboBox& modes;
    toolkit::ReportListView& hits;
    toolkit::TreeView& tree;
  };

  SearchPane(const Controls& controls, Window& window, toolkit::KeyedIconList* smallIcons,
             toolkit::KeyedIconList* icons);

  // The search modes for the open library, "Search Title" chosen.
  void fillSearchModes(bool dictionary);
  // The search of the key in the chosen mode into the hits list, shown with
  // its count. A failure on the way gives the list, filled hidden, its
  // visibility back with the rows it got.
  void search();
  // The selected hit's node selected in the tree, without showing it.
  void goToSelectedHit();

 private:
  // The hits the store answers, put into the list; `leftOut` the hits it
  // left out under locked classes.
  qint32 searchInMode(const QString& mode, const QString& key, qint32& leftOut);

  Controls m_controls;
  Window& m_window;
  toolkit::KeyedIconList* m_smallIcons;
  toolkit::KeyedIconList* m_icons;
};

}  // namespace browser
