// Class lists for combo boxes, pictures of books in picture boxes, and
// opening a book with the desktop's program.

#include <QHash>
#include <QImage>

#include "foundation/cls_file_path.h"
#include "platform/dao/sql_name.h"
#include "platform/locations.h"
#include "platform/window_services/list_boxes.h"
#include "platform/window_services/picture_target.h"
#include "store/private/ctreebook_p.h"
#include "toolkit/core/mod_gdiplus.h"
#include "toolkit/core/mod_gdiplus_resize.h"

namespace {

// Shown last in the box of lxToCombo2, with item data 0 where the class entries carry their ids.
const QString kAllContents = QStringLiteral("全部内容");

}  // namespace

// Returns the name of the file written, or an empty string when no name was made or the save
// failed; showShell then opens nothing.
QString ctreebook::writeTempFile(const QByteArray& bytes, const QString& gs,
                                 const std::optional<QString>& title) {
  const QString fname =
      title ? d->m_filePath->tmpFileName(gs, *title) : d->m_filePath->tmpFileName(gs);
  if (fname.isEmpty() || !d->m_filePath->saveBinFile(fname, bytes)) return {};
  platform::locations::makeOwnerOnly(fname);
  return fname;
}

// The desktop's program needs a file name: a media book gets one from mediaFileToShow, while
// another book's content is first copied to a temporary file.
void ctreebook::showShell(qint32 id, bool useBTName, qint32 hwnd) {
  const auto call = d->m_failure.call();
  try {
    const QString gs = gsByid(id);
    QString fname;
    if (bookISAMedia(id)) {
      fname = mediaFileToShow(id);
    } else {
      QByteArray content;
      if (getNR(id, content) <= 0 || content.isEmpty()) return;
      fname =
          writeTempFile(content, gs, useBTName ? std::optional<QString>(BTByID(id)) : std::nullopt);
    }
    if (!fname.isEmpty()) d->m_filePath->shellShowFile(fname, QString(), hwnd);
  } catch (const std::exception&) {
    // Nothing is opened after a failing step.
    d->m_failure.trap(u"showShell");
  }
}

// The map gives each class's pid and attr. The result holds the classes with a locked class
// somewhere above them; a locked class itself is not in it unless one above it is locked too. With
// an open root, class 2 locked and class 5 under 2, only 5 is returned.
QSet<qint32> ctreebook::classesUnderLockedClass(
    const QHash<qint32, std::pair<qint32, qint32>>& classes) {
  // Each class's verdict is worked out once, walking up through the classes
  // in memory; a parent outside the list (the root) asks the store.
  QHash<qint32, bool> locked;
  std::function<bool(qint32)> lockedOrUnder = [&](qint32 id) -> bool {
    if (const auto known = locked.constFind(id); known != locked.constEnd()) return *known;
    const auto row = classes.constFind(id);
    if (row == classes.constEnd()) return locked[id] = isLocked(id);
    locked[id] = true;  // a cycle in the tree hides what lies on it
    const auto [pid, attr] = *row;
    // A class whose password was checked counts as open, but the walk still goes on up, since a
    // class above it may be locked. It ends at the first locked one or where pid is not above 0.
    const bool result =
        ((attr & attrPasswd) != 0 && !isPasswdChecked(id)) || (pid > 0 && lockedOrUnder(pid));
    // Looked up again by key: the recursion may have inserted into the hash and moved its entries.
    return locked[id] = result;
  };
  QSet<qint32> under;
  for (auto it = classes.constBegin(); it != classes.constEnd(); ++it) {
    // The question is put to the parent, not the class, so a locked class keeps its own entry in
    // the box.
    if (it->first > 0 && lockedOrUnder(it->first)) under.insert(it.key());
  }
  return under;
}

qint32 ctreebook::lxToCombo2(platform::ui::ComboBox& Combo1) {
  const auto call = d->m_failure.call();
  if (!d->m_open) return 0;
  try {
    platform::dao::Recordset rs = d->m_myDB.openSql(
        QStringLiteral("SELECT id, bt, pid, attr FROM %1 WHERE path <> 0 AND pid >= 1 ORDER BY id")
            .arg(platform::dao::quoteId(d->m_myTabName)));
    QList<std::pair<qint32, QString>> rows;
    QHash<qint32, std::pair<qint32, qint32>> classes;
    // All rows are read before any is shown, as a parent may have a higher id than its child and
    // the walk needs both in the map.
    for (; !rs.eof(); rs.moveNext()) {
      const qint32 id = rs.field(QStringLiteral("id")).toInt();
      rows << std::pair{id, rs.field(QStringLiteral("bt")).toString()};
      classes.insert(
          id, {rs.field(QStringLiteral("pid")).toInt(), rs.field(QStringLiteral("attr")).toInt()});
    }
    // Without classes the box is left as it was, and the entry for all contents is not added
    // either.
    if (rows.isEmpty()) return 0;
    const QSet<qint32> leftOut = classesUnderLockedClass(classes);
    Combo1.clear();
    // Goes over the list and not the hash, which would lose the query's order by id.
    for (const auto& [id, bt] : rows) {
      if (leftOut.contains(id)) continue;
      Combo1.addItem(bt);
      Combo1.setItemData(Combo1.listCount() - 1, id);
    }
    if (!leftOut.isEmpty()) reportLockedLeftOut(leftOut.size(), QStringLiteral("classes"));
    // Added before the text is set, so entry 0 exists even when every class was left out.
    Combo1.addItem(kAllContents);
    Combo1.setItemData(Combo1.listCount() - 1, 0);
    Combo1.setText(Combo1.list(0));
    // Counts the entry for all contents too: five classes with two left out give 4.
    return Combo1.listCount();
  } catch (const std::exception&) {
    d->m_failure.trap(u"lxToCombo2");
    return 0;
  }
}

// Lists the titles of the rows directly under pid, without item data, so an entry cannot be traced
// back to its id from the box.
qint32 ctreebook::lxToCombo(qint32 pid, platform::ui::ComboBox& Combo1) {
  const auto call = d->m_failure.call();
  if (!d->m_open) return 0;
  qint32 count = 0;
  try {
    Combo1.clear();
    platform::dao::Recordset rs =
        d->m_myDB.openSql(QStringLiteral("SELECT bt FROM %1 WHERE pid = ? ORDER BY id")
                              .arg(platform::dao::quoteId(d->m_myTabName)),
                          {pid});
    for (; !rs.eof(); rs.moveNext()) {
      Combo1.addItem(rs.field(QStringLiteral("bt")).toString());
      ++count;
    }
    if (count > 0) Combo1.setText(Combo1.list(0));
  } catch (const std::exception&) {
    // The box keeps the entries put in before the failure.
    d->m_failure.trap(u"lxToCombo");
  }
  // Reached after a failure as well, with the number of entries added until then.
  return count;
}

// Media books are read from their disk file, others through getNR. False means no bytes were found
// or a step threw.
bool ctreebook::showpic(qint32 id, platform::ui::PictureTarget& Picture1, qint32 BKColor,
                        qint16 strechflag) {
  const auto call = d->m_failure.call();
  try {
    QByteArray bytes;
    if (bookISAMedia(id)) {
      // A disk file refused as not made here shows from its stored head.
      bool notMadeHere = false;
      const QString fname = restoreMediaFile(id, false, notMadeHere);
      if (!fname.isEmpty())
        d->m_filePath->loadBinFile(fname, bytes);
      else if (notMadeHere)
        storedMediaHead(id, bytes);
    } else {
      getNR(id, bytes);
    }
    // The failed reads above meet here; the target has not been touched yet.
    if (bytes.isEmpty()) return false;
    modGDIPlusResize::showPicData(Picture1, bytes, platform::ui::ColorRef(BKColor), strechflag);
    return true;
  } catch (const std::exception&) {
    d->m_failure.trap(u"showpic");
    return false;
  }
}

// Takes the bytes from getNR alone, without the disk file showpic uses for media books, and draws
// them into the caller's image.
bool ctreebook::hDCShowPic(qint32 id, QImage& hDC, qint32 BKColor, bool RetainRatio, qint32 w,
                           qint32 h) {
  const auto call = d->m_failure.call();
  try {
    QByteArray bytes;
    if (getNR(id, bytes) <= 0 || bytes.isEmpty()) return false;
    return modGDIPlusResize::drawPicDataOnDC(hDC, bytes, w, h, platform::ui::ColorRef(BKColor),
                                             RetainRatio);
  } catch (const std::exception&) {
    d->m_failure.trap(u"hDCShowPic");
    return false;
  }
}

// A null image stands for no content as well as for a failure.
QImage ctreebook::loadImg(qint32 id) {
  const auto call = d->m_failure.call();
  try {
    QByteArray bytes;
    if (getNR(id, bytes) <= 0 || bytes.isEmpty()) return QImage();
    return modGDIPlus::dataToImage(bytes);
  } catch (const std::exception&) {
    d->m_failure.trap(u"loadImg");
    return QImage();
  }
}
