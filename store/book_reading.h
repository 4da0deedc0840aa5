#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

#include "store/id_array.h"
#include "store/locked_subtrees.h"

class QImage;
namespace platform::ui {
class ComboBox;
class PictureTarget;
}  // namespace platform::ui
namespace store {

struct BookToShow;
class ContentReader;

// Reading the library: a row's fields, the path of classes above it, the
// ids under a class, a book's content for a show, notes, links and
// bookmarks, sizes and counts of a subtree, and showing or opening a book.
class BookReading {
 public:
  virtual ~BookReading() = default;
  virtual QString BTByID(qint32 id) = 0;
  virtual qint32 pidByID(qint32 id) = 0;
  virtual QDateTime dateByid(qint32 id) = 0;
  virtual QString gsByid(qint32 id) = 0;
  virtual qint32 sizeByidNR(qint32 id) = 0;
  virtual qint32 sizeByid(qint32 id) = 0;
  virtual bool crcByid(qint32 id) = 0;
  virtual bool pathByid(qint32 id) = 0;
  virtual bool isPath(qint32 id) = 0;
  virtual qint32 attrByid(qint32 id) = 0;
  virtual bool bookISAMedia(qint32 id) = 0;
  static QString KeyById(qint32 id);
  virtual QString listLX(qint32 id, qint32 skipn) = 0;

  // The titles above the row, nearest parent first, ending with the root's.
  virtual QString lxnameByid(qint32 id) = 0;
  virtual QString getPPathName(qint32 id, bool includeme = true) = 0;
  virtual bool isMyChild(qint32 myid, qint32 desid) = 0;

  // Whether the book's stored content is compressed.
  virtual bool zedByID(qint32 id) = 0;
  virtual qint32 getIDByPath(const QString& bt) = 0;

  // lockedLeftOut() answers the number of books the last enumeration left
  // out; 0 after one that included everything.
  // Every book under `pid` at any depth, the class's own first, then each
  // sub-class's in id order, added after those `fid` already holds.
  virtual qint32 getAllNRSubID(qint32 pid, IdArray& fid, const QString& gs = QString(),
                               LockedSubtrees locked = LockedSubtrees::LeaveOut) = 0;

  // Every content row of the library of format `gs`, in id order.
  virtual qint32 getAllNRID(IdArray& dir_id, const QString& gs = QString(),
                            LockedSubtrees locked = LockedSubtrees::LeaveOut) = 0;

  // The rows directly under `pid`: books, all rows, classes, or classes and
  // the other rows apart.
  virtual qint32 getNRSubID(qint32 pid, IdArray& dir_id, const QString& gs = QString(),
                            LockedSubtrees locked = LockedSubtrees::LeaveOut) = 0;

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
  virtual std::vector<BookSummary> bookSummaries(qint32 pid) = 0;
  virtual qint32 getSubID(qint32 pid, IdArray& dir_id,
                          LockedSubtrees locked = LockedSubtrees::LeaveOut) = 0;
  virtual qint32 getLXSubID(qint32 pid, IdArray& dir_id,
                            LockedSubtrees locked = LockedSubtrees::LeaveOut) = 0;
  virtual qint32 getAllSubID(qint32 pid, IdArray& dir_id, IdArray& file_id, qint32& dn, qint32& fn,
                             LockedSubtrees locked = LockedSubtrees::LeaveOut) = 0;
  virtual qint32 getBookLink(qint32 id, qint16 idIndex) = 0;
  virtual QString getNode2(qint32 id) = 0;
  virtual qint32 getNode1(qint32 id, QByteArray& b, QString& gs) = 0;

  // A content row drawn at random (of format `gs` when given, at most 300
  // draws); never one under a locked class. 0 when none was found.
  virtual qint32 randomIdx(const QString& gs = QString()) = 0;
  virtual qint32 IDByBookmark(const QString& bname) = 0;
  virtual qint32 posByBookmark(const QString& bname) = 0;

  // Content of a book as plain bytes. `getNR` answers the stored size (0
  // without a row, with the buffer untouched, and 0 with an empty buffer
  // when the row cannot be decoded); `getNRfull` answers -1 in both cases.
  virtual qint32 getNR(qint32 id, QByteArray& b) = 0;
  virtual qint32 getNRfull(qint32 id, QByteArray& b, QString& gs, bool& readed, QDateTime& dt,
                           qint32& pid, qint32& CRC) = 0;
  virtual qint32 getCurrNR(QByteArray& b) = 0;

  // The content and format of a book about to be shown, answered as
  // `getNRfull` answers: one query of the content row's columns, and the
  // bytes decoded in the buffer the query filled instead of a copy of it.
  virtual qint32 getNRtoShow(qint32 id, QByteArray& b, QString& gs) = 0;

  // Everything one show of book `id` needs (store/book_to_show.h): its
  // title, parent and class path, whether it is a media book, and its
  // format, size and content as `getNRtoShow` reads them; a media book's
  // content is left unread and its size is its file's length.
  virtual store::BookToShow bookToShow(qint32 id) = 0;

  // The plain bytes of book `id` as `getNR` reads them; empty without a
  // content or when it cannot be read.
  virtual QByteArray contentOf(qint32 id) = 0;
  virtual std::shared_ptr<ContentReader> contentReader() = 0;

  // Says that book `id` is damaged, as a read of its content does when the
  // checksum does not match.
  virtual void reportDamaged(qint32 id) = 0;
  virtual qint32 getLinkNR(qint32 id, QByteArray& b) = 0;

  // Children by title; titles compare exactly, case included, and the lowest
  // id wins.
  virtual qint32 findPidBT(qint32 pid, const QString& bt, const QString& gs = QString()) = 0;
  virtual qint32 findNrBT(qint32 pid, const QString& bt, const QString& gs = QString()) = 0;
  virtual qint32 findPidPath(qint32 pid, const QString& bt) = 0;
  virtual qint32 findbtlx2(qint32 pid, const QString& bt) = 0;
  virtual bool LXexist(const QString& id) = 0;
  virtual bool NRexist(const QString& id) = 0;

  // Sizes, counts and deletion.
  virtual qint32 sizePid(qint32 pid, bool dosubs = true) = 0;

  // Every row of the tree table, counted in slices with a turn of the
  // progress sink between.
  virtual qint32 treeRecCount() = 0;
  virtual qint32 countPid(qint32 pid, bool dosubs = true, bool onlynr = false) = 0;

  // sizePid(pid) and countPid(pid) of a whole subtree from one walk, for
  // callers that show both; -1 as the count on an error, as countPid.
  struct SubtreeTotals {
    qint32 size = 0;
    qint32 count = 0;
  };
  virtual SubtreeTotals subtreeTotals(qint32 pid) = 0;

  // How many rows lie below `pid` at any depth, `pid` not counted, each
  // once where a damaged file's parents loop: the classes walked and each
  // one's rows counted on the parent index in slices, with a turn of the
  // progress sink between, for a progress bar's total.
  virtual qint32 rowsBelow(qint32 pid) = 0;
  virtual qint32 getSize(qint32 id) = 0;

  // Export to disk. Titles and formats become one safe name component each
  // file or folder, and every path written lies inside the folder given.
  // `path` loses a trailing "/" in the caller's variable too.
  virtual QString getBTByID(qint32 id) = 0;

  // Combining, pasting and merging.
  virtual QString getHtmNR(qint32 id) = 0;
  virtual QString getTextNR(qint32 id) = 0;
  virtual bool btExist(qint32 pid, const QString& bt, const QString& gs) = 0;
  virtual bool pathExist(qint32 pid, const QString& bt) = 0;
  virtual bool isMyBrother(qint32 myid, qint32 desid) = 0;

  // Opens book `id` with the desktop's program for its format: a media book
  // its restored disk file (queued to be protected again), another book its
  // content written owner-only to a temporary file named by its title
  // (`useBTName`) or by rotation. A book whose content cannot be read opens
  // nothing. `hwnd` is the owner window.
  virtual void showShell(qint32 id, bool useBTName = false, qint32 hwnd = 0) = 0;

  // Fills the box with every class below the root (item data: the class id)
  // and a last entry "全部内容" (item data 0), showing the first; answers the
  // number of entries. Classes under a locked class are left out and
  // counted. With no class below the root the box stays as it was and the
  // answer is 0.
  virtual qint32 lxToCombo2(platform::ui::ComboBox& Combo1) = 0;

  // Fills the box with the titles of the rows directly under `pid`, in id
  // order; answers their number.
  virtual qint32 lxToCombo(qint32 pid, platform::ui::ComboBox& Combo1) = 0;

  // Shows picture book `id` in the box by mode 1 to 4 (fitted, stretched, own
  // size, own size by the fitting rule) on `BKColor`; another mode sets
  // nothing. A media book is read from its restored disk file. False, the
  // box untouched, when there are no bytes.
  virtual bool showpic(qint32 id, platform::ui::PictureTarget& Picture1, qint32 BKColor,
                       qint16 strechflag) = 0;

  // Draws the book's content on `hDC` by the fitting rule (w, h: -1 the
  // picture's own size); false without content.
  virtual bool hDCShowPic(qint32 id, QImage& hDC, qint32 BKColor, bool RetainRatio, qint32 w = 0,
                          qint32 h = 0) = 0;

  // The picture of the book's content; a null image without content.
  virtual QImage loadImg(qint32 id) = 0;

  // Protects the queued files again, then writes the stored head of `id`
  // back into its file and answers the path ("" when nothing was written).
  // The head is written only when it decodes to its stored length and
  // checksum. Unless `noAgain`, the file is queued to be protected again.
  virtual QString restoreAMedia(qint32 id, bool noAgain = false) = 0;

  // The file to show media book `id` from: its disk file restored as by
  // restoreAMedia; when that file was refused as not made here, the stored
  // head in an owner-only temporary file named by the book's title and
  // format (a file shorter than a head shows whole, a longer one as far as
  // its head goes). "" when neither is there.
  virtual QString mediaFileToShow(qint32 id) = 0;
};

}  // namespace store
