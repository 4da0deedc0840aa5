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
#include "store/library.h"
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
// and reads and writes its tables. It is the one implementation of the
// faces of store/library.h, through which the windows and engines call it;
// their members are documented there. The members are split over several
// source files by topic. Status texts go to `showMsg`, or to the progress
// sink while one is set; questions go through the Prompter.
class ctreebook final : public store::Library {
 public:
  ctreebook();
  ~ctreebook() override;
  ctreebook(const ctreebook&) = delete;
  ctreebook& operator=(const ctreebook&) = delete;

  // store::LibraryFile
  bool openDB(const QString& dbName, const QString& treetabname = QString(),
              const QString& nrtabname = QString()) override;
  bool Initialize() override;
  void closeDB() override;
  bool openOK() const override;
  QString msg() const override;
  QString lastError() const override;
  void trapFailure(QStringView label) override;
  bool lastFailureBusy() const override;
  bool readOnly() const override;
  bool lastFailureReadOnly() const override;
  int writesRefused() const override;
  void setLockWaitLimit(qint32 limitMs) override;
  platform::dao::Database myDB() const override;
  platform::dao::Recordset myRS() const override;
  platform::dao::Recordset nrRS() const override;
  platform::dao::Recordset noteRS() const override;
  platform::dao::Recordset bookmarkRS() const override;
  platform::dao::Recordset fileRS() const override;
  void setMyRS(const platform::dao::Recordset& rs) override;
  void setNrRS(const platform::dao::Recordset& rs) override;
  QString myTabName() const override;
  void setMyTabName(const QString& name) override;
  QString myNRTabName() const override;
  void setMyNRTabName(const QString& name) override;
  QString myDBName() const override;
  void setMyDBName(const QString& name) override;
  qint32 btSize() const override;
  void AddNew() override;
  void AddNew2() override;
  void Update() override;
  void Update2() override;
  void Cancel() override;
  void Cancel2() override;
  void Delete() override;
  void Delete2() override;
  void Requery() override;
  void MoveFirst() override;
  void MoveFirst2() override;
  void MoveLast() override;
  void MoveLast2() override;
  void MoveNext() override;
  void MoveNext2() override;
  void MovePrevious() override;
  void MovePrevious2() override;
  bool createBookMDB(const QString& dbName, const QString& treetab = QString(),
                     const QString& nrtab = QString()) override;
  bool convertToNewVer(const QString& libname) override;
  bool setTabProperty(const QString& tabname, const QString& pname, qint32 v) override;
  qint32 getTabProperty(const QString& tabname, const QString& pname) override;
  bool isVORNFile(const QString& fname) override;
  bool isTestPaperLibrary() override;
  bool isDictionaryLibrary() override;
  bool dictionaryOpen() noexcept override;
  bool setLibraryType(qint32 tp) override;
  qint32 lockedLeftOut() const override;
  void reportLockedLeftOut(qint32 n, const QString& noun) override;
  store::Progress* setProgress(store::Progress* progress) override;
  store::Progress* progress() const override;
  void setTurnPoints(std::function<void()> turns) override;
  void turnPoint() override;
  qint32 ihwnd() const override;
  void setIhwnd(qint32 hwnd) override;
  qint32 getEncodeType() override;
  bool setEncodeType(qint32 en) override;
  void encodeNr(QByteArray& nr, qint32 n, qint32 entype = -1) override;
  void decodeNr(QByteArray& nr, qint32 n, qint32 entype = -1) override;
  QString getPasswd(qint32& id, bool forceGet = false) override;
  bool verifyPasswd(qint32 id, const QString& typed) override;
  bool verifyOldPasswd(qint32 id, const QString& typed) override;
  void setPasswdCheckOK(qint32 id) override;
  bool putPasswd(const QString& pwd, qint32& id) override;
  bool putPasswd(const QString& pwd) override;
  bool unpasswordedAllPath() override;
  bool isLocked(qint32 id) override;
  bool classesLockedBelow(qint32 id, QList<qint32>& locked) override;
  qint32 addImgList(qint32 sz, toolkit::KeyedIconList* img, const QString& path,
                    qint32 itype = 0) override;
  qint32 useImgSize() const override;
  void setUseImgSize(qint32 sz) override;
  qint32 imgSmallSize() const override;
  qint32 imgNormalSize() const override;
  toolkit::KeyedIconList* getImgList(qint32 sz = 0) override;
  QString iconIndex(const QString& gs, qint32 sz = 0, const QString& path = QString()) override;
  QString imgPath(qint32 sz) override;
  QString imgPath16() override;
  QString imgPath32() override;
  qint32 iconType16() override;
  qint32 iconType32() override;
  void releaseImgLists() override;
  bool encodeData(QByteArray& b, qint32 sz, bool& zed, qint32 codetype = -1) override;
  bool decodeData(QByteArray& b, qint32 sz, bool zed, qint32 codetype = -1) override;
  bool encodeData1(QByteArray& b, qint32 sz, bool& zed, qint32 codetype = -1) override;
  bool decodeData1(QByteArray& b, qint32 sz, bool zed, qint32 codetype = -1) override;
  bool encodeData2(QByteArray& b, qint32 sz, bool& zed, qint32 codetype = -1) override;
  bool decodeData2(QByteArray& b, qint32 sz, bool zed, qint32 codetype = -1) override;
  bool changeALLEnCodeType(qint32 entype) override;
  void requestStop() override;
  bool stopRequested() const override;
  void setWorkerThreads(qint32 n) override;
  qint32 workerThreads() const override;
  bool zipBin2bin(QByteArray& nr) override;
  qint32 unZip2bin(QByteArray& b, qint32 n) override;
  qint32 zipStr2bin(const QString& nr, QByteArray& b, qint32& CRC) override;
  QString unZip2Text(QByteArray& b, qint32 n) override;

  // store::BookReading
  QString BTByID(qint32 id) override;
  qint32 pidByID(qint32 id) override;
  QDateTime dateByid(qint32 id) override;
  QString gsByid(qint32 id) override;
  qint32 sizeByidNR(qint32 id) override;
  qint32 sizeByid(qint32 id) override;
  bool crcByid(qint32 id) override;
  bool pathByid(qint32 id) override;
  bool isPath(qint32 id) override;
  qint32 attrByid(qint32 id) override;
  bool bookISAMedia(qint32 id) override;
  QString listLX(qint32 id, qint32 skipn) override;
  QString lxnameByid(qint32 id) override;
  QString getPPathName(qint32 id, bool includeme = true) override;
  bool isMyChild(qint32 myid, qint32 desid) override;
  bool zedByID(qint32 id) override;
  qint32 getIDByPath(const QString& bt) override;
  qint32 getAllNRSubID(qint32 pid, IdArray& fid, const QString& gs = QString(),
                       LockedSubtrees locked = LockedSubtrees::LeaveOut) override;
  qint32 getAllNRID(IdArray& dir_id, const QString& gs = QString(),
                    LockedSubtrees locked = LockedSubtrees::LeaveOut) override;
  qint32 getNRSubID(qint32 pid, IdArray& dir_id, const QString& gs = QString(),
                    LockedSubtrees locked = LockedSubtrees::LeaveOut) override;
  std::vector<BookSummary> bookSummaries(qint32 pid) override;
  qint32 getSubID(qint32 pid, IdArray& dir_id,
                  LockedSubtrees locked = LockedSubtrees::LeaveOut) override;
  qint32 getLXSubID(qint32 pid, IdArray& dir_id,
                    LockedSubtrees locked = LockedSubtrees::LeaveOut) override;
  qint32 getAllSubID(qint32 pid, IdArray& dir_id, IdArray& file_id, qint32& dn, qint32& fn,
                     LockedSubtrees locked = LockedSubtrees::LeaveOut) override;
  qint32 getBookLink(qint32 id, qint16 idIndex) override;
  QString getNode2(qint32 id) override;
  qint32 getNode1(qint32 id, QByteArray& b, QString& gs) override;
  qint32 randomIdx(const QString& gs = QString()) override;
  qint32 IDByBookmark(const QString& bname) override;
  qint32 posByBookmark(const QString& bname) override;
  qint32 getNR(qint32 id, QByteArray& b) override;
  qint32 getNRfull(qint32 id, QByteArray& b, QString& gs, bool& readed, QDateTime& dt, qint32& pid,
                   qint32& CRC) override;
  qint32 getCurrNR(QByteArray& b) override;
  qint32 getNRtoShow(qint32 id, QByteArray& b, QString& gs) override;
  store::BookToShow bookToShow(qint32 id) override;
  QByteArray contentOf(qint32 id) override;
  std::shared_ptr<ContentReader> contentReader() override;
  void reportDamaged(qint32 id) override;
  qint32 getLinkNR(qint32 id, QByteArray& b) override;
  qint32 findPidBT(qint32 pid, const QString& bt, const QString& gs = QString()) override;
  qint32 findNrBT(qint32 pid, const QString& bt, const QString& gs = QString()) override;
  qint32 findPidPath(qint32 pid, const QString& bt) override;
  qint32 findbtlx2(qint32 pid, const QString& bt) override;
  bool LXexist(const QString& id) override;
  bool NRexist(const QString& id) override;
  qint32 sizePid(qint32 pid, bool dosubs = true) override;
  qint32 treeRecCount() override;
  qint32 countPid(qint32 pid, bool dosubs = true, bool onlynr = false) override;
  SubtreeTotals subtreeTotals(qint32 pid) override;
  qint32 rowsBelow(qint32 pid) override;
  qint32 getSize(qint32 id) override;
  QString getBTByID(qint32 id) override;
  QString getHtmNR(qint32 id) override;
  QString getTextNR(qint32 id) override;
  bool btExist(qint32 pid, const QString& bt, const QString& gs) override;
  bool pathExist(qint32 pid, const QString& bt) override;
  bool isMyBrother(qint32 myid, qint32 desid) override;
  void showShell(qint32 id, bool useBTName = false, qint32 hwnd = 0) override;
  qint32 lxToCombo2(platform::ui::ComboBox& Combo1) override;
  qint32 lxToCombo(qint32 pid, platform::ui::ComboBox& Combo1) override;
  bool showpic(qint32 id, platform::ui::PictureTarget& Picture1, qint32 BKColor,
               qint16 strechflag) override;
  bool hDCShowPic(qint32 id, QImage& hDC, qint32 BKColor, bool RetainRatio, qint32 w = 0,
                  qint32 h = 0) override;
  QImage loadImg(qint32 id) override;
  QString restoreAMedia(qint32 id, bool noAgain = false) override;
  QString mediaFileToShow(qint32 id) override;

  // store::TreeFills
  bool gotoSelectedID(QObject* tvw1, qint32 id) override;
  std::vector<store::NodeRow> topNodes(qint32 pid = 0) override;
  std::vector<store::NodeRow> childNodes(const std::vector<qint32>& pids,
                                         bool dofiles = true) override;
  bool book2TVWzlx(platform::ui::TreeControl& tvw1, qint32 pid = 0, qint32 BKColor = -999) override;
  bool book2TVWsub(platform::ui::TreeControl& tvw1, const QString& key, bool dofiles = true,
                   qint32 BKColor = -999) override;
  bool addNode(platform::ui::TreeControl& tvw1, qint32 id, bool isPath, const QString& pkey,
               const QString& bt, bool readed, qint32 BKColor = -999) override;
  bool addBookNode(platform::ui::TreeControl& tvw1, qint32 id, const QString& pkey,
                   const QString& bt, const QString& gs, bool readed,
                   qint32 BKColor = -999) override;
  bool zlxTVW(platform::ui::TreeControl& tvw1, qint32 pid = 0, qint32 BKColor = -999) override;
  qint32 getParentIDs(qint32 id, IdArray& ids) override;
  std::vector<store::ListRow> listRows(qint32 pid, bool withClasses = true) override;
  qint32 btToListView(qint32 pid, platform::ui::ListControl& List1, bool keep = false) override;
  qint32 FilesToListView(qint32 pid, platform::ui::ListControl& List1, bool keep = false) override;
  qint32 bookmarkToLVW(platform::ui::ListControl& lvw) override;
  std::vector<store::BookmarkRow> bookmarkRows() override;

  // store::Searches
  std::vector<store::SearchHit> searchTitles(const QString& key1, bool searchForPath) override;
  std::vector<store::SearchHit> searchPinyin(const QString& key1) override;
  std::vector<store::SearchHit> searchContent(const QString& key1, qint32 id,
                                              const QString& gs = QString()) override;
  qint32 searchKeyToLVW(const QString& key1, platform::ui::ListControl& lvw,
                        bool searchForPath) override;
  qint32 searchPYCodeToLVW(const QString& key1, platform::ui::ListControl& lvw) override;
  qint32 searchKeyToLVWNR(const QString& key1, platform::ui::ListControl& lvw, qint32 id,
                          const QString& gs = QString()) override;
  qint32 searchKeyToLVWNR2(const QString& key1, platform::ui::ListControl& lvw, qint32 id,
                           const QString& gs, qint32& idx) override;
  QString searchKeyPath(const QString& key1) override;
  QString searchKeyNR(const QString& key1) override;

  // store::BookWriting
  bool changePid(qint32 id, qint32 pid) override;
  bool insertNode1(qint32 id, const QByteArray& note1, const QString& gs) override;
  bool insertNode2(qint32 id, const QString& note2) override;
  bool insertPYCode(qint32 id, const QString& pycode) override;
  bool insertBookLink(qint32 id, qint32 linkid, qint16 idIndex) override;
  bool deletePreNullLine(qint32 id) override;
  bool addBookmark(qint32 bid, qint32 pos, const QString& bname, bool updateit = false) override;
  bool renameBookmark(const QString& oldbname, const QString& newbname) override;
  bool delBookmark(const QString& bname) override;
  bool updateTxtNR(qint32 id, const QByteArray& b, qint32 n) override;
  bool putNR(qint32 id, const QByteArray& b) override;
  bool uncode2ansi2(qint32 id) override;
  bool utf82ansi2(qint32 id) override;
  bool uncode2ansi(qint32 id) override;
  bool changeReaded(qint32 id, bool readed,
                    LockedSubtrees locked = LockedSubtrees::Include) override;
  qint32 insertRec(qint32 pid, const QString& bt, const QString& gs, const QByteArray& nr, qint32 n,
                   qint32 CRC, bool zed, qint32 attr, const QDateTime& dt = QDateTime()) override;
  qint32 updateRec(qint32 id, qint32 pid, const QString& bt, const QString& gs,
                   const QByteArray& nr, qint32 n, qint32 CRC, bool zed, qint32 attr) override;
  qint32 insertOrUpdateRec(qint32 pid, const QString& bt, const QString& gs, const QByteArray& nr,
                           qint32 n, qint32 CRC, bool zed, qint32 attr) override;
  qint32 insertText(qint32 pid, const QString& bt, const QString& txtstr,
                    qint32 attrs = 0) override;
  qint32 insertFile(qint32 pid, const QString& fname, const QString& gsname = QString(),
                    bool aslink = false) override;
  qint32 updateFile(qint32 id, qint32 pid, const QString& fname, const QString& gsname = QString(),
                    bool onlynr = false, bool aslink = false) override;
  qint32 insertOrUpdateFile(qint32 pid, const QString& fname, const QString& gsname = QString(),
                            bool aslink = false) override;
  qint32 insertBinData(qint32 pid, const QString& bt, const QByteArray& b, qint32 n,
                       const QString& gsname) override;
  qint32 updateBinData(qint32 id, qint32 pid, const QByteArray& b, qint32 n,
                       const QString& gsname = QString()) override;
  qint32 insertOrUpdateBin(qint32 pid, const QString& bt, const QByteArray& b, qint32 n,
                           const QString& gs, qint32 attr = 32) override;
  qint32 insertPathBT(const QString& bt, qint32 pid, qint32 attr = 0) override;
  qint32 insertNRBT(const QString& bt, qint32 pid, const QString& gs, qint32 attr = 0) override;
  qint32 insertPath(const QString& path, qint32 pid) override;
  qint32 insertOrUpdateDirs(QString& path, const QString& gs, qint32 pid,
                            bool aslink = false) override;
  qint32 insertOrUpdateDirs(const QString& path, const QString& gs, qint32 pid,
                            bool aslink = false) override;
  store::FolderImport importFolder(QString& path, const QString& gs, qint32 pid,
                                   bool aslink = false) override;
  bool loadFromFileLX(qint32 pid, const QString& pathx, const QString& gsname = QString()) override;
  qint32 addAttr(qint32 id, qint32 ar) override;
  qint32 removeAttr(qint32 id, qint32 ar) override;
  qint32 changeAttr(qint32 id, qint32 ar) override;
  bool changeBT(qint32 id, const QString& bt) override;
  bool renamePathBT(qint32 id, const QString& bt) override;
  bool changeSize(qint32 id, qint32 Size) override;
  bool cacheSize(qint32 id, qint32 Size) override;
  bool changeGS(qint32 id, const QString& gs) override;
  qint32 changeToSubPath(qint32 id, const QString& subpath) override;
  bool deleteNRRecWithBT(qint32 id) override;
  bool deleteRecPid(qint32 id) override;
  bool deletePath(qint32 id) override;
  bool deleteRec(qint32 pid, const QString& bt, const QString& gs = QString()) override;
  bool saveAllRecToRS(platform::dao::Recordset rs, QIODevice* fd) override;
  bool saveAllRecToRS2(platform::dao::Recordset rs, QIODevice* fd, qint32 entype = -1) override;
  bool saveRec(platform::dao::Recordset rs) override;
  bool saveRec2(platform::dao::Recordset rs, qint32 entype = -1) override;
  bool getRec(qint32 pid, const QString& bt, const QString& gs = QString()) override;
  bool getRecByID(qint32 id) override;
  bool getRecByID2(qint32 id) override;
  bool readRecByID2(qint32 id) override;
  bool getCurrRec() override;
  bool getCurrRec2() override;
  QString getCurr格式() override;
  qint32 getCurrCRC() override;
  qint32 getCurr长度() override;
  qint32 saveToDBLX(qint32 srcID, platform::dao::Recordset desTreeRS,
                    platform::dao::Recordset desNrRS, platform::dao::Recordset desNoteRS,
                    qint32 desid, qint32& maxid, platform::dao::Recordset desFileRS,
                    qint32 entype2 = -1) override;
  bool saveToDBNote(qint32 srcID, platform::dao::Recordset desNoteRS, qint32 desid) override;
  bool saveToDBFileTab(qint32 srcID, platform::dao::Recordset desFileRS, qint32 desid) override;
  bool dupicateDB(const QString& dbName, const QString& treetab = QStringLiteral("tree"),
                  const QString& nrtab = QStringLiteral("nr")) override;
  qint32 saveToFileLX(qint32 pid, QString& path) override;
  bool saveToFile(qint32 id, QString& path) override;
  bool saveToFileByID(qint32 id, const QString& fname) override;
  bool HtmToTxt(qint32 id) override;
  qint32 combineNR(const IdArray& ids, qint32 n, qint32 newpid, const QString& newbt,
                   bool btasMark = true, bool delSrc = false) override;
  bool delNullPath(qint32 id) override;
  qint32 pasteLXTo(qint32 srcID, qint32 desid, store::LibraryFile& desCB) override;
  qint32 mergeBookTo(store::LibraryFile& desCB) override;
  void setSrcRep(const QString& rstr) override;
  void setCStrReplace(const clsStrOP& op) override;
  bool s_replaceStrNR(qint32 id, const QString& rstr = QString()) override;
  bool replaceStrLX(qint32 pid, const QString& rstr) override;
  bool replaceStrLXsub(qint32 pid, const QString& rstr) override;
  qint32 insertAMediaDir(qint32 pid, const QString& path) override;
  qint32 insertAMediaFile(qint32 pid, const QString& fname,
                          const QString& bta = QString()) override;
  qint32 saveAMediaFileName(qint32 id, const QString& bt, const QString& fname) override;
  bool encodeAmediaFile(qint32 id) override;

 private:
  friend class store::ContentReader;

  // The state of the store object (store/private/ctreebook_p.h).
  struct Private;
  std::unique_ptr<Private> d;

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
  bool keptChain(qint32 id, std::vector<AncestorRow>& rows);
  // The class path of the first row of `rows`, as `getPPathName` answers it.
  static QString pathNameOf(const std::vector<AncestorRow>& rows, bool includeme);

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
  // The rows listRows answers; errors reach the caller.
  std::vector<store::ListRow> readListRows(qint32 pid, bool withClasses);
  // The current row of `rows` (childRows) as a list row.
  store::ListRow listRowOf(const platform::dao::Recordset& rows);
  void readBookSummaries(qint32 pid, std::vector<BookSummary>& books);
  void readTopNodes(qint32 pid, std::vector<store::NodeRow>& rows);
  void readChildNodes(const std::vector<qint32>& pids, bool dofiles,
                      std::vector<store::NodeRow>& rows);
  // One query's part of readChildNodes.
  void readChildNodesOf(const std::vector<qint32>& pids, bool dofiles,
                        std::vector<store::NodeRow>& rows);
  // addNode of `row`, its format looked up unless `formatKnown`.
  bool addNodeOf(platform::ui::TreeControl& tvw1, store::NodeRow row, const QString& pkey,
                 qint32 BKColor, bool formatKnown);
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
  // sink and takes its stop request, or passes turnPoint() when no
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
  // The same walk over the classes `classesUnder` lists under each class, in
  // id order, instead of those read from the file as the walk goes.
  void walkClassesBelow(qint32 pid, LockedSubtrees locked,
                        const std::function<QList<qint32>(qint32 id)>& classesUnder,
                        const std::function<bool(const ClassInWalk&)>& visit);
  // sizePid of the root's whole subtree, from the rows in storage order.
  qint64 sizeOfWholeSubtree(qint32 pid);
  void visitClassRows(qint32 pid, bool dosubs,
                      const std::function<void(const ClassInWalk&, qint32 dn, const IdArray& books,
                                               qint32 fn)>& visit);
  QSet<qint32> classesUnderLock();

  // Passwords, notes, links, pinyin codes and bookmarks (passwords.cpp,
  // notes_links.cpp, bookmarks.cpp)
  bool isPasswdChecked(qint32 id);
  bool refusedAsLocked(qint32 id, QStringView label);
  bool everyPasswdGiven();
  bool readPasswdRows(const platform::dao::ContentMark& mark);
  std::optional<bool> readPasswdSlice(const platform::dao::ContentMark& mark);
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
  // Which formats are stored as their link string: the settings' link book
  // type for a file added or updated one at a time, the two shortcut kinds
  // ("url", "lnk") for what an import stores or updates by its title, so a
  // user's own link formats never turn a folder's files into empty links.
  enum class LinkFormats { OfTheSettings, Shortcuts };
  FileToRead fileToRead(const QString& fname, const QString& gsname, bool aslink,
                        LinkFormats links) const;
  static FileBook readFileBook(const clsFilePath& fp, const FileToRead& file, qint32 mode);
  // How a file that could not be read is reported: said and kept as the last
  // error, or only kept (a folder import goes on with its next file).
  enum class UnreadableFile { Said, Kept };
  bool fileBookReady(const FileBook& book, UnreadableFile unreadable);
  std::optional<FileBook> readOneFile(const QString& fname, const QString& gsname, bool aslink,
                                      LinkFormats links);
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
