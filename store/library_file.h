#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "platform/dao/database.h"
#include "platform/dao/recordset.h"
#include "platform/event.h"

class QObject;
namespace toolkit {
class KeyedIconList;
}  // namespace toolkit
namespace store {

class Progress;

// The store's reads and writes in a window run on the window's thread: one
// that meets another program's lock gives up after this long instead of
// freezing the window (setLockWaitLimit), and the command says that the
// library is busy (busyRefusalText, store/write_refusal_text.h).
inline constexpr qint32 kWindowLockWaitMs = 500;

// The library file as a whole: opening and closing it, its recordsets and
// table names, its format and kind, the outcome of the last call (its
// failure, the rows it left out), the store's events and progress sink, the
// content coding of the library, class passwords and the icon lists the
// views take their pictures from.
class LibraryFile {
 public:
  virtual ~LibraryFile() = default;

  // Attribute bits of the system's own in a tree row's `attr`.
  static constexpr qint32 attrMedia = 0x400;
  static constexpr qint32 attrPasswd = 0x1000;

  // Library kinds, from the `bookType` property of the tree table.
  static constexpr qint32 bookTypeTestPaper = 8192;
  static constexpr qint32 bookTypeDictionary = 16384;
  virtual bool openDB(const QString& dbName, const QString& treetabname = QString(),
                      const QString& nrtabname = QString()) = 0;
  virtual bool Initialize() = 0;
  virtual void closeDB() = 0;
  virtual bool openOK() const = 0;
  virtual QString msg() const = 0;

  // Why the last member that answered its failure value failed, as "label:
  // description"; cleared when a later member call ends without a failure.
  virtual QString lastError() const = 0;
  // Keeps the exception being handled as the last failure, under `label`,
  // as the members' own traps do: for the code that puts the store's rows
  // into a window's controls. Called inside a catch handler only.
  virtual void trapFailure(QStringView label) = 0;

  // Whether that failure was another program holding the library's lock.
  virtual bool lastFailureBusy() const = 0;

  // A library whose file or folder this process cannot write (a disc, a
  // write-protected medium, a read-only share) opens read-only: it reads as
  // any other, and every write fails with lastFailureReadOnly().
  virtual bool readOnly() const = 0;
  virtual bool lastFailureReadOnly() const = 0;

  // How many writes a read-only library refused since this store was made.
  virtual int writesRefused() const = 0;

  // The longest one read or write waits for another program's lock, for the
  // open library and every later open; -1 leaves the layer's own wait. A
  // window that writes on its own thread bounds it, so it never freezes.
  virtual void setLockWaitLimit(qint32 limitMs) = 0;

  // Handles to the open database and its recordsets; a closed store gives
  // handles that are not open. Copies refer to the same object.
  virtual platform::dao::Database myDB() const = 0;
  virtual platform::dao::Recordset myRS() const = 0;
  virtual platform::dao::Recordset nrRS() const = 0;
  virtual platform::dao::Recordset noteRS() const = 0;
  virtual platform::dao::Recordset bookmarkRS() const = 0;
  virtual platform::dao::Recordset fileRS() const = 0;

  // Replace the tree (content) recordset; the store is marked open after.
  virtual void setMyRS(const platform::dao::Recordset& rs) = 0;
  virtual void setNrRS(const platform::dao::Recordset& rs) = 0;
  virtual QString myTabName() const = 0;
  virtual void setMyTabName(const QString& name) = 0;
  virtual QString myNRTabName() const = 0;
  virtual void setMyNRTabName(const QString& name) = 0;
  virtual QString myDBName() const = 0;
  virtual void setMyDBName(const QString& name) = 0;

  // Width of the title field `bt` of the open library (70 before any open).
  virtual qint32 btSize() const = 0;

  // Recordset steps: errors reach the caller. Members ending in 2 act on the
  // content recordset, the others on the tree recordset.
  virtual void AddNew() = 0;
  virtual void AddNew2() = 0;
  virtual void Update() = 0;
  virtual void Update2() = 0;
  virtual void Cancel() = 0;
  virtual void Cancel2() = 0;
  virtual void Delete() = 0;
  virtual void Delete2() = 0;
  virtual void Requery() = 0;
  virtual void MoveFirst() = 0;
  virtual void MoveFirst2() = 0;
  virtual void MoveLast() = 0;
  virtual void MoveLast2() = 0;
  virtual void MoveNext() = 0;
  virtual void MoveNext2() = 0;
  virtual void MovePrevious() = 0;
  virtual void MovePrevious2() = 0;
  virtual bool createBookMDB(const QString& dbName, const QString& treetab = QString(),
                             const QString& nrtab = QString()) = 0;
  virtual bool convertToNewVer(const QString& libname) = 0;
  virtual bool setTabProperty(const QString& tabname, const QString& pname, qint32 v) = 0;
  virtual qint32 getTabProperty(const QString& tabname, const QString& pname) = 0;
  virtual bool isVORNFile(const QString& fname) = 0;
  virtual bool isTestPaperLibrary() = 0;
  virtual bool isDictionaryLibrary() = 0;

  // isDictionaryLibrary, false when no library is open or it cannot be read.
  virtual bool dictionaryOpen() noexcept = 0;
  virtual bool setLibraryType(qint32 tp) = 0;

  // The name of the first auto-increment field of `strTable`, "" when none.
  // Releases the database it was given.
  static QString GetAutoNumDAO(platform::dao::Database& db, const QString& strTable);

  // How many rows the last search or id enumeration left out because a
  // locked class holds them.
  virtual qint32 lockedLeftOut() const = 0;

  // Raises showMsg with "<n> <noun> under a locked class were left out."
  // and keeps `n` as lockedLeftOut().
  virtual void reportLockedLeftOut(qint32 n, const QString& noun) = 0;

  // Status text for the window whose id is `hwnd`; a receiver shows it only
  // when `hwnd` is its own window id, and then sets `handled`.
  platform::Event<qint32, const QString&, bool&> showMsg;

  // Select the node `key` in the tree view `tvw`; only the owner of `tvw` acts.
  platform::Event<QObject*, const QString&, bool&> changeSelectID;

  // The children of class `pid` changed.
  platform::Event<qint32> updateParent;

  // The sink the long calls report to (steps, rows left out, failures,
  // their status texts, and whether to stop), or none; answers the sink set
  // before. Without a sink the long calls pass turnPoint() between
  // their items and their texts go to showMsg.
  virtual store::Progress* setProgress(store::Progress* progress) = 0;
  virtual store::Progress* progress() const = 0;
  // The turns of this store's owner: the long fills of a window's controls
  // and the long calls without a sink run `turns` at their turn points
  // (every kRowsPerTurnPoint rows, and between their items), where the
  // window may let its messages run. Without turns a turn point does
  // nothing, so a store used outside a window runs no one's messages.
  virtual void setTurnPoints(std::function<void()> turns) = 0;
  virtual void turnPoint() = 0;
  virtual qint32 ihwnd() const = 0;
  virtual void setIhwnd(qint32 hwnd) = 0;
  virtual qint32 getEncodeType() = 0;
  virtual bool setEncodeType(qint32 en) = 0;

  // Scramble (unscramble) `nr` in place with crypt mode `entype`, -1 taking the
  // library's mode; a mode outside 0 to 4 leaves the bytes.
  virtual void encodeNr(QByteArray& nr, qint32 n, qint32 entype = -1) = 0;
  virtual void decodeNr(QByteArray& nr, qint32 n, qint32 entype = -1) = 0;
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

  // Class passwords. Bit `attrPasswd` of a class marks a password; the
  // class's content row holds a salted verifier of it, never the password.
  // Id 0 stands for the root (1) and is written back where taken by reference.
  // getPasswd answers "ok" when nothing has to be asked (no bit, or accepted
  // on this store and not forced), otherwise an empty text: ask the user,
  // check with verifyPasswd, and on a match call setPasswdCheckOK.
  virtual QString getPasswd(qint32& id, bool forceGet = false) = 0;

  // True when `typed` (not empty) is the password of class `id`; a class
  // with the bit but no verifier accepts nothing.
  virtual bool verifyPasswd(qint32 id, const QString& typed) = 0;

  // The old-password check of the change dialog: a class without a password,
  // or with the bit but no verifier, has the empty text as its password.
  virtual bool verifyOldPasswd(qint32 id, const QString& typed) = 0;
  virtual void setPasswdCheckOK(qint32 id) = 0;

  // Sets the password of class `id` (the root without an id); "ok" removes
  // it and erases its verifier. False for a book or a missing row.
  virtual bool putPasswd(const QString& pwd, qint32& id) = 0;
  virtual bool putPasswd(const QString& pwd) = 0;

  // Clears every password bit and erases every verifier.
  virtual bool unpasswordedAllPath() = 0;

  // True when `id` or one of its ancestors carries the password bit and that
  // class's password was not accepted on this store. Whatever shows,
  // searches, exports, copies or changes rows under a class asks this first.
  virtual bool isLocked(qint32 id) = 0;

  // The classes at and under `id` (whole subtree, locked parts included)
  // that carry the password bit and had their password not accepted on this
  // store, each before its sub-classes: what must be unlocked before the
  // subtree may go. False when the tree could not be read.
  virtual bool classesLockedBelow(qint32 id, QList<qint32>& locked) = 0;

  // The image lists that tree and list views take their pictures from, one
  // per icon size; the lists belong to the window, the store fills them.
  // Registers (or registers again) the list of size `sz`: the number of
  // sizes registered, 0 on failure.
  virtual qint32 addImgList(qint32 sz, toolkit::KeyedIconList* img, const QString& path,
                            qint32 itype = 0) = 0;
  virtual qint32 useImgSize() const = 0;

  // Takes effect on the sizes and the filler only for a registered size.
  virtual void setUseImgSize(qint32 sz) = 0;
  virtual qint32 imgSmallSize() const = 0;
  virtual qint32 imgNormalSize() const = 0;

  // The list of size `sz` (0: the size in use); null when none.
  virtual toolkit::KeyedIconList* getImgList(qint32 sz = 0) = 0;

  // The image key for `gs` in the list of size `sz` (0: the size in use),
  // "not" for a key without a picture, "" when there is no such list.
  virtual QString iconIndex(const QString& gs, qint32 sz = 0, const QString& path = QString()) = 0;
  virtual QString imgPath(qint32 sz) = 0;
  virtual QString imgPath16() = 0;
  virtual QString imgPath32() = 0;
  virtual qint32 iconType16() = 0;
  virtual qint32 iconType32() = 0;
  virtual void releaseImgLists() = 0;

  // Coding of a content buffer in place: compression (asked by `zed`, done
  // from 256 bytes up; `zed` comes back true only when it was done) and the
  // scrambler of crypt mode `codetype` (-1: the library's mode), in the
  // order of the mode. `sz` is the plain length. Decoding answers false when
  // the stored bytes do not give back `sz` plain bytes (damaged zlib data, a
  // wrong length); the buffer is then not the content.
  virtual bool encodeData(QByteArray& b, qint32 sz, bool& zed, qint32 codetype = -1) = 0;
  virtual bool decodeData(QByteArray& b, qint32 sz, bool zed, qint32 codetype = -1) = 0;

  // The two orders: scramble then compress (1), compress then scramble (2).
  virtual bool encodeData1(QByteArray& b, qint32 sz, bool& zed, qint32 codetype = -1) = 0;
  virtual bool decodeData1(QByteArray& b, qint32 sz, bool zed, qint32 codetype = -1) = 0;
  virtual bool encodeData2(QByteArray& b, qint32 sz, bool& zed, qint32 codetype = -1) = 0;
  virtual bool decodeData2(QByteArray& b, qint32 sz, bool zed, qint32 codetype = -1) = 0;

  // Re-codes every content row into crypt mode `entype` and stores the mode,
  // all in one transaction: on any failure nothing changes.
  virtual bool changeALLEnCodeType(qint32 entype) = 0;

  // Asks the folder import (media folders too), the export to disk, the copy into a library
  // (pasteLXTo, mergeBookTo), the text replacement or the content search
  // (searchKeyToLVWNR, searchKeyToLVWNR2) this store is running to end after
  // the book it is at: the walk then ends as one that ran out of
  // items and answers what it did so far. deletePath ends after the row it
  // is at and answers false, as when an error stopped it; sizePid ends after
  // the class it is at and answers the sum so far. Each of them clears the
  // request when it starts, so a request made while none runs is forgotten.
  virtual void requestStop() = 0;
  virtual bool stopRequested() const = 0;

  // Worker threads of the bulk paths (folder import, export): the
  // processor's count unless lowered; 1 does all the work on the calling
  // thread, one book after another.
  virtual void setWorkerThreads(qint32 n) = 0;
  virtual qint32 workerThreads() const = 0;
  virtual bool zipBin2bin(QByteArray& nr) = 0;
  virtual qint32 unZip2bin(QByteArray& b, qint32 n) = 0;
  virtual qint32 zipStr2bin(const QString& nr, QByteArray& b, qint32& CRC) = 0;
  virtual QString unZip2Text(QByteArray& b, qint32 n) = 0;
};

}  // namespace store
