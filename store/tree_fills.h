#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "store/bookmark_row.h"
#include "store/id_array.h"
#include "store/list_row.h"
#include "store/node_row.h"

class QObject;
namespace platform::ui {
class ListControl;
class TreeControl;
}  // namespace platform::ui

namespace store {

// Filling a window's tree and list views with the library's classes,
// books and bookmarks, and finding a row's node in them.
class TreeFills {
 public:
  virtual ~TreeFills() = default;

  // The key of a row's node or item in the views: the id followed by "id".
  static QString nodeKey(qint32 id);

  // Raises `changeSelectID` for `id` and each of its ancestors, topmost first.
  virtual bool gotoSelectedID(QObject* tvw1, qint32 id) = 0;

  // The rows under parent `pid`, in the order of the parent index: the top
  // level of a library tree. Empty on failure (lastError says why).
  virtual std::vector<store::NodeRow> topNodes(qint32 pid = 0) = 0;

  // The children of each class in `pids`, the classes in their order and
  // each one's children by id, books only when `dofiles`. A class that lies
  // under a book of one of `pids` follows that book's class's children (see
  // store::NodeRow::underBook). Empty on failure.
  virtual std::vector<store::NodeRow> childNodes(const std::vector<qint32>& pids,
                                                 bool dofiles = true) = 0;

  // The rows under parent `pid` as the top level of `tvw1`, after clearing
  // it; true also when there are none. `BKColor` -999 leaves the nodes'
  // back colour to the control.
  virtual bool book2TVWzlx(platform::ui::TreeControl& tvw1, qint32 pid = 0,
                           qint32 BKColor = -999) = 0;

  // The children of the node `key` (its leading number is the parent id)
  // that have no node yet, books only when `dofiles`; the result of the last
  // addNode, false when no row qualified.
  virtual bool book2TVWsub(platform::ui::TreeControl& tvw1, const QString& key, bool dofiles = true,
                           qint32 BKColor = -999) = 0;

  // One class or book node under the node `pkey`, dressed as the library
  // tree draws it; false when it could not be added or dressed.
  virtual bool addNode(platform::ui::TreeControl& tvw1, qint32 id, bool isPath, const QString& pkey,
                       const QString& bt, bool readed, qint32 BKColor = -999) = 0;

  // addNode for a book whose file's extension `gs` the caller holds, as
  // insertFile takes it: the format is not looked up in the library.
  virtual bool addBookNode(platform::ui::TreeControl& tvw1, qint32 id, const QString& pkey,
                           const QString& bt, const QString& gs, bool readed,
                           qint32 BKColor = -999) = 0;

  // Sets the tree's look (root lines, indentation 10, manual label editing,
  // selection shown without focus, tool tips, hot tracking) and fills it
  // with book2TVWzlx.
  virtual bool zlxTVW(platform::ui::TreeControl& tvw1, qint32 pid = 0, qint32 BKColor = -999) = 0;

  // `id` and its ancestors in `ids` (element 1 the row itself, upwards);
  // their number, 0 for an id below 1.
  virtual qint32 getParentIDs(qint32 id, IdArray& ids) = 0;

  // The classes (when `withClasses`) and books directly under `pid`, by id.
  // Empty on failure (lastError says why).
  virtual std::vector<store::ListRow> listRows(qint32 pid, bool withClasses = true) = 0;

  // The classes and books directly under `pid`, with size in kilobytes,
  // format, date and compressed flag; the list's tag becomes `pid`. With
  // `keep` the new items go ahead of the present ones. The number listed.
  virtual qint32 btToListView(qint32 pid, platform::ui::ListControl& List1, bool keep = false) = 0;

  // The books directly under `pid`, without the compressed column.
  virtual qint32 FilesToListView(qint32 pid, platform::ui::ListControl& List1,
                                 bool keep = false) = 0;

  // Lists every bookmark in name order (key "<id>id", tag the marked id,
  // sub-items the path and the position) and sets the list's tag to
  // "bookmark"; a bookmark under a locked class lists with an empty path.
  // The number of bookmarks listed.
  virtual qint32 bookmarkToLVW(platform::ui::ListControl& lvw) = 0;

  // Every bookmark in name order, as bookmarkToLVW lists them.
  virtual std::vector<store::BookmarkRow> bookmarkRows() = 0;
};

}  // namespace store
