#pragma once

// The way the store's own sources include ctreebook, and the state of one
// store object behind its d-pointer. Its callers hold the store through the
// faces of store/library.h (store::makeLibrary makes one) and never see this.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/cls_str_op.h"
#include "platform/dao/database.h"
#include "platform/dao/recordset.h"
#include "platform/error.h"
#include "store/ctreebook.h"
#include "store/private/icon_list_entry.h"

class cImageListD;
class clsFilePath;

struct ctreebook::Private {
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
  // kPasswdWalkToReadTime times as long as the last read (and the slices
  // of reads broken off since).
  // A read under way, kept with the mark it began under: outside a command
  // it goes on a slice of the tree per lock check.
  struct PasswdScan {
    std::optional<platform::dao::ContentMark> mark;
    qint64 from = std::numeric_limits<qint64>::min();
    QList<qint32> ids;
    qint64 readNs = 0;
  };
  struct PasswdRows {
    std::optional<platform::dao::ContentMark> mark;
    std::optional<platform::dao::ContentMark> seen;  // the last mark met
    QList<qint32> ids;
    qint64 readNs = 0;
    qint64 walkNsSinceRead = 0;
    PasswdScan scan;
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
  std::function<void()> m_turns;
  bool m_stopRequested = false;
  qint32 m_lockedLeftOut = 0;
  qint32 m_emptyFilesLeftOut = 0;
  qint32 m_specialFilesLeftOut = 0;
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
  KeptChain m_keptChain;
  // Icon lists (icon_lists.cpp)
  std::vector<store::detail::imgListEntry> m_imgLists;
  qint32 m_useImgSize = 16;
  cImageListD* m_currImgFiller = nullptr;
  qint32 m_imgSmallSize = 0;
  qint32 m_imgNormalSize = 0;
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

  // The rest of the chain from `id` when the kept chain holds it.
  bool keptChain(qint32 id, std::vector<AncestorRow>& rows) const;
};
