#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "platform/dao/recordset.h"
#include "store/command_summary.h"
#include "store/id_array.h"
#include "store/locked_subtrees.h"

class QIODevice;
class clsStrOP;
namespace store {

class LibraryFile;

// Changing the library: inserting books and classes (from text, bytes,
// files and folders, media files), changing and deleting rows, notes and
// bookmarks, copying rows into another library, export to disk, combining,
// pasting, merging and text replacement.
class BookWriting {
 public:
  virtual ~BookWriting() = default;

  // Moves row `id` under `pid`; refused when `pid` is below 1, is the row
  // itself or lies in the row's subtree.
  virtual bool changePid(qint32 id, qint32 pid) = 0;

  // Note rows: text note, file note with its format, three links to other
  // books and a pinyin code; a write creates the row when it is missing.
  virtual bool insertNode1(qint32 id, const QByteArray& note1, const QString& gs) = 0;
  virtual bool insertNode2(qint32 id, const QString& note2) = 0;
  virtual bool insertPYCode(qint32 id, const QString& pycode) = 0;
  virtual bool insertBookLink(qint32 id, qint32 linkid, qint16 idIndex) = 0;

  // Removes the blank lines (line ends, blanks, ideographic spaces) at the
  // start of text book `id`; True when the stripped text was stored.
  virtual bool deletePreNullLine(qint32 id) = 0;

  // Bookmarks: named reading positions, names unique without regard to case.
  virtual bool addBookmark(qint32 bid, qint32 pos, const QString& bname, bool updateit = false) = 0;
  virtual bool renameBookmark(const QString& oldbname, const QString& newbname) = 0;
  virtual bool delBookmark(const QString& bname) = 0;

  // Replaces the content of an existing content row by the first `n` bytes
  // of `b`; the row's own `zed` is the compression request.
  virtual bool updateTxtNR(qint32 id, const QByteArray& b, qint32 n) = 0;
  virtual bool putNR(qint32 id, const QByteArray& b) = 0;
  virtual bool uncode2ansi2(qint32 id) = 0;
  virtual bool utf82ansi2(qint32 id) = 0;
  virtual bool uncode2ansi(qint32 id) = 0;

  // Marks record `id` read or not read; for a class, also every class and
  // book below it. With LeaveOut nothing under a locked class is marked (the
  // locked class itself is) and the books left out are reported.
  virtual bool changeReaded(qint32 id, bool readed,
                            LockedSubtrees locked = LockedSubtrees::Include) = 0;

  // Writing books and classes. A book's tree row and content row are written
  // in one transaction. Titles are cut to btSize(), formats to 6 characters.
  virtual qint32 insertRec(qint32 pid, const QString& bt, const QString& gs, const QByteArray& nr,
                           qint32 n, qint32 CRC, bool zed, qint32 attr,
                           const QDateTime& dt = QDateTime()) = 0;

  // Never replaces a media book: it is left whole and reported, and 0 comes
  // back, so importing over one leaves its head, its bit and its file row.
  virtual qint32 updateRec(qint32 id, qint32 pid, const QString& bt, const QString& gs,
                           const QByteArray& nr, qint32 n, qint32 CRC, bool zed, qint32 attr) = 0;
  virtual qint32 insertOrUpdateRec(qint32 pid, const QString& bt, const QString& gs,
                                   const QByteArray& nr, qint32 n, qint32 CRC, bool zed,
                                   qint32 attr) = 0;
  virtual qint32 insertText(qint32 pid, const QString& bt, const QString& txtstr,
                            qint32 attrs = 0) = 0;
  virtual qint32 insertFile(qint32 pid, const QString& fname, const QString& gsname = QString(),
                            bool aslink = false) = 0;
  virtual qint32 updateFile(qint32 id, qint32 pid, const QString& fname,
                            const QString& gsname = QString(), bool onlynr = false,
                            bool aslink = false) = 0;
  virtual qint32 insertOrUpdateFile(qint32 pid, const QString& fname,
                                    const QString& gsname = QString(), bool aslink = false) = 0;

  // `n` bytes of `b` are stored (the whole buffer when it is shorter).
  virtual qint32 insertBinData(qint32 pid, const QString& bt, const QByteArray& b, qint32 n,
                               const QString& gsname) = 0;
  virtual qint32 updateBinData(qint32 id, qint32 pid, const QByteArray& b, qint32 n,
                               const QString& gsname = QString()) = 0;
  virtual qint32 insertOrUpdateBin(qint32 pid, const QString& bt, const QByteArray& b, qint32 n,
                                   const QString& gs, qint32 attr = 32) = 0;
  virtual qint32 insertPathBT(const QString& bt, qint32 pid, qint32 attr = 0) = 0;
  virtual qint32 insertNRBT(const QString& bt, qint32 pid, const QString& gs, qint32 attr = 0) = 0;
  virtual qint32 insertPath(const QString& path, qint32 pid) = 0;

  // Imports a disk folder as a class with its files as books and its
  // sub-folders as sub-classes; answers the number of files stored. The
  // `QString&` form drops a trailing "/" from the caller's variable too.
  // Symbolic links are never followed.
  virtual qint32 insertOrUpdateDirs(QString& path, const QString& gs, qint32 pid,
                                    bool aslink = false) = 0;
  virtual qint32 insertOrUpdateDirs(const QString& path, const QString& gs, qint32 pid,
                                    bool aslink = false) = 0;

  // insertOrUpdateDirs answering what it did: the files stored, and the
  // empty files it left out (a file of 0 bytes makes no book).
  virtual store::FolderImport importFolder(QString& path, const QString& gs, qint32 pid,
                                           bool aslink = false) = 0;

  // True for a file an import leaves out because it holds nothing: a
  // regular file of 0 bytes imported by its content.
  static bool leftOutAsEmpty(const QString& fname, bool aslink);
  virtual bool loadFromFileLX(qint32 pid, const QString& pathx,
                              const QString& gsname = QString()) = 0;

  // One field of one row.
  virtual qint32 addAttr(qint32 id, qint32 ar) = 0;
  virtual qint32 removeAttr(qint32 id, qint32 ar) = 0;
  virtual qint32 changeAttr(qint32 id, qint32 ar) = 0;
  virtual bool changeBT(qint32 id, const QString& bt) = 0;
  virtual bool renamePathBT(qint32 id, const QString& bt) = 0;
  virtual bool changeSize(qint32 id, qint32 Size) = 0;

  // changeSize for a size computed on the way (a class shown or listed):
  // never waits for another program's lock; a busy library keeps the old
  // cached size and the caller goes on with the one it computed.
  virtual bool cacheSize(qint32 id, qint32 Size) = 0;
  virtual bool changeGS(qint32 id, const QString& gs) = 0;
  virtual qint32 changeToSubPath(qint32 id, const QString& subpath) = 0;
  virtual bool deleteNRRecWithBT(qint32 id) = 0;
  virtual bool deleteRecPid(qint32 id) = 0;
  virtual bool deletePath(qint32 id) = 0;
  virtual bool deleteRec(qint32 pid, const QString& bt, const QString& gs = QString()) = 0;

  // The record buffer: one tree row and one content row of this library,
  // loaded by the getters and written into a recordset of another library by
  // saveRec / saveRec2. `fd` receives one progress line per row (may be null).
  virtual bool saveAllRecToRS(platform::dao::Recordset rs, QIODevice* fd) = 0;

  // Copies every content row; `entype` is the crypt mode of the library `rs`
  // belongs to (-1: keep the stored bytes). A row that cannot be re-coded
  // ends the copy with false.
  virtual bool saveAllRecToRS2(platform::dao::Recordset rs, QIODevice* fd, qint32 entype = -1) = 0;
  virtual bool saveRec(platform::dao::Recordset rs) = 0;
  virtual bool saveRec2(platform::dao::Recordset rs, qint32 entype = -1) = 0;
  virtual bool getRec(qint32 pid, const QString& bt, const QString& gs = QString()) = 0;
  virtual bool getRecByID(qint32 id) = 0;
  virtual bool getRecByID2(qint32 id) = 0;

  // getRecByID2 without the locked-class check, for the export and the
  // copies, which leave out locked classes themselves.
  virtual bool readRecByID2(qint32 id) = 0;
  virtual bool getCurrRec() = 0;
  virtual bool getCurrRec2() = 0;
  virtual QString getCurr格式() = 0;
  virtual qint32 getCurrCRC() = 0;
  virtual qint32 getCurr长度() = 0;

  // Copies row `srcID` with its subtree under `desid` of the library whose
  // recordsets are given, numbering the copies from `maxid` (0: above the
  // destination's highest id). Answers the number of tree rows written.
  virtual qint32 saveToDBLX(qint32 srcID, platform::dao::Recordset desTreeRS,
                            platform::dao::Recordset desNrRS, platform::dao::Recordset desNoteRS,
                            qint32 desid, qint32& maxid, platform::dao::Recordset desFileRS,
                            qint32 entype2 = -1) = 0;
  virtual bool saveToDBNote(qint32 srcID, platform::dao::Recordset desNoteRS, qint32 desid) = 0;
  virtual bool saveToDBFileTab(qint32 srcID, platform::dao::Recordset desFileRS, qint32 desid) = 0;

  // Copies the tree and content tables whole, ids kept, into the library file
  // `dbName` (made when missing); refuses this library's own file.
  virtual bool dupicateDB(const QString& dbName, const QString& treetab = QStringLiteral("tree"),
                          const QString& nrtab = QStringLiteral("nr")) = 0;
  virtual qint32 saveToFileLX(qint32 pid, QString& path) = 0;
  virtual bool saveToFile(qint32 id, QString& path) = 0;
  virtual bool saveToFileByID(qint32 id, const QString& fname) = 0;
  virtual bool HtmToTxt(qint32 id) = 0;

  // `ids` holds the books in elements 1 to n.
  virtual qint32 combineNR(const IdArray& ids, qint32 n, qint32 newpid, const QString& newbt,
                           bool btasMark = true, bool delSrc = false) = 0;

  // Deletes the empty classes at and under `id`, deepest first; a locked
  // class is never deleted, nor a class that holds one, and the locked
  // classes kept are reported.
  virtual bool delNullPath(qint32 id) = 0;
  virtual qint32 pasteLXTo(qint32 srcID, qint32 desid, store::LibraryFile& desCB) = 0;
  virtual qint32 mergeBookTo(store::LibraryFile& desCB) = 0;

  // Text replacement in books of format "txt" with the definitions of
  // clsStrOP ("source\#/replacement" lines).
  virtual void setSrcRep(const QString& rstr) = 0;

  // Replaces the store's own definitions by the caller's object (a copy).
  virtual void setCStrReplace(const clsStrOP& op) = 0;
  virtual bool s_replaceStrNR(qint32 id, const QString& rstr = QString()) = 0;
  virtual bool replaceStrLX(qint32 pid, const QString& rstr) = 0;
  virtual bool replaceStrLXsub(qint32 pid, const QString& rstr) = 0;

  // Imports every file of a disk folder and its sub-folders as media books
  // under a class named after the folder; the number of files found. A
  // folder without files of its own is skipped with its sub-folders;
  // requestStop ends the import after the file it is at.
  virtual qint32 insertAMediaDir(qint32 pid, const QString& path) = 0;

  // The book's id when the head was stored, the file row written and the
  // file protected; 0 otherwise. A path the file table already holds is
  // refused, so a protected head is never taken for the real one.
  virtual qint32 insertAMediaFile(qint32 pid, const QString& fname,
                                  const QString& bta = QString()) = 0;

  // Writes the file row of book `id`: 1 when written, else 0.
  virtual qint32 saveAMediaFileName(qint32 id, const QString& bt, const QString& fname) = 0;

  // Overwrites the head of the book's file with random bytes.
  virtual bool encodeAmediaFile(qint32 id) = 0;
};

}  // namespace store
