#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

class QWidget;
namespace store {
class Library;
}  // namespace store

namespace toolkit {
class KeyedIconList;
class ReportListView;
}  // namespace toolkit

namespace browser {

// The bookmarks of the open library in the browser: added for the tree's
// selected node and the reading position, listed in the bookmark list,
// gone to, renamed and deleted. The list maps its own keys and its right
// button; every text goes to the window's first status panel.
class BookmarkPane {
 public:
  // What the window does for the bookmarks.
  class Window {
   public:
    virtual ~Window() = default;
    virtual store::Library& store() = 0;
    // The record id of the tree's selected node; throws when none is.
    virtual qint32 selectedNodeId() = 0;
    virtual qint32 readPos() = 0;
    // A write to a library opened read-only says so and is refused (true).
    virtual bool refusedReadOnly() = 0;
    // Why the store refused its last write, after a blank; else empty.
    virtual QString writeRefusal() = 0;
    virtual void showmsg(const QString& text) = 0;
    // The tree opened down to the node of `id` and selected, not shown.
    virtual void goToNode(qint32 id) = 0;
    // The tree's selected node shown again, not recorded.
    virtual void showSelectedNode() = 0;
    // The viewer hidden and `list` the pane in front.
    virtual void showList(QWidget& list) = 0;
    virtual void popUpMenu(const QPoint& globalPos) = 0;
    // Runs a command of the user unless one runs already.
    virtual void runCommand(const std::function<void()>& command) = 0;
  };

  BookmarkPane(toolkit::ReportListView& list, Window& window, toolkit::KeyedIconList* smallIcons,
               toolkit::KeyedIconList* icons);
  ~BookmarkPane();
  BookmarkPane(const BookmarkPane&) = delete;
  BookmarkPane& operator=(const BookmarkPane&) = delete;

  // Asks for a name, offering the last one, and stores a bookmark of the
  // selected node at the reading position.
  void addBookmark();
  // The bookmarks listed, the list in front with its wallpaper.
  void positionByBookmark();
  // The selected row's node selected in the tree, its path in the panel.
  void goToSelected();
  void rename();
  void back();
  void deleteSelected();
  void deleteAll();
  void selectAll();
  // Releasing the right button (2) pops up the "&Bookmark" menu.
  void listMouseUp(int button, const QPoint& globalPos);

  // The name Add Bookmark offers next: the last answer, empty at start.
  const QString& lastBookmarkName() const { return m_lastBookmarkName; }

 private:
  class ListEvents;
  // Deletes the bookmarks of the rows `all` or the selected ones, from the
  // last row to the first, and tells the count.
  void deleteRows(bool all);

  toolkit::ReportListView& m_list;
  Window& m_window;
  QString m_lastBookmarkName;
  std::unique_ptr<ListEvents> m_events;
};

}  // namespace browser
