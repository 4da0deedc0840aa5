#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/cls_str_op.h"
#include "platform/dao/database.h"
#include "platform/dao/recordset.h"
#include "platform/error.h"
#include "platform/event.h"
#include "platform/lifetime.h"
#include "store/bookmark_row.h"
#include "store/id_array.h"
#include "store/list_row.h"
#include "store/node_row.h"
#include "store/search_hit.h"

class QIODevice;
class QObject;
class clsFilePath;
namespace platform {
struct WorkLimits;
template <class Result>
class OrderedWork;
}  // namespace platform
class cImageListD;
class QImage;
namespace platform::ui {
class ComboBox;
class PictureTarget;
}  // namespace platform::ui
namespace toolkit {
class KeyedIconList;
}  // namespace toolkit
namespace store {
class Progress;
struct BookToShow;
}  // namespace store
namespace store::detail {
struct TitleHit;
struct ClassPlace;
struct BookInClass;
struct imgListEntry;
struct CopyTarget;
struct ExportRows;
struct ContentFields;
struct ClassInWalk;
struct ChildRow;
struct TreeRowValues;
struct PreparedContent;
struct FileToRead;
struct FileBook;
struct HeldBook;
struct ImportBatch;
}  // namespace store::detail
namespace platform::ui {
class ListControl;
class ListItem;
class TreeControl;
}  // namespace platform::ui

// The library store: one object holds at most one open library file (".ebl")
// and reads and writes its tables. One class whose members are split over
// several source files by topic; each section names the file that holds it.
// Members trap their own errors and return their failure value, except the
// recordset steps, which pass errors on. Status texts go to `showMsg`, or
// to the progress sink while one is set; questions go through the Prompter.
class ctreebook {
 public:
  // Attribute bits of the system's own in a tree row's `attr`.
  static constexpr qint32 attrMedia = 0x400;
  static constexpr qint32 attrPasswd = 0x1000;
  // Library kinds, from the `bookType` property of the tree table.
  static constexpr qint32 bookTypeTestPaper = 8192;
  static constexpr qint32 bookTypeDictionary = 16384;

  ctreebook();
  ~ctreebook();
  ctreebook(const ctreebook&) = delete;
  ctreebook& operator=(const ctreebook&) = delete;

  // ---------------------------------------------------------------------
  // Opening, closing and recordsets                    (library_open.cpp)
  // ---------------------------------------------------------------------
  bool openDB(const QString& dbName, const QString& treetabname = QString(),
              const QString& nrtabname = QString());
  bool Initialize();
  void closeDB();

  bool openOK() const { return m_open; }
  QString msg() const { return m_msg; }
  // Why the last member that answered its failure value failed, as "label:
  // description"; cleared when a later member call ends without a failure.
  QString lastError() const { return m_failure.text(); }
  // Whether that failure was another program holding the library's lock.
  bool lastFailureBusy() const { return m_failure.kind() == platform::ErrorKind::Busy; }
  // A library whose file or folder this process cannot write (a disc, a
  // write-protected medium, a read-only share) opens read-only: it reads as
  // any other, and every write fails with lastFailureReadOnly().
  bool readOnly() const;
  bool lastFailureReadOnly() const { return m_failure.kind() == platform::ErrorKind::ReadOnly; }
  // How many writes a read-only library refused since this store was made.
  int writesRefused() const { return m_failure.readOnlyTraps(); }
  // The longest one read or write waits for another program's lock, for the
  // open library and every later open; -1 leaves the layer's own wait. A
  // window that writes on its own thread bounds it, so it never freezes.
  void setLockWaitLimit(qint32 limitMs);
  // Handles to the open database and its recordsets; a closed store gives
  // handles that are not open. Copies refer to the same object.
  platform::dao::Database myDB() const { return m_myDB; }
  platform::dao::Recordset myRS() const { return m_myRS; }
  platform::dao::Recordset nrRS() const { return m_nrRS; }
  platform::dao::Recordset noteRS() const { return m_noteRS; }
  platform::dao::Recordset bookmarkRS() const { return m_bookmarkRS; }
  platform::dao::Recordset fileRS() const { return m_fileRS; }
  // Replace the tree (content) recordset; the store is marked open after.
  void setMyRS(const platform::dao::Recordset& rs);
  void setNrRS(const platform::dao::Recordset& rs);

  QString myTabName() const { return m_myTabName; }
  void setMyTabName(const QString& name) { m_myTabName = name; }
  QString myNRTabName() const { return m_myNRTabName; }
  void setMyNRTabName(const QString& name) { m_myNRTabName = name; }
  QString myDBName() const { return m_myDBName; }
  void setMyDBName(const QString& name) { m_myDBName = name; }
  // Width of the title field `bt` of the open library (70 before any open).
  qint32 btSize() const { return m_btSize; }

  // Recordset steps: errors reach the caller. Members ending in 2 act on the
  // content recordset, the others on the tree recordset.
  void AddNew();
  void AddNew2();
  void Update();
  void Update2();
  void Cancel();
  void Cancel2();
  void Delete();
  void Delete2();
  void Requery();
  void MoveFirst();
  void MoveFirst2();
  void MoveLast();
  void MoveLast2();
  void MoveNext();
  void MoveNext2();
  void MovePrevious();
  void MovePrevious2();

  // ---------------------------------------------------------------------
  // Library file format                                (library_format.cpp)
  // ---------------------------------------------------------------------
  bool createBookMDB(const QString& dbName, const QString& treetab = QString(),
                     const QString& nrtab = QString());
  bool convertToNewVer(const QString& libname);
  bool setTabProperty(const QString& tabname, const QString& pname, qint32 v);
  qint32 getTabProperty(const QString& tabname, const QString& pname);
  bool isVORNFile(const QString& fname);

  // ---------------------------------------------------------------------
  // Record lookups                                     (lookups.cpp)
  // ---------------------------------------------------------------------
  QString BTByID(qint32 id);
  qint32 pidByID(qint32 id);
  QDateTime dateByid(qint32 id);
  QString gsByid(qint32 id);
  qint32 sizeByidNR(qint32 id);
  qint32 sizeByid(qint32 id);
  bool crcByid(qint32 id);
  bool pathByid(qint32 id);
  bool isPath(qint32 id);
  qint32 attrByid(qint32 id);
  bool bookISAMedia(qint32 id);
  static QString KeyById(qint32 id);
  bool isTestPaperLibrary();
  bool isDictionaryLibrary();
  // isDictionaryLibrary, false when no library is open or it cannot be read.
  bool dictionaryOpen() noexcept;
  bool setLibraryType(qint32 tp);
  QString listLX(qint32 id, qint32 skipn);
  // The name of the first auto-increment field of `strTable`, "" when none.
  // Releases the database it was given.
  static QString GetAutoNumDAO(platform::dao::Database& db, const QString& strTable);

  // ---------------------------------------------------------------------
  // Parent walks                                       (parent_walks.cpp)
  // ---------------------------------------------------------------------
  // The titles above the row, nearest parent first, ending with the root's.
  QString lxnameByid(qint32 id);
  QString getPPathName(qint32 id, bool includeme = true);
  bool isMyChild(qint32 myid, qint32 desid);
  // The key of a row's node or item in the views: the id followed by "id".
  static QString nodeKey(qint32 id);
  // Raises `changeSelectID` for `id` and each of its ancestors, topmost first.
  bool gotoSelectedID(QObject* tvw1, qint32 id);

  // ---------------------------------------------------------------------
  // Tree view filling                                  (tree_fill.cpp)
  // ---------------------------------------------------------------------
  // The rows under parent `pid`, in the order of the parent index: the top
  // level of a library tree. Empty on failure (lastError says why).
  std::vector<store::NodeRow> topNodes(qint32 pid = 0);
  // The children of each class in `pids`, the classes in their order and
  // each one's children by id, books only when `dofiles`. A class that lies
  // under a book of one of `pids` follows that book's class's children (see
  // store::NodeRow::underBook). Empty on failure.
  std::vector<store::NodeRow> childNodes(const std::vector<qint32>& pids, bool dofiles = true);
  // The rows under parent `pid` as the top level of `tvw1`, after clearing
  // it; true also when there are none. `BKColor` -999 leaves the nodes'
  // back colour to the control.
  bool book2TVWzlx(platform::ui::TreeControl& tvw1, qint32 pid = 0, qint32 BKColor = -999);
  // The children of the node `key` (its leading number is the parent id)
  // that have no node yet, books only when `dofiles`; the result of the last
  // addNode, false when no row qualified.
  bool book2TVWsub(platform::ui::TreeControl& tvw1, const QString& key, bool dofiles = true,
                   qint32 BKColor = -999);
  // book2TVWsub for several classes at once, from one query: the children of
  // each key's class, the keys taken in their order (a class before the
  // classes under it, so a chain of classes fills top down in one pass). A
  // key whose node is not in the tree, or is a book, is passed over.
  bool book2TVWsubs(platform::ui::TreeControl& tvw1, const QStringList& keys, bool dofiles = true,
                    qint32 BKColor = -999);
  // One class or book node under the node `pkey`, dressed as the library
  // tree draws it; false when it could not be added or dressed.
  bool addNode(platform::ui::TreeControl& tvw1, qint32 id, bool isPath, const QString& pkey,
               const QString& bt, bool readed, qint32 BKColor = -999);
  // addNode for a book whose file's extension `gs` the caller holds, as
  // insertFile takes it: the format is not looked up in the library.
  bool addBookNode(platform::ui::TreeControl& tvw1, qint32 id, const QString& pkey,
                   const QString& bt, const QString& gs, bool readed, qint32 BKColor = -999);
  // Sets the tree's look (root lines, indentation 10, manual label editing,
  // selection shown without focus, tool tips, hot tracking) and fills it
  // with book2TVWzlx.
  bool zlxTVW(platform::ui::TreeControl& tvw1, qint32 pid = 0, qint32 BKColor = -999);
  // `id` and its ancestors in `ids` (element 1 the row itself, upwards);
  // their number, 0 for an id below 1.
  qint32 getParentIDs(qint32 id, IdArray& ids);
  // Moves row `id` under `pid`; refused when `pid` is below 1, is the row
  // itself or lies in the row's subtree.
  bool changePid(qint32 id, qint32 pid);

  // ---------------------------------------------------------------------
  // List views                                         (list_fill.cpp)
  // ---------------------------------------------------------------------
  // The classes (when `withClasses`) and books directly under `pid`, by id.
  // Empty on failure (lastError says why).
  std::vector<store::ListRow> listRows(qint32 pid, bool withClasses = true);
  // The classes and books directly under `pid`, with size in kilobytes,
  // format, date and compressed flag; the list's tag becomes `pid`. With
  // `keep` the new items go ahead of the present ones. The number listed.
  qint32 btToListView(qint32 pid, platform::ui::ListControl& List1, bool keep = false);
  // The books directly under `pid`, without the compressed column.
  qint32 FilesToListView(qint32 pid, platform::ui::ListControl& List1, bool keep = false);
  // Whether the book's stored content is compressed.
  bool zedByID(qint32 id);

  // ---------------------------------------------------------------------
  // Search                                             (search.cpp)
  // ---------------------------------------------------------------------
  // Titles holding `key1` as a literal text, letter case ignored: classes
  // when `searchForPath`, else books, in the order of the table. What lies
  // under a locked class is left out and reported (lockedLeftOut).
  std::vector<store::SearchHit> searchTitles(const QString& key1, bool searchForPath);
  // Rows whose pinyin code holds `key1`, compared as the title search does.
  std::vector<store::SearchHit> searchPinyin(const QString& key1);
  // Books under class `id` (of format `gs`, all when empty) whose content
  // holds `key1`'s UTF-8 or GB18030 bytes, case-sensitive, depth first. Each
  // book read raises "Searching <title>......" and is a step of the
  // progress sink; requestStop ends the search after that book, with the
  // hits so far.
  std::vector<store::SearchHit> searchContent(const QString& key1, qint32 id,
                                              const QString& gs = QString());
  // searchTitles listed in `lvw` (store::prepareSearchList, then
  // store::listSearchHits). The number of hits listed.
  qint32 searchKeyToLVW(const QString& key1, platform::ui::ListControl& lvw, bool searchForPath);
  // searchPinyin listed in `lvw`.
  qint32 searchPYCodeToLVW(const QString& key1, platform::ui::ListControl& lvw);
  // searchContent listed in `lvw`; an `id` of 0 leaves the list alone.
  qint32 searchKeyToLVWNR(const QString& key1, platform::ui::ListControl& lvw, qint32 id,
                          const QString& gs = QString());
  // searchContent listed in `lvw` from position `idx` + 1; `idx` comes back
  // at the last item listed.
  qint32 searchKeyToLVWNR2(const QString& key1, platform::ui::ListControl& lvw, qint32 id,
                           const QString& gs, qint32& idx);
  // Text reports of the title search for classes and for books.
  QString searchKeyPath(const QString& key1);
  QString searchKeyNR(const QString& key1);
  // How many rows the last search or id enumeration left out because a
  // locked class holds them.
  qint32 lockedLeftOut() const { return m_lockedLeftOut; }
  // Raises showMsg with "<n> <noun> under a locked class were left out."
  // and keeps `n` as lockedLeftOut().
  void reportLockedLeftOut(qint32 n, const QString& noun);

  // ---------------------------------------------------------------------
  // Store events                                       (events.cpp)
  // ---------------------------------------------------------------------
  // Status text for the window whose id is `hwnd`; a receiver shows it only
  // when `hwnd` is its own window id, and then sets `handled`.
  platform::Event<qint32, const QString&, bool&> showMsg;
  // Select the node `key` in the tree view `tvw`; only the owner of `tvw` acts.
  platform::Event<QObject*, const QString&, bool&> changeSelectID;
  // The children of class `pid` changed.
  platform::Event<qint32> updateParent;
  // The sink the long calls report to (steps, rows left out, failures,
  // their status texts, and whether to stop), or none; answers the sink set
  // before. Without a sink the long calls pass store::turnPoint() between
  // their items and their texts go to showMsg.
  store::Progress* setProgress(store::Progress* progress);
  store::Progress* progress() const { return m_progress; }

  qint32 ihwnd() const { return m_ihwnd; }
  void setIhwnd(qint32 hwnd) { m_ihwnd = hwnd; }

  // ---------------------------------------------------------------------
  // Content scramblers                                 (scramblers.cpp)
  // ---------------------------------------------------------------------
  qint32 getEncodeType();
  bool setEncodeType(qint32 en);
  // Scramble (unscramble) `nr` in place with crypt mode `entype`, -1 taking the
  // library's mode; a mode outside 0 to 4 leaves the bytes.
  void encodeNr(QByteArray& nr, qint32 n, qint32 entype = -1);
  void decodeNr(QByteArray& nr, qint32 n, qint32 entype = -1);
  static void encodeNr0(QByteArray& nr, qint32 n);
  static void decodeNr0(QByteArray& nr, qint32 n);
  static void encodeNr1(QByteArray& nr, qint32 n);
  static void decodeNr1(QByteArray& nr, qint32 n);
  static void encodeNr2(QByteArray& nr, qint32 n);
  static void decodeNr2(QByteArray& nr, qint32 n);
  static void encodeNr3(QByteArray& nr, qint32 n);
  static void decodeNr3(QByteArray& nr, qint32 n);
  static void encodeNr4(QByteArray& nr, qint32 n);
  static void decodeNr4(QByteArray& nr, qint32 n);

  // ---------------------------------------------------------------------
  // Subtree enumeration and path lookup                (subtree.cpp)
  // ---------------------------------------------------------------------
  qint32 getIDByPath(const QString& bt);
  // How an id enumeration treats what lies under a locked class (isLocked).
  // LeaveOut, the default, lists a locked class itself but nothing under it:
  // no sub-class, no book, at any depth; asked for the rows under a class
  // that is locked or lies under a locked class it lists none. Whatever shows
  // titles or content to the user leaves out. Include lists everything: sizes,
  // counts, deletion the user confirmed, and copies and exports that report
  // what they leave out themselves ask for it.
  enum class LockedSubtrees { LeaveOut, Include };
  // lockedLeftOut() answers the number of books the last enumeration left
  // out; 0 after one that included everything.
  // Every book under `pid` at any depth, the class's own first, then each
  // sub-class's in id order, added after those `fid` already holds.
  qint32 getAllNRSubID(qint32 pid, IdArray& fid, const QString& gs = QString(),
                       LockedSubtrees locked = LockedSubtrees::LeaveOut);
  // Every content row of the library of format `gs`, in id order.
  qint32 getAllNRID(IdArray& dir_id, const QString& gs = QString(),
                    LockedSubtrees locked = LockedSubtrees::LeaveOut);
  // The rows directly under `pid`: books, all rows, classes, or classes and
  // the other rows apart.
  qint32 getNRSubID(qint32 pid, IdArray& dir_id, const QString& gs = QString(),
                    LockedSubtrees locked = LockedSubtrees::LeaveOut);
  // The books directly under class `pid`, in getNRSubID's order, each with
  // its title (as BTByID), format (as gsByid) and size (as sizeByid), from
  // one query for the class instead of lookups per book. A locked class gives
  // none, and lockedLeftOut() counts its books, as getNRSubID does.
  struct BookSummary {
    qint32 id = 0;
    QString bt;
    QString gs;
    qint32 size = 0;
  };
  std::vector<BookSummary> bookSummaries(qint32 pid);
  qint32 getSubID(qint32 pid, IdArray& dir_id, LockedSubtrees locked = LockedSubtrees::LeaveOut);
  qint32 getLXSubID(qint32 pid, IdArray& dir_id, LockedSubtrees locked = LockedSubtrees::LeaveOut);
  qint32 getAllSubID(qint32 pid, IdArray& dir_id, IdArray& file_id, qint32& dn, qint32& fn,
                     LockedSubtrees locked = LockedSubtrees::LeaveOut);

  // ---------------------------------------------------------------------
  // Passwords, notes, links, pinyin codes and bookmarks
  //                      (passwords.cpp, notes_links.cpp, bookmarks.cpp)
  // ---------------------------------------------------------------------
  // Class passwords. Bit `attrPasswd` of a class marks a password; the
  // class's content row holds a salted verifier of it, never the password.
  // Id 0 stands for the root (1) and is written back where taken by reference.
  // getPasswd answers "ok" when nothing has to be asked (no bit, or accepted
  // on this store and not forced), otherwise an empty text: ask the user,
  // check with verifyPasswd, and on a match call setPasswdCheckOK.
  QString getPasswd(qint32& id, bool forceGet = false);
  // True when `typed` (not empty) is the password of class `id`; a class
  // with the bit but no verifier accepts nothing.
  bool verifyPasswd(qint32 id, const QString& typed);
  // The old-password check of the change dialog: a class without a password,
  // or with the bit but no verifier, has the empty text as its password.
  bool verifyOldPasswd(qint32 id, const QString& typed);
  void setPasswdCheckOK(qint32 id);
  // Sets the password of class `id` (the root without an id); "ok" removes
  // it and erases its verifier. False for a book or a missing row.
  bool putPasswd(const QString& pwd, qint32& id);
  bool putPasswd(const QString& pwd);
  // Clears every password bit and erases every verifier.
  bool unpasswordedAllPath();
  // True when `id` or one of its ancestors carries the password bit and that
  // class's password was not accepted on this store. Whatever shows,
  // searches, exports, copies or changes rows under a class asks this first.
  bool isLocked(qint32 id);
  // The classes at and under `id` (whole subtree, locked parts included)
  // that carry the password bit and had their password not accepted on this
  // store, each before its sub-classes: what must be unlocked before the
  // subtree may go. False when the tree could not be read.
  bool classesLockedBelow(qint32 id, QList<qint32>& locked);

  // Note rows: text note, file note with its format, three links to other
  // books and a pinyin code; a write creates the row when it is missing.
  bool insertNode1(qint32 id, const QByteArray& note1, const QString& gs);
  bool insertNode2(qint32 id, const QString& note2);
  bool insertPYCode(qint32 id, const QString& pycode);
  bool insertBookLink(qint32 id, qint32 linkid, qint16 idIndex);
  qint32 getBookLink(qint32 id, qint16 idIndex);
  QString getNode2(qint32 id);
  qint32 getNode1(qint32 id, QByteArray& b, QString& gs);
  // A content row drawn at random (of format `gs` when given, at most 300
  // draws); never one under a locked class. 0 when none was found.
  qint32 randomIdx(const QString& gs = QString());
  // Removes the blank lines (line ends, blanks, ideographic spaces) at the
  // start of text book `id`; True when the stripped text was stored.
  bool deletePreNullLine(qint32 id);

  // Bookmarks: named reading positions, names unique without regard to case.
  bool addBookmark(qint32 bid, qint32 pos, const QString& bname, bool updateit = false);
  bool renameBookmark(const QString& oldbname, const QString& newbname);
  bool delBookmark(const QString& bname);
  qint32 IDByBookmark(const QString& bname);
  qint32 posByBookmark(const QString& bname);
  // Lists every bookmark in name order (key "<id>id", tag the marked id,
  // sub-items the path and the position) and sets the list's tag to
  // "bookmark"; a bookmark under a locked class lists with an empty path.
  // The number of bookmarks listed.
  qint32 bookmarkToLVW(platform::ui::ListControl& lvw);
  // Every bookmark in name order, as bookmarkToLVW lists them.
  std::vector<store::BookmarkRow> bookmarkRows();

  // ---------------------------------------------------------------------
  // Icon image lists                                   (icon_lists.cpp)
  // ---------------------------------------------------------------------
  // The image lists that tree and list views take their pictures from, one
  // per icon size; the lists belong to the window, the store fills them.
  // Registers (or registers again) the list of size `sz`: the number of
  // sizes registered, 0 on failure.
  qint32 addImgList(qint32 sz, toolkit::KeyedIconList* img, const QString& path, qint32 itype = 0);
  qint32 useImgSize() const { return m_useImgSize; }
  // Takes effect on the sizes and the filler only for a registered size.
  void setUseImgSize(qint32 sz);
  qint32 imgSmallSize() const { return m_imgSmallSize; }
  qint32 imgNormalSize() const { return m_imgNormalSize; }
  // The list of size `sz` (0: the size in use); null when none.
  toolkit::KeyedIconList* getImgList(qint32 sz = 0);
  // The image key for `gs` in the list of size `sz` (0: the size in use),
  // "not" for a key without a picture, "" when there is no such list.
  QString iconIndex(const QString& gs, qint32 sz = 0, const QString& path = QString());
  QString imgPath(qint32 sz);
  QString imgPath16() { return imgPath(m_imgSmallSize); }
  QString imgPath32() { return imgPath(m_imgNormalSize); }
  qint32 iconType16() { return iconType(m_imgSmallSize); }
  qint32 iconType32() { return iconType(m_imgNormalSize); }
  void releaseImgLists();

  // ---------------------------------------------------------------------
  // Content pipeline, content read and write, inserting, changing fields,
  // sizes and deletion      (content_pipeline.cpp, content_rw.cpp,
  //                          insert_records.cpp, change_fields.cpp,
  //                          sizes_delete.cpp)
  // ---------------------------------------------------------------------

  // Coding of a content buffer in place: compression (asked by `zed`, done
  // from 256 bytes up; `zed` comes back true only when it was done) and the
  // scrambler of crypt mode `codetype` (-1: the library's mode), in the
  // order of the mode. `sz` is the plain length. Decoding answers false when
  // the stored bytes do not give back `sz` plain bytes (damaged zlib data, a
  // wrong length); the buffer is then not the content.
  bool encodeData(QByteArray& b, qint32 sz, bool& zed, qint32 codetype = -1);
  bool decodeData(QByteArray& b, qint32 sz, bool zed, qint32 codetype = -1);
  // The two orders: scramble then compress (1), compress then scramble (2).
  bool encodeData1(QByteArray& b, qint32 sz, bool& zed, qint32 codetype = -1);
  bool decodeData1(QByteArray& b, qint32 sz, bool zed, qint32 codetype = -1);
  bool encodeData2(QByteArray& b, qint32 sz, bool& zed, qint32 codetype = -1);
  bool decodeData2(QByteArray& b, qint32 sz, bool zed, qint32 codetype = -1);
  // Re-codes every content row into crypt mode `entype` and stores the mode,
  // all in one transaction: on any failure nothing changes.
  bool changeALLEnCodeType(qint32 entype);
  // Asks the folder import (media folders too), the export to disk, the copy into a library
  // (pasteLXTo, mergeBookTo), the text replacement or the content search
  // (searchKeyToLVWNR, searchKeyToLVWNR2) this store is running to end after
  // the book it is at: the walk then ends as one that ran out of
  // items and answers what it did so far. deletePath ends after the row it
  // is at and answers false, as when an error stopped it; sizePid ends after
  // the class it is at and answers the sum so far. Each of them clears the
  // request when it starts, so a request made while none runs is forgotten.
  void requestStop() { m_stopRequested = true; }
  bool stopRequested() const { return m_stopRequested; }
  // Worker threads of the bulk paths (folder import, export): the
  // processor's count unless lowered; 1 does all the work on the calling
  // thread, one book after another.
  void setWorkerThreads(qint32 n);
  qint32 workerThreads() const;
  bool zipBin2bin(QByteArray& nr);
  qint32 unZip2bin(QByteArray& b, qint32 n);
  qint32 zipStr2bin(const QString& nr, QByteArray& b, qint32& CRC);
  QString unZip2Text(QByteArray& b, qint32 n);

  // Content of a book as plain bytes. `getNR` answers the stored size (0
  // without a row, with the buffer untouched, and 0 with an empty buffer
  // when the row cannot be decoded); `getNRfull` answers -1 in both cases.
  qint32 getNR(qint32 id, QByteArray& b);
  qint32 getNRfull(qint32 id, QByteArray& b, QString& gs, bool& readed, QDateTime& dt, qint32& pid,
                   qint32& CRC);
  qint32 getCurrNR(QByteArray& b);
  // The content and format of a book about to be shown, answered as
  // `getNRfull` answers: one query of the content row's columns, and the
  // bytes decoded in the buffer the query filled instead of a copy of it.
  qint32 getNRtoShow(qint32 id, QByteArray& b, QString& gs);
  // Everything one show of book `id` needs (store/book_to_show.h): its
  // title, parent and class path, whether it is a media book, and its
  // format, size and content as `getNRtoShow` reads them; a media book's
  // content is left unread and its size is its file's length.
  store::BookToShow bookToShow(qint32 id);
  // The plain bytes of book `id` as `getNR` reads them; empty without a
  // content or when it cannot be read.
  QByteArray contentOf(qint32 id);
  // Reads books' content on any thread through a read-only connection of
  // its own (store/content_reader.h), so a window has large books read off
  // its thread. Null when the store is closed, has no file, or has a
  // transaction open whose rows another connection would not see.
  class ContentReader;
  std::shared_ptr<ContentReader> contentReader();
  // Says that book `id` is damaged, as a read of its content does when the
  // checksum does not match.
  void reportDamaged(qint32 id);
  // Replaces the content of an existing content row by the first `n` bytes
  // of `b`; the row's own `zed` is the compression request.
  bool updateTxtNR(qint32 id, const QByteArray& b, qint32 n);
  bool putNR(qint32 id, const QByteArray& b);
  bool uncode2ansi2(qint32 id);
  bool utf82ansi2(qint32 id);
  bool uncode2ansi(qint32 id);
  qint32 getLinkNR(qint32 id, QByteArray& b);
  // Children by title; titles compare exactly, case included, and the lowest
  // id wins.
  qint32 findPidBT(qint32 pid, const QString& bt, const QString& gs = QString());
  qint32 findNrBT(qint32 pid, const QString& bt, const QString& gs = QString());
  qint32 findPidPath(qint32 pid, const QString& bt);
  qint32 findbtlx2(qint32 pid, const QString& bt);
  // Marks record `id` read or not read; for a class, also every class and
  // book below it. With LeaveOut nothing under a locked class is marked (the
  // locked class itself is) and the books left out are reported.
  bool changeReaded(qint32 id, bool readed, LockedSubtrees locked = LockedSubtrees::Include);
  bool LXexist(const QString& id);
  bool NRexist(const QString& id);

  // Writing books and classes. A book's tree row and content row are written
  // in one transaction. Titles are cut to btSize(), formats to 6 characters.
  qint32 insertRec(qint32 pid, const QString& bt, const QString& gs, const QByteArray& nr, qint32 n,
                   qint32 CRC, bool zed, qint32 attr, const QDateTime& dt = QDateTime());
  // Never replaces a media book: it is left whole and reported, and 0 comes
  // back, so importing over one leaves its head, its bit and its file row.
  qint32 updateRec(qint32 id, qint32 pid, const QString& bt, const QString& gs,
                   const QByteArray& nr, qint32 n, qint32 CRC, bool zed, qint32 attr);
  qint32 insertOrUpdateRec(qint32 pid, const QString& bt, const QString& gs, const QByteArray& nr,
                           qint32 n, qint32 CRC, bool zed, qint32 attr);
  qint32 insertText(qint32 pid, const QString& bt, const QString& txtstr, qint32 attrs = 0);
  qint32 insertFile(qint32 pid, const QString& fname, const QString& gsname = QString(),
                    bool aslink = false);
  qint32 updateFile(qint32 id, qint32 pid, const QString& fname, const QString& gsname = QString(),
                    bool onlynr = false, bool aslink = false);
  qint32 insertOrUpdateFile(qint32 pid, const QString& fname, const QString& gsname = QString(),
                            bool aslink = false);
  // `n` bytes of `b` are stored (the whole buffer when it is shorter).
  qint32 insertBinData(qint32 pid, const QString& bt, const QByteArray& b, qint32 n,
                       const QString& gsname);
  qint32 updateBinData(qint32 id, qint32 pid, const QByteArray& b, qint32 n,
                       const QString& gsname = QString());
  qint32 insertOrUpdateBin(qint32 pid, const QString& bt, const QByteArray& b, qint32 n,
                           const QString& gs, qint32 attr = 32);
  qint32 insertPathBT(const QString& bt, qint32 pid, qint32 attr = 0);
  qint32 insertNRBT(const QString& bt, qint32 pid, const QString& gs, qint32 attr = 0);
  qint32 insertPath(const QString& path, qint32 pid);
  // Imports a disk folder as a class with its files as books and its
  // sub-folders as sub-classes; answers the number of files stored. The
  // `QString&` form drops a trailing "/" from the caller's variable too.
  // Symbolic links are never followed.
  qint32 insertOrUpdateDirs(QString& path, const QString& gs, qint32 pid, bool aslink = false);
  qint32 insertOrUpdateDirs(const QString& path, const QString& gs, qint32 pid,
                            bool aslink = false);
  // How many empty files the last folder import left out: a file of 0 bytes
  // makes no book.
  qint32 emptyFilesLeftOut() const { return m_emptyFilesLeftOut; }
  // True for a file an import leaves out because it holds nothing: a
  // regular file of 0 bytes imported by its content.
  static bool leftOutAsEmpty(const QString& fname, bool aslink);
  bool loadFromFileLX(qint32 pid, const QString& pathx, const QString& gsname = QString());

  // One field of one row.
  qint32 addAttr(qint32 id, qint32 ar);
  qint32 removeAttr(qint32 id, qint32 ar);
  qint32 changeAttr(qint32 id, qint32 ar);
  bool changeBT(qint32 id, const QString& bt);
  bool renamePathBT(qint32 id, const QString& bt);
  bool changeSize(qint32 id, qint32 Size);
  // changeSize for a size computed on the way (a class shown or listed):
  // never waits for another program's lock; a busy library keeps the old
  // cached size and the caller goes on with the one it computed.
  bool cacheSize(qint32 id, qint32 Size);
  bool changeGS(qint32 id, const QString& gs);
  qint32 changeToSubPath(qint32 id, const QString& subpath);

  // Sizes, counts and deletion.
  qint32 sizePid(qint32 pid, bool dosubs = true);
  // Every row of the tree table, counted in slices with a turn of the
  // progress sink between.
  qint32 treeRecCount();
  qint32 countPid(qint32 pid, bool dosubs = true, bool onlynr = false);
  // sizePid(pid) and countPid(pid) of a whole subtree from one walk, for
  // callers that show both; -1 as the count on an error, as countPid.
  struct SubtreeTotals {
    qint32 size = 0;
    qint32 count = 0;
  };
  SubtreeTotals subtreeTotals(qint32 pid);
  // How many rows lie below `pid` at any depth, `pid` not counted, each
  // once where a damaged file's parents loop: the classes walked and each
  // one's rows counted on the parent index in slices, with a turn of the
  // progress sink between, for a progress bar's total.
  qint32 rowsBelow(qint32 pid);
  bool deleteNRRecWithBT(qint32 id);
  bool deleteRecPid(qint32 id);
  bool deletePath(qint32 id);
  bool deleteRec(qint32 pid, const QString& bt, const QString& gs = QString());

  // ---------------------------------------------------------------------
  // Row copying, copying into another library, export, combining,
  // pasting, merging, text replacement
  //   (row_copy.cpp, copy_to_library.cpp, export_disk.cpp,
  //    combine_paste_merge.cpp, text_replace.cpp)
  // ---------------------------------------------------------------------

  // The record buffer: one tree row and one content row of this library,
  // loaded by the getters and written into a recordset of another library by
  // saveRec / saveRec2. `fd` receives one progress line per row (may be null).
  bool saveAllRecToRS(platform::dao::Recordset rs, QIODevice* fd);
  // Copies every content row; `entype` is the crypt mode of the library `rs`
  // belongs to (-1: keep the stored bytes). A row that cannot be re-coded
  // ends the copy with false.
  bool saveAllRecToRS2(platform::dao::Recordset rs, QIODevice* fd, qint32 entype = -1);
  bool saveRec(platform::dao::Recordset rs);
  bool saveRec2(platform::dao::Recordset rs, qint32 entype = -1);
  qint32 getSize(qint32 id);
  bool getRec(qint32 pid, const QString& bt, const QString& gs = QString());
  bool getRecByID(qint32 id);
  bool getRecByID2(qint32 id);
  // getRecByID2 without the locked-class check, for the export and the
  // copies, which leave out locked classes themselves.
  bool readRecByID2(qint32 id);
  bool getCurrRec();
  bool getCurrRec2();
  QString getCurr格式();
  qint32 getCurrCRC();
  qint32 getCurr长度();

  // Copies row `srcID` with its subtree under `desid` of the library whose
  // recordsets are given, numbering the copies from `maxid` (0: above the
  // destination's highest id). Answers the number of tree rows written.
  qint32 saveToDBLX(qint32 srcID, platform::dao::Recordset desTreeRS,
                    platform::dao::Recordset desNrRS, platform::dao::Recordset desNoteRS,
                    qint32 desid, qint32& maxid, platform::dao::Recordset desFileRS,
                    qint32 entype2 = -1);
  bool saveToDBNote(qint32 srcID, platform::dao::Recordset desNoteRS, qint32 desid);
  bool saveToDBFileTab(qint32 srcID, platform::dao::Recordset desFileRS, qint32 desid);
  // Copies the tree and content tables whole, ids kept, into the library file
  // `dbName` (made when missing); refuses this library's own file.
  bool dupicateDB(const QString& dbName, const QString& treetab = QStringLiteral("tree"),
                  const QString& nrtab = QStringLiteral("nr"));

  // Export to disk. Titles and formats become one safe name component each
  // file or folder, and every path written lies inside the folder given.
  // `path` loses a trailing "/" in the caller's variable too.
  QString getBTByID(qint32 id);
  qint32 saveToFileLX(qint32 pid, QString& path);
  bool saveToFile(qint32 id, QString& path);
  bool saveToFileByID(qint32 id, const QString& fname);

  // Combining, pasting and merging.
  QString getHtmNR(qint32 id);
  QString getTextNR(qint32 id);
  bool HtmToTxt(qint32 id);
  bool btExist(qint32 pid, const QString& bt, const QString& gs);
  bool pathExist(qint32 pid, const QString& bt);
  // `ids` holds the books in elements 1 to n.
  qint32 combineNR(const IdArray& ids, qint32 n, qint32 newpid, const QString& newbt,
                   bool btasMark = true, bool delSrc = false);
  // Deletes the empty classes at and under `id`, deepest first; a locked
  // class is never deleted, nor a class that holds one, and the locked
  // classes kept are reported.
  bool delNullPath(qint32 id);
  bool isMyBrother(qint32 myid, qint32 desid);
  qint32 pasteLXTo(qint32 srcID, qint32 desid, ctreebook& desCB);
  qint32 mergeBookTo(ctreebook& desCB);

  // Text replacement in books of format "txt" with the definitions of
  // clsStrOP ("source\#/replacement" lines).
  void setSrcRep(const QString& rstr);
  // Replaces the store's own definitions by the caller's object (a copy).
  void setCStrReplace(const clsStrOP& op) { m_strOP = op; }
  bool s_replaceStrNR(qint32 id, const QString& rstr = QString());
  bool replaceStrLX(qint32 pid, const QString& rstr);
  bool replaceStrLXsub(qint32 pid, const QString& rstr);

  // ---------------------------------------------------------------------
  // Class lists, picture display and shell opening  (class_lists_pictures.cpp)
  // ---------------------------------------------------------------------
  // Opens book `id` with the desktop's program for its format: a media book
  // its restored disk file (queued to be protected again), another book its
  // content written owner-only to a temporary file named by its title
  // (`useBTName`) or by rotation. A book whose content cannot be read opens
  // nothing. `hwnd` is the owner window.
  void showShell(qint32 id, bool useBTName = false, qint32 hwnd = 0);
  // Fills the box with every class below the root (item data: the class id)
  // and a last entry "全部内容" (item data 0), showing the first; answers the
  // number of entries. Classes under a locked class are left out and
  // counted. With no class below the root the box stays as it was and the
  // answer is 0.
  qint32 lxToCombo2(platform::ui::ComboBox& Combo1);
  // Fills the box with the titles of the rows directly under `pid`, in id
  // order; answers their number.
  qint32 lxToCombo(qint32 pid, platform::ui::ComboBox& Combo1);
  // Shows picture book `id` in the box by mode 1 to 4 (fitted, stretched, own
  // size, own size by the fitting rule) on `BKColor`; another mode sets
  // nothing. A media book is read from its restored disk file. False, the
  // box untouched, when there are no bytes.
  bool showpic(qint32 id, platform::ui::PictureTarget& Picture1, qint32 BKColor, qint16 strechflag);
  // Draws the book's content on `hDC` by the fitting rule (w, h: -1 the
  // picture's own size); false without content.
  bool hDCShowPic(qint32 id, QImage& hDC, qint32 BKColor, bool RetainRatio, qint32 w = 0,
                  qint32 h = 0);
  // The picture of the book's content; a null image without content.
  QImage loadImg(qint32 id);

  // ---------------------------------------------------------------------
  // State
  // ---------------------------------------------------------------------
  platform::dao::Database m_myDB;
  platform::dao::Recordset m_myRS;
  platform::dao::Recordset m_nrRS;
  platform::dao::Recordset m_noteRS;
  platform::dao::Recordset m_bookmarkRS;
  platform::dao::Recordset m_fileRS;
  QString m_myDBName;
  QString m_myTabName = QStringLiteral("tree");
  QString m_myNRTabName = QStringLiteral("nr");
  const QString noteTabName = QStringLiteral("note");
  const QString bookmarkTabName = QStringLiteral("bookmark");
  const QString fileTabName = QStringLiteral("file");
  bool noteOK = false;
  bool bookmarkOK = false;
  bool fileOK = false;
  bool m_open = false;
  qint32 m_lockWaitLimitMs = -1;
  qint32 m_btSize = 70;
  // The highest id this store gave since the library was opened.
  qint32 lastID = 0;
  // While an import batch is open, this connection holds the library's write
  // lock and no other can add a row: once the batch's first new id was
  // looked up, `lastID` is the highest in the table.
  bool m_importBatchOpen = false;
  bool m_lastIdIsHighest = false;
  qint32 m_workerThreads = 0;  // 0: the processor's count
  std::vector<qint32> m_mediaQueue;
  // Class passwords accepted since the library was opened, by KeyById;
  // absent before the first open and after a close.
  std::optional<QSet<QString>> passwdOKList;
  // The rows that carry the password bit, read at the content mark kept
  // beside them; read again once the mark has moved and then held still for
  // a second check, so writes between reads never pay for a scan. A read
  // walks the whole table, a parent chain takes a few lookups by id: while
  // the mark keeps moving (a command that reads and writes book after book)
  // the rows are read again only once the chains walked instead took
  // kPasswdWalkToReadTime times as long as the last read.
  struct PasswdRows {
    std::optional<platform::dao::ContentMark> mark;
    std::optional<platform::dao::ContentMark> seen;  // the last mark met
    QList<qint32> ids;
    qint64 readNs = 0;
    qint64 walkNsSinceRead = 0;
  };
  static constexpr int kPasswdWalkToReadTime = 4;
  PasswdRows m_passwdRows;
  QString m_msg;
  // While set, status texts are kept here instead of raised (see HeldBook).
  QStringList* m_heldMessages = nullptr;
  platform::FailureRecord m_failure;
  std::unique_ptr<clsFilePath> m_filePath;
  // Key of this store's entry in the registry of open library files.
  QString m_openKey;
  qint32 m_ihwnd = 0;
  store::Progress* m_progress = nullptr;
  bool m_stopRequested = false;
  qint32 m_lockedLeftOut = 0;
  qint32 m_emptyFilesLeftOut = 0;

  /* ---------------------------------------------------------------------
   * Media books and the media-protect queue (media_books.cpp, media_queue.cpp)
   *
   * A media book keeps its file on disk and only the file's head (its first
   * 4,096 bytes, fewer for a shorter file) in the library; the head on disk
   * is overwritten with random bytes. Showing the book writes the head back
   * for as long as it is shown. Only regular files are ever written, never
   * through a symbolic link, and never longer than they are.
   * --------------------------------------------------------------------- */
  // Imports every file of a disk folder and its sub-folders as media books
  // under a class named after the folder; the number of files found. A
  // folder without files of its own is skipped with its sub-folders;
  // requestStop ends the import after the file it is at.
  qint32 insertAMediaDir(qint32 pid, const QString& path);
  // The book's id when the head was stored, the file row written and the
  // file protected; 0 otherwise. A path the file table already holds is
  // refused, so a protected head is never taken for the real one.
  qint32 insertAMediaFile(qint32 pid, const QString& fname, const QString& bta = QString());
  // Writes the file row of book `id`: 1 when written, else 0.
  qint32 saveAMediaFileName(qint32 id, const QString& bt, const QString& fname);
  // Overwrites the head of the book's file with random bytes.
  bool encodeAmediaFile(qint32 id);
  // Protects the queued files again, then writes the stored head of `id`
  // back into its file and answers the path ("" when nothing was written).
  // The head is written only when it decodes to its stored length and
  // checksum. Unless `noAgain`, the file is queued to be protected again.
  QString restoreAMedia(qint32 id, bool noAgain = false);
  // The file to show media book `id` from: its disk file restored as by
  // restoreAMedia; when that file was refused as not made here, the stored
  // head in an owner-only temporary file named by the book's title and
  // format (a file shorter than a head shows whole, a longer one as far as
  // its head goes). "" when neither is there.
  QString mediaFileToShow(qint32 id);

 private:
  // Helpers and state, grouped by the same topics as the members above.

  // A row and the rows above it, the row first, read in one query: a walk
  // up costs one query however deep the row lies. A missing row gives none;
  // a parent link to a missing row ends the list at the row that holds it,
  // and a loop of parents gives each row of the loop once.
  struct AncestorRow {
    qint32 id;
    qint32 pid;
    QString bt;
    qint32 attr;
  };
  std::vector<AncestorRow> ancestorRows(qint32 id);
  // ancestorRows' query, which throws on a failing read.
  void readAncestors(qint32 id, std::vector<AncestorRow>& rows);
  // The last chain read, kept while the library's content mark holds, so the
  // walks one step makes up the same chain (the way to a record, its lock
  // check, its path text) read it once. A row on a chain that ends at the
  // root or at a missing parent has the rest of that chain for its own; on a
  // chain that loops it does not, and only the first row is answered.
  struct KeptChain {
    std::optional<platform::dao::ContentMark> mark;
    std::vector<AncestorRow> rows;
    QHash<qint32, size_t> positions;  // of each row's id; only when rows end the chain
  };
  bool keptChain(qint32 id, std::vector<AncestorRow>& rows);
  KeptChain m_keptChain;
  // The class path of the first row of `rows`, as `getPPathName` answers it.
  static QString pathNameOf(const std::vector<AncestorRow>& rows, bool includeme);

  // A book's list item pictures by its format at the small and the normal
  // icon size.
  void setFormatIcons(platform::ui::ListItem& item, const QString& gs);
  // The rows directly under `pid` in id order, each with its content row's
  // format (gs), length (nsize) and compression (zed), Null without one;
  // the row's own size is tsize; its date dt is the stored text, unread.
  // One query for a whole class.
  platform::dao::Recordset childRows(qint32 pid);
  // The same rows with only `columns`, named through the aliases t (the
  // tree row) and n (the content row).
  platform::dao::Recordset childRows(qint32 pid, const QString& columns);
  // The first `count` of childRows(pid) whose id is above `afterId`.
  platform::dao::Recordset childRowsAfter(qint32 pid, qint32 afterId, qint32 count);
  // Hands `take` each row listRows answers, as it reads it.
  void readListRows(qint32 pid, bool withClasses,
                    const std::function<void(store::ListRow&&)>& take);
  // The current row of `rows` (childRows) as a list row.
  store::ListRow listRowOf(const platform::dao::Recordset& rows);
  qint32 fillList(qint32 pid, platform::ui::ListControl& List1, bool keep, bool withClasses);
  void addListItem(const store::ListRow& row, platform::ui::ListControl& List1, qint32 position,
                   bool withClasses);
  void readBookSummaries(qint32 pid, std::vector<BookSummary>& books);
  void readTopNodes(qint32 pid, std::vector<store::NodeRow>& rows);
  void readChildNodes(const std::vector<qint32>& pids, bool dofiles,
                      std::vector<store::NodeRow>& rows);
  // One query's part of readChildNodes.
  void readChildNodesOf(const std::vector<qint32>& pids, bool dofiles,
                        std::vector<store::NodeRow>& rows);
  // The fill of book2TVWsub and book2TVWsubs; `skipBooks` passes over keys
  // whose node is missing or is a book when their turn comes.
  bool fillChildNodes(platform::ui::TreeControl& tvw1, const QStringList& keys, bool dofiles,
                      qint32 BKColor, bool skipBooks);
  // addNode with the book's format known (`gs` null: looked up).
  bool addNodeOf(platform::ui::TreeControl& tvw1, qint32 id, bool isPath, const QString& pkey,
                 const QString& bt, bool readed, qint32 BKColor, const QString* gs);
  QString kilobytes(qint32 bytes) const;
  // store::prepareSearchList, a failure trapped under `caller`'s name.
  bool prepareSearchListOf(platform::ui::ListControl& lvw, bool searchForPath, QStringView caller);
  // Title (or pinyin) query hits, each with its id and parent id.
  using TitleHit = store::detail::TitleHit;
  // Whether a locked class holds what lies under class `pid`, and the path
  // of titles down to it (getPPathName), each class read once per search.
  using ClassPlace = store::detail::ClassPlace;
  const ClassPlace& classPlace(qint32 pid, QHash<qint32, ClassPlace>& known);
  std::vector<TitleHit> titleHits(const QString& key1, bool searchForPath);
  std::vector<TitleHit> pinyinHits(const QString& key1);
  QString titleReport(const QString& key1, bool classes, const QString& header, int ruleLength);
  using BookInClass = store::detail::BookInClass;
  // The books (of format `gs`, all when empty) and the sub-classes directly
  // under `pid`, each in id order.
  void booksAndClassesOf(qint32 pid, const QString& gs, std::vector<BookInClass>& books,
                         std::vector<qint32>& classes);
  std::vector<store::SearchHit> openTitleHits(const std::vector<TitleHit>& hits);

  // Its members are made and destroyed in icon_lists.cpp, where the filler's
  // class is known.
  using imgListEntry = store::detail::imgListEntry;
  // The entry of size `sz`, null when none is registered or its list is
  // gone; the filler of a list that is gone is released first.
  imgListEntry* imgListEntryOf(qint32 sz);
  imgListEntry* registeredEntryOf(qint32 sz);
  void releaseGoneImgLists();
  qint32 iconType(qint32 sz);

  std::vector<imgListEntry> m_imgLists;
  qint32 m_useImgSize = 16;
  cImageListD* m_currImgFiller = nullptr;
  qint32 m_imgSmallSize = 0;
  qint32 m_imgNormalSize = 0;

  // Row copying (row_copy.cpp)
  static QString fieldText(const QVariant& value);
  bool recodeBuffer(qint32 entype, bool& zed);
  static void printLogLine(QIODevice* fd, const QString& text);

  // Copying into another library (copy_to_library.cpp)
  static qint32 maxDesID(platform::dao::Recordset treeRS, platform::dao::Recordset nrRS);
  bool writeCopiedNoteRow(platform::dao::Recordset rs, qint32 id, const QByteArray& note1,
                          const QString& gs, const QString& note2, const QString& pycode);
  bool writeFileRow(platform::dao::Recordset rs, qint32 id, const QString& bt,
                    const QString& fileName, const QString& codedFileName, qint32 flag, qint32 size,
                    const QString& note);
  static bool rsHasField(const platform::dao::Recordset& rs, const QString& name);
  void deleteAllRows(platform::dao::Recordset rs);
  using CopyTarget = store::detail::CopyTarget;
  qint32 copySubtree(qint32 srcID, const CopyTarget& to, qint32 desid, qint32& maxid);
  bool copyRow(qint32 srcID, const CopyTarget& to, qint32 a, qint32 desid, bool isClass);
  bool copyContentRow(qint32 srcID, platform::dao::Recordset desNrRS, qint32 a, qint32 entype);
  // Books in the subtree of class `pid`, and the report of those left out
  // because a locked class holds them.
  qint32 booksBelow(qint32 pid);
  bool liesUnderLockedClass(platform::dao::Recordset& walk);
  bool readCurrRec2();

  // Export (export_disk.cpp)
  // The export of a class tree on worker threads: rows are read ahead by an
  // ExportReader (or here), decoded and written as files on the workers.
  qint32 exportTree(qint32 top, const QString& path);
  static QString exportFileName(const QString& folder, const QString& title, const QString& gs,
                                QSet<QString>& taken);
  bool exportBookFile(const QString& fname, const QString& gs, const QByteArray& content);
  static bool exportBookFile(const clsFilePath& fp, const QString& fname, const QString& gs,
                             const QByteArray& content);
  bool exportBufferedBook(qint32 id, const QString& folder, const QString& title, bool media);
  bool exportMediaBook(qint32 id, const QString& fname, const QString& title);
  void reportExportFailure(const QString& title);
  // BTByID and bookISAMedia of one book from a single seek; false when
  // there is no such row.
  bool titleAndMediaByid(qint32 id, QString& title, bool& media);
  static void titleAndMediaOf(platform::dao::Recordset& tree, QString& title, bool& media);
  // What the export reads of one book: title and media flag from its tree
  // row, its content row and the crypt mode. `read` is false when its rows
  // were not read (the store's thread then reads them itself).
  using ExportRows = store::detail::ExportRows;
  ExportRows exportRowsOf(qint32 id);
  static ExportRows readExportRows(platform::dao::Recordset& tree, platform::dao::Recordset& nr,
                                   qint32 id, qint32 mode);
  // The fields of the content row a recordset stands on; a missing one that
  // must be there throws.
  using ContentFields = store::detail::ContentFields;
  static ContentFields contentFieldsOf(platform::dao::Recordset& rs);
  // Reads the rows of an export's books ahead on a thread of its own.
  class ExportReader;

  // Text replacement (text_replace.cpp)
  bool replaceInClass(qint32 pid);
  bool replaceBooksOf(qint32 pid);
  bool replaceInSubtree(qint32 pid);
  // Combining (combine_paste_merge.cpp)
  void reportReplaced(const QString& title, bool stored);

  // Record buffer: tree part
  qint32 currID = 0;
  qint32 currPid = 0;
  QString currBT;
  bool currPath = false;
  qint32 currSize = 0;
  // The table field is 32-bit; the buffer keeps all 32 bits so that no row
  // with a wide attribute word is skipped by a copy.
  qint32 currAttr = 0;
  bool currReaded = false;
  QDateTime currDT;
  // Record buffer: content part, bytes coded in `currEncodeType`
  qint32 currNRID = 0;
  bool currZed = false;
  qint32 currNRSize = 0;
  QByteArray currNR;
  QString currGS;
  qint32 currCRC = 0;
  qint32 currEncodeType = 0;
  // Definitions of the text replacement
  clsStrOP m_strOP;

  // Library file format (library_format.cpp)
  platform::dao::Database createLibDatabase(const QString& path);
  bool createTreeTable(platform::dao::Database& db, const QString& name);
  bool createNrTable(platform::dao::Database& db, const QString& name);
  bool createNoteTable(platform::dao::Database& db, const QString& name);
  bool createBookmarkTable(platform::dao::Database& db, const QString& name);
  bool createFileTable(platform::dao::Database& db, const QString& name);
  bool addNoteTextField(const QString& name, bool add);
  static bool tableExists(platform::dao::Database& db, const QString& name);
  bool tabPropertyExists(const QString& tabname, const QString& pname);

  // Opening (library_open.cpp)
  void recogniseLibrary();
  // The note, bookmark and file tables with the index each is opened on.
  std::vector<std::pair<QString, QString>> furtherTableIndexes() const;
  // Passes `done` on; when false, the failure the file object described
  // becomes this store's last error.
  bool fileStepDone(bool done);
  void openTreeTable();
  void addRootRowWhenEmpty();
  void openNrTable();
  // Opens the note, bookmark and file tables, making the missing ones when
  // `makeMissing`.
  void openFurtherTables(bool makeMissing);
  void closeMainTables();

  // Lookups (lookups.cpp): seek a row by id on "primaryKey"; false when the
  // store is closed or the row is missing.
  bool seekTree(qint32 id);
  bool seekNr(qint32 id);
  bool seekFile(qint32 id);
  // BTByID and pidByID of one row from a single seek; false (an empty title,
  // parent 0) when there is no such row.
  bool titleAndParentByid(qint32 id, QString& title, qint32& pid);

  // Events (events.cpp)
  bool raiseShowMsg(const QString& text);
  // Between two items of a long call: `steps` more are done. Tells the
  // sink and takes its stop request, or passes store::turnPoint() when no
  // sink is set.
  void reportSteps(qint32 steps);
  // The same for the walks that let no window messages run of their own
  // (listing, summing sizes, deleting): without a sink nothing happens.
  void countSteps(qint32 steps);
  // An item of a long call could not be written.
  void reportItemFailed();

  // Scramblers (scramblers.cpp)
  qint32 loadDecodedFile(const QString& fname, QByteArray& nr);

  // Subtree (subtree.cpp)
  enum class ChildKind { All, Classes, Books, Split };
  qint32 collectChildren(qint32 pid, ChildKind kind, IdArray& first, IdArray* second,
                         qint32* secondCount, const QString& gs);
  bool formatMatches(const QString& format, const QString& gs) const;
  bool leavesOut(qint32 pid, LockedSubtrees locked);
  // Whether class `id` itself carries the password bit not accepted here.
  bool lockedHere(qint32 id);
  using ClassInWalk = store::detail::ClassInWalk;
  // `pid` and every class below it, each before its sub-classes, sub-classes
  // in id order, each class once even where a damaged file's parents loop.
  std::vector<ClassInWalk> classesBelow(qint32 pid, LockedSubtrees locked);
  // The same walk, handing each class to `visit` as it is reached, before
  // the classes below it are looked up; it ends when `visit` answers false.
  // `visit` only reads: the walk looks up children as it goes.
  void walkClassesBelow(qint32 pid, LockedSubtrees locked,
                        const std::function<bool(const ClassInWalk&)>& visit);
  void visitClassRows(qint32 pid, bool dosubs,
                      const std::function<void(const ClassInWalk&, qint32 dn, const IdArray& books,
                                               qint32 fn)>& visit);
  QSet<qint32> classesUnderLock();

  // Passwords, notes, links, pinyin codes and bookmarks (passwords.cpp,
  // notes_links.cpp, bookmarks.cpp)
  bool isPasswdChecked(qint32 id);
  bool refusedAsLocked(qint32 id, QStringView label);
  bool everyPasswdGiven();
  bool lockedAbove(qint32 id);
  std::optional<QByteArray> classVerifier(qint32 id);
  void writeVerifier(qint32 id, const QByteArray& verifier);
  void writePasswdBit(qint32 id, bool set);
  void removeClassPasswd(qint32 id);
  QList<qint32> classesHoldingPasswd();
  void useSecureDelete();
  void flushJournal();
  bool writeOwnNoteRow(qint32 id, const std::function<void(platform::dao::Recordset&)>& setFields);
  bool seekNoteRow(qint32 id);
  qint32 drawContentRow();
  bool seekBookmark(const QString& bname);
  store::BookmarkRow currentBookmarkRow();

  // Content pipeline, content read and write, inserting, changing fields,
  // sizes and deletion
  using ChildRow = store::detail::ChildRow;
  using TreeRowValues = store::detail::TreeRowValues;
  using PreparedContent = store::detail::PreparedContent;
  using FileToRead = store::detail::FileToRead;
  std::vector<qint32> contentRowIds();
  void recodeCurrentNr(qint32 id, qint32 fromMode, qint32 toMode, QByteArray& nr, bool& zed);
  void writeCurrentNr(const QByteArray& nr, bool zed);
  bool decodeChecked(qint32 id, QByteArray& stored, qint32 size, bool zed, qint32 crc);
  // Whether decoded content matches its stored checksum; a row stored
  // without one (0) holds as it decodes.
  static bool checksumHolds(const QByteArray& plain, bool decoded, qint32 crc);
  bool readCurrentContent(QByteArray& b, qint32& size);
  // The text of a "txt" book and of a web page book (its visible text);
  // nothing when its content cannot be had (damaged, a media file gone).
  std::optional<QString> readTxtBook(qint32 id);
  std::optional<QString> readPageBook(qint32 id);
  qint32 binTextType(const QByteArray& b);
  bool convertStoredText(qint32 id, qint32 kind);
  qint32 findChild(qint32 pid, const QString& bt,
                   const std::function<bool(const ChildRow&)>& matches);
  bool writeReadedRows(const std::vector<qint32>& ids, bool readed);
  qint32 nextID();
  qint32 addTreeRow(const TreeRowValues& row);
  void writeContentRow(qint32 id, const QString& gs, bool keepEmptyFormat, const QByteArray& nr,
                       qint32 n, qint32 CRC, bool zed);
  void reportNotStored(const QString& title, const std::exception& e);
  void cancelPendingRows();
  bool refuseMediaBook(qint32 id);
  bool prepareContent(QByteArray& b, const QString& gs, bool convertText, PreparedContent& out);
  static bool tooLargeForABook(const QString& fname);
  // The thread-safe forms: they touch neither the store nor its database,
  // so the bulk paths run them on worker threads, each with its own `fp`.
  static bool prepareContent(const clsFilePath& fp, QByteArray& b, const QString& gs,
                             bool convertText, qint32 mode, PreparedContent& out);
  static qint32 bookAttrOf(const clsFilePath& fp, const QString& fname);
  static QByteArray fileBytes(const clsFilePath& fp, const FileToRead& file, QString& gs);
  // The crypt mode `codetype` names; -1 is the library's own.
  qint32 resolveMode(qint32 codetype);
  static bool codeContent(QByteArray& b, qint32 sz, bool& zed, qint32 mode);
  static bool uncodeContent(QByteArray& b, qint32 sz, bool zed, qint32 mode);
  static void scrambleContent(QByteArray& nr, qint32 n, qint32 mode);
  static void unscrambleContent(QByteArray& nr, qint32 n, qint32 mode);
  // A file read and coded for its rows: every entry point and import that
  // stores a file reads it with readFileBook, on the store's thread or on a
  // worker (what it needs of the store is decided first by fileToRead).
  using FileBook = store::detail::FileBook;
  FileToRead fileToRead(const QString& fname, const QString& gsname, bool aslink) const;
  static FileBook readFileBook(const clsFilePath& fp, const FileToRead& file, qint32 mode);
  // How a file that could not be read is reported: said and kept as the last
  // error, or only kept (a folder import goes on with its next file).
  enum class UnreadableFile { Said, Kept };
  bool fileBookReady(const FileBook& book, UnreadableFile unreadable);
  std::optional<FileBook> readOneFile(const QString& fname, const QString& gsname, bool aslink);
  qint32 writeFileBook(qint32 pid, const FileBook& book);
  // The folder import on worker threads (bulk_work.cpp): files are read and
  // coded ahead on the workers, the rows written here in the walk's order.
  using FileBookWork = platform::OrderedWork<FileBook>;
  platform::WorkLimits bulkWorkLimits() const;
  void submitFileBook(FileBookWork& work, const QString& fname, const QString& gsname, bool aslink,
                      qint32 mode);
  qint32 importFolderTree(const QString& root, const QString& gs, qint32 pid, bool aslink);
  // The books of one folder written in one transaction, committed every few
  // dozen books or tens of milliseconds; what the store says about each book
  // is held until its commit, so nothing reported can be lost.
  using HeldBook = store::detail::HeldBook;
  using ImportBatch = store::detail::ImportBatch;
  void openImportBatch(ImportBatch& batch);
  void endImportBatch();
  void rollBackImportBatch(ImportBatch& batch);
  bool importBatchFull(const ImportBatch& batch) const;
  void commitImportBatch(ImportBatch& batch, qint32& count, bool& skipped);
  qint32 storeAttr(qint32 id, qint32 (*change)(qint32 attr, qint32 ar), qint32 ar);
  bool deleteNRRow(qint32 id);
  bool deleteNoteRow(qint32 id);
  bool deleteFileRow(qint32 id);
  bool deleteRowsOf(qint32 id);

  // The ids of the given classes that lie under a locked class.
  QSet<qint32> classesUnderLockedClass(const QHash<qint32, std::pair<qint32, qint32>>& classes);

  QString mediaFileByid(qint32 id);
  bool mediaPathTaken(const QString& fname);
  qint32 mediaRowSize(qint32 id);
  bool storedMediaHead(qint32 id, QByteArray& head);
  // insertAMediaDir below the stop request's reset.
  qint32 importMediaFolder(qint32 pid, const QString& path);
  // restoreAMedia, telling whether the file was refused as not made here.
  QString restoreMediaFile(qint32 id, bool noAgain, bool& notMadeHere);
  // Before a media book's rows are deleted: writes its stored head back into
  // its file when that is the file the store protected here, and forgets it
  // in the queue. False only when such a file could not be written, so the
  // book, which holds the only copy of the head, must stay.
  bool giveMediaHeadBack(qint32 id);
  // `bytes` in an owner-only temporary file named by `title`, or by
  // rotation without one; "" when it could not be written.
  QString writeTempFile(const QByteArray& bytes, const QString& gs,
                        const std::optional<QString>& title);
  bool writeMediaBook(qint32 id, QIODevice& out);
  void queueMediaProtect(qint32 id);
  void protectQueuedMedia();
};
