// Adding classes and books and replacing the content of books: new record
// ids, the two row writers, the entry points that take a text, a file or a
// buffer, and the import of a disk folder.

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>

#include "foundation/cls_file_path.h"
#include "foundation/compress_decision.h"
#include "foundation/mod_crc32.h"
#include "platform/error.h"
#include "platform/regular_file.h"
#include "platform/text/encoding.h"
#include "store/open_libraries.h"
#include "store/private/class_sizes.h"
#include "store/private/content_rows.h"
#include "store/private/ctreebook_p.h"
#include "store/private/folder_path.h"
#include "store/private/row_edit.h"
#include "store/store_transaction.h"

using store::detail::addOrEdit;
using store::detail::cancelPending;
using store::detail::formatField;
using store::detail::kPrimaryKey;

namespace {

constexpr qint32 kBookAttr = 0x20;
constexpr qint32 kClassAttr = 0x10;

}  // namespace

// The id after the highest one in the tree table, and after every id this
// store gave since the library was opened (a row deleted meanwhile does not
// hand its id on within one open). Read inside the write transaction that
// inserts the row, so no other connection (another store object or another
// program on the same library) can take it in between.
qint32 ctreebook::nextID() {
  qint32 highest = d->lastID;
  if (!d->m_lastIdIsHighest) {
    // Setting the index again would move to the first row and make the
    // recordset's statements anew, once for every book written.
    if (d->m_myRS.index().compare(kPrimaryKey, Qt::CaseInsensitive) != 0)
      d->m_myRS.setIndex(kPrimaryKey);
    d->m_myRS.moveLast();
    if (!d->m_myRS.eof())
      highest = std::max(highest, d->m_myRS.field(QStringLiteral("id")).toInt());
  }
  if (highest == std::numeric_limits<qint32>::max())
    throw platform::Error(QStringLiteral("No record id is left in the library."));
  d->lastID = highest + 1;
  d->m_lastIdIsHighest = d->m_importBatchOpen;
  return d->lastID;
}

// Called inside the write transaction of the whole change, which undoes the
// row when a later step of that change fails.
qint32 ctreebook::addTreeRow(const TreeRowValues& row) {
  const qint32 id = nextID();
  d->m_myRS.addNew();
  d->m_myRS.setField(QStringLiteral("id"), id);
  d->m_myRS.setField(QStringLiteral("bt"), platform::text::leftWhole(row.bt, d->m_btSize));
  d->m_myRS.setField(QStringLiteral("attr"), row.attr);
  if (row.dt.isValid()) d->m_myRS.setField(QStringLiteral("dt"), row.dt);
  d->m_myRS.setField(QStringLiteral("path"), row.isClass);
  store::detail::writeNo(d->m_myRS, QStringLiteral("readed"));
  d->m_myRS.setField(QStringLiteral("pid"), row.pid);
  d->m_myRS.setField(QStringLiteral("size"), row.size);
  d->m_myRS.update();
  if (!row.isClass) store::detail::forgetClassSizes(d->m_myDB, d->m_myTabName, row.pid);
  return id;
}

// Edits the content row of `id`, or adds one with that id. An empty `gs`
// keeps the stored format when `keepEmptyFormat`.
void ctreebook::writeContentRow(qint32 id, const QString& gs, bool keepEmptyFormat,
                                const QByteArray& nr, qint32 n, qint32 CRC, bool zed) {
  addOrEdit(d->m_nrRS, id);
  d->m_nrRS.setField(QStringLiteral("crc"), CRC);
  if (!gs.isEmpty() || !keepEmptyFormat) d->m_nrRS.setField(QStringLiteral("gs"), formatField(gs));
  d->m_nrRS.setField(QStringLiteral("zed"), zed);
  d->m_nrRS.setField(QStringLiteral("size"), n);
  d->m_nrRS.setField(QStringLiteral("nr"), nr);
  d->m_nrRS.update();
}

// A row that could not be added is reported with the reason; the caller
// answers 0, which is never taken for a parent.
void ctreebook::reportNotStored(const QString& title, const std::exception& e) {
  raiseShowMsg(
      platform::formatFailure(QStringLiteral("<") + title + QStringLiteral("> was not stored"), e));
}

void ctreebook::cancelPendingRows() {
  const auto call = d->m_failure.call();
  for (platform::dao::Recordset* rs : {&d->m_myRS, &d->m_nrRS}) cancelPending(*rs);
}

qint32 ctreebook::insertRec(qint32 pid, const QString& bt, const QString& gs, const QByteArray& nr,
                            qint32 n, qint32 CRC, bool zed, qint32 attr, const QDateTime& dt) {
  const auto call = d->m_failure.call();
  try {
    if (!d->m_open) return 0;
    store::Transaction transaction(d->m_myDB);
    const qint32 id = addTreeRow({pid, bt, attr, false, n, dt});
    writeContentRow(id, gs, false, nr, n, CRC, zed);
    transaction.commit();
    return id;
  } catch (const std::exception& e) {
    d->m_failure.trap(u"insertRec");
    cancelPendingRows();
    reportNotStored(bt, e);
    return 0;
  }
}

qint32 ctreebook::updateRec(qint32 id, qint32 pid, const QString& bt, const QString& gs,
                            const QByteArray& nr, qint32 n, qint32 CRC, bool zed, qint32 attr) {
  const auto call = d->m_failure.call();
  try {
    if (!d->m_open || refuseMediaBook(id)) return 0;
    store::Transaction transaction(d->m_myDB);
    if (!seekTree(id)) return 0;
    d->m_myRS.edit();
    if (!bt.isEmpty())
      d->m_myRS.setField(QStringLiteral("bt"), platform::text::leftWhole(bt, d->m_btSize));
    d->m_myRS.setField(QStringLiteral("attr"), attr);
    d->m_myRS.setField(QStringLiteral("path"), false);
    d->m_myRS.setField(QStringLiteral("pid"), pid);
    d->m_myRS.setField(QStringLiteral("size"), n);
    d->m_myRS.update();
    writeContentRow(id, gs, true, nr, n, CRC, zed);
    store::detail::forgetClassSizes(d->m_myDB, d->m_myTabName, pid);
    transaction.commit();
    return id;
  } catch (...) {
    d->m_failure.trap(u"updateRec");
    cancelPendingRows();
    return 0;
  }
}

// A media book's content row holds the real head of a file whose head on
// disk is random: replacing the row would lose the file for good. The report
// is made before any transaction begins, so a receiver may call back in.
bool ctreebook::refuseMediaBook(qint32 id) {
  if (!bookISAMedia(id)) return false;
  raiseShowMsg(BTByID(id) + QStringLiteral(" is a media book and was left as it is."));
  return true;
}

// The format is compared as it is stored (its first 6 characters), so a book
// of a longer format is found again on the next import; the formats compare
// exactly, so a file without an extension ("notes") keeps a book of its own
// beside "notes.txt" instead of replacing it.
qint32 ctreebook::insertOrUpdateRec(qint32 pid, const QString& bt, const QString& gs,
                                    const QByteArray& nr, qint32 n, qint32 CRC, bool zed,
                                    qint32 attr) {
  const auto call = d->m_failure.call();
  try {
    if (!d->m_open) return 0;
    const QString title = platform::text::leftWhole(bt, d->m_btSize);
    const QString format = formatField(gs).trimmed().toLower();
    const qint32 found = findChild(
        pid, title, [&](const ChildRow& c) { return !c.isClass && gsByid(c.id) == format; });
    if (found == 0) return insertRec(pid, title, gs, nr, n, CRC, zed, attr);
    return updateRec(found, pid, title, gs, nr, n, CRC, zed, attr);
  } catch (...) {
    d->m_failure.trap(u"insertOrUpdateRec");
    return 0;
  }
}

bool ctreebook::prepareContent(QByteArray& b, const QString& gs, bool convertText,
                               PreparedContent& out) {
  return prepareContent(*d->m_filePath, b, gs, convertText, getEncodeType(), out);
}

// Text conversion (format "txt" only), checksum, compress decision and
// coding in crypt mode `mode`. False when there is nothing to store.
bool ctreebook::prepareContent(const clsFilePath& fp, QByteArray& b, const QString& gs,
                               bool convertText, qint32 mode, PreparedContent& out) {
  if (convertText && gs == QLatin1String("txt")) {
    if (fp.binIsUnicode(b)) {
      fp.unicode2ANSI(b);
    } else if (fp.binIsUTF8(b)) {
      fp.UTF82ANSI(b);
    }
  }
  out.n = static_cast<qint32>(b.size());
  if (out.n <= 0) return false;
  out.crc = Modcrc32::getCRC32(b);
  out.zed = Modtree3::isZipAssigned(gs);
  try {
    return codeContent(b, out.n, out.zed, mode);
  } catch (...) {
    return false;
  }
}

// A source that cannot be asked for its attributes gets the word of a book.
qint32 ctreebook::bookAttrOf(const clsFilePath& fp, const QString& fname) {
  const qint32 attr = fp.getFileAttr(fname);
  return attr < 0 ? kBookAttr : attr;
}

// A book's length is kept in 32 bits: a longer file is left out unread.
bool ctreebook::tooLargeForABook(const QString& fname) {
  return QFileInfo(fname).size() > std::numeric_limits<qint32>::max();
}

// The bytes stored for a file: a link format's link string, the path itself
// for a link, or else the whole file. `gs` becomes "lnk" for a link.
QByteArray ctreebook::fileBytes(const clsFilePath& fp, const FileToRead& file, QString& gs) {
  if (file.linkFormat) return platform::text::encodeAnsi(fp.getPathLink(file.fname));
  if (file.aslink) {
    gs = QStringLiteral("lnk");
    return platform::text::encodeAnsi(file.fname);
  }
  if (tooLargeForABook(file.fname)) return {};
  QByteArray b;
  fp.loadBinFile(file.fname, b);
  return b;
}

qint32 ctreebook::insertText(qint32 pid, const QString& bt, const QString& txtstr, qint32 attrs) {
  const auto call = d->m_failure.call();
  try {
    QByteArray b = platform::text::encodeAnsi(txtstr);
    PreparedContent c;
    if (!prepareContent(b, QStringLiteral("txt"), false, c)) return 0;
    return insertRec(pid, bt, QStringLiteral("txt"), b, c.n, c.crc, c.zed,
                     attrs == 0 ? kBookAttr : attrs);
  } catch (...) {
    d->m_failure.trap(u"insertText");
    return 0;
  }
}

qint32 ctreebook::insertFile(qint32 pid, const QString& fname, const QString& gsname, bool aslink) {
  const auto call = d->m_failure.call();
  try {
    const std::optional<FileBook> book =
        readOneFile(fname, gsname, aslink, LinkFormats::OfTheSettings);
    if (!book) return 0;
    return insertRec(pid, book->title, book->gs, book->coded, book->c.n, book->c.crc, book->c.zed,
                     book->attr);
  } catch (...) {
    d->m_failure.trap(u"insertFile");
    return 0;
  }
}

qint32 ctreebook::updateFile(qint32 id, qint32 pid, const QString& fname, const QString& gsname,
                             bool onlynr, bool aslink) {
  const auto call = d->m_failure.call();
  try {
    const std::optional<FileBook> book =
        readOneFile(fname, gsname, aslink, LinkFormats::OfTheSettings);
    if (!book) return 0;
    const QString title = onlynr ? QString() : book->title;
    return updateRec(id, pid, title, book->gs, book->coded, book->c.n, book->c.crc, book->c.zed,
                     book->attr);
  } catch (...) {
    d->m_failure.trap(u"updateFile");
    return 0;
  }
}

qint32 ctreebook::insertOrUpdateFile(qint32 pid, const QString& fname, const QString& gsname,
                                     bool aslink) {
  const auto call = d->m_failure.call();
  try {
    const std::optional<FileBook> book = readOneFile(fname, gsname, aslink, LinkFormats::Shortcuts);
    return book ? writeFileBook(pid, *book) : 0;
  } catch (...) {
    d->m_failure.trap(u"insertOrUpdateFile");
    return 0;
  }
}

// The format is the given one unless it is empty or a pattern ("*" of a
// folder import), else the file's extension; lower case. The settings' link
// formats are asked here because the settings belong to the store's thread.
ctreebook::FileToRead ctreebook::fileToRead(const QString& fname, const QString& gsname,
                                            bool aslink, LinkFormats links) const {
  FileToRead file;
  file.fname = fname;
  const bool useGiven = !gsname.isEmpty() && !gsname.contains(QLatin1Char('*'));
  file.gs = (useGiven ? gsname : d->m_filePath->getFileExtName(fname)).toLower();
  file.linkFormat = links == LinkFormats::OfTheSettings
                        ? d->m_filePath->isLinked(file.gs)
                        : file.gs == QLatin1String("url") || file.gs == QLatin1String("lnk");
  file.aslink = aslink;
  return file;
}

// Touches neither the store nor its database, so the imports run it on
// worker threads, each with its own `fp`.
ctreebook::FileBook ctreebook::readFileBook(const clsFilePath& fp, const FileToRead& file,
                                            qint32 mode) {
  FileBook book;
  book.fname = file.fname;
  book.gs = file.gs;
  book.coded = fileBytes(fp, file, book.gs);
  const bool wholeFile = !file.linkFormat && !file.aslink;
  if (wholeFile && tooLargeForABook(file.fname)) {
    book.tooLarge = file.fname;
  } else if (!file.aslink && book.coded.isEmpty()) {
    // A file or shortcut that could not be read says why.
    book.failure = fp.lastError();
  }
  book.ready = prepareContent(fp, book.coded, book.gs, true, mode, book.c);
  if (!book.ready) return book;
  book.title = fp.getFileTitleName(file.fname);
  book.attr = bookAttrOf(fp, file.fname);
  return book;
}

// What is said of a file left out: one too large is said; one that could not
// be read becomes the last error, and is said too unless `unreadable` keeps
// it quiet. True when the book has rows to write.
bool ctreebook::fileBookReady(const FileBook& book, UnreadableFile unreadable) {
  if (!book.tooLarge.isEmpty())
    raiseShowMsg(book.tooLarge + QStringLiteral(" is too large to be stored."));
  if (book.ready || book.failure.isEmpty()) return book.ready;
  d->m_failure.take(book.failure);
  if (unreadable == UnreadableFile::Said) {
    raiseShowMsg(platform::formatFailure(
        QStringLiteral("<") + book.fname + QStringLiteral("> was not stored"), book.failure));
  }
  return false;
}

// The one-file entry points: an open library's file is said and left unread.
std::optional<ctreebook::FileBook> ctreebook::readOneFile(const QString& fname,
                                                          const QString& gsname, bool aslink,
                                                          LinkFormats links) {
  if (const QString skip = aslink ? QString() : store::openLibrarySkipped(fname); !skip.isEmpty()) {
    raiseShowMsg(skip);
    return std::nullopt;
  }
  FileBook book =
      readFileBook(*d->m_filePath, fileToRead(fname, gsname, aslink, links), getEncodeType());
  if (!fileBookReady(book, UnreadableFile::Said)) return std::nullopt;
  return book;
}

// A book read by readFileBook and reported by fileBookReady.
qint32 ctreebook::writeFileBook(qint32 pid, const FileBook& book) {
  return insertOrUpdateRec(pid, book.title, book.gs, book.coded, book.c.n, book.c.crc, book.c.zed,
                           book.attr);
}

qint32 ctreebook::insertBinData(qint32 pid, const QString& bt, const QByteArray& b, qint32 n,
                                const QString& gsname) {
  const auto call = d->m_failure.call();
  try {
    QByteArray bytes = b.left(n);
    const QString gs = gsname.toLower();
    PreparedContent c;
    if (!prepareContent(bytes, gs, true, c)) return 0;
    return insertRec(pid, bt, gs, bytes, c.n, c.crc, c.zed, kBookAttr);
  } catch (...) {
    d->m_failure.trap(u"insertBinData");
    return 0;
  }
}

// An empty `gsname` keeps the stored format, and the coding asks for the
// compression of that format.
qint32 ctreebook::updateBinData(qint32 id, qint32 pid, const QByteArray& b, qint32 n,
                                const QString& gsname) {
  const auto call = d->m_failure.call();
  try {
    QByteArray bytes = b.left(n);
    const QString gs = gsname.toLower();
    const QString effective = gs.isEmpty() ? gsByid(id) : gs;
    PreparedContent c;
    if (!prepareContent(bytes, effective, true, c)) return 0;
    return updateRec(id, pid, QString(), gs, bytes, c.n, c.crc, c.zed, kBookAttr);
  } catch (...) {
    d->m_failure.trap(u"updateBinData");
    return 0;
  }
}

qint32 ctreebook::insertOrUpdateBin(qint32 pid, const QString& bt, const QByteArray& b, qint32 n,
                                    const QString& gs, qint32 attr) {
  const auto call = d->m_failure.call();
  try {
    if (n <= 0) return 0;
    QByteArray bytes = b.left(n);
    PreparedContent c;
    if (!prepareContent(bytes, gs, false, c)) return 0;
    return insertOrUpdateRec(pid, bt, gs, bytes, c.n, c.crc, c.zed, attr);
  } catch (...) {
    d->m_failure.trap(u"insertOrUpdateBin");
    return 0;
  }
}

qint32 ctreebook::insertPathBT(const QString& bt, qint32 pid, qint32 attr) {
  const auto call = d->m_failure.call();
  try {
    if (!d->m_open) return 0;
    const QString title = platform::text::leftWhole(bt, d->m_btSize);
    // Looked for and made in one write transaction: two programs importing
    // the same folder at once share one class.
    store::Transaction transaction(d->m_myDB);
    const qint32 found = findPidPath(pid, title);
    if (found != 0) return found;
    const qint32 id = addTreeRow({pid, title, attr == 0 ? kClassAttr : attr, true, 0, QDateTime()});
    transaction.commit();
    return id;
  } catch (const std::exception& e) {
    d->m_failure.trap(u"insertPathBT");
    cancelPendingRows();
    reportNotStored(bt, e);
    return 0;
  }
}

// The tree row and the empty content row are written together; the format
// is cut to the width of its field like every other writer's.
qint32 ctreebook::insertNRBT(const QString& bt, qint32 pid, const QString& gs, qint32 attr) {
  const auto call = d->m_failure.call();
  try {
    if (!d->m_open) return 0;
    const QString title = platform::text::leftWhole(bt, d->m_btSize);
    store::Transaction transaction(d->m_myDB);
    const qint32 found = findPidBT(pid, title, formatField(gs));
    if (found != 0) return found;
    const qint32 id = addTreeRow({pid, title, attr == 0 ? kBookAttr : attr, false, 0, QDateTime()});
    d->m_nrRS.addNew();
    d->m_nrRS.setField(QStringLiteral("id"), id);
    d->m_nrRS.setField(QStringLiteral("gs"), formatField(gs));
    store::detail::writeNo(d->m_nrRS, QStringLiteral("zed"));
    d->m_nrRS.update();
    transaction.commit();
    return id;
  } catch (const std::exception& e) {
    d->m_failure.trap(u"insertNRBT");
    cancelPendingRows();
    reportNotStored(bt, e);
    return 0;
  }
}

// Class paths are "/"-separated like the store's other class paths. A step
// that fails ends the walk with 0 rather than going on under parent 0.
qint32 ctreebook::insertPath(const QString& path, qint32 pid) {
  const auto call = d->m_failure.call();
  try {
    qint32 current = pid;
    for (const QString& piece : path.split(QLatin1Char('/'))) {
      if (piece.trimmed().isEmpty()) continue;
      current = insertPathBT(piece, current, 0);
      if (current == 0) return 0;
    }
    return current;
  } catch (...) {
    d->m_failure.trap(u"insertPath");
    return 0;
  }
}

qint32 ctreebook::insertOrUpdateDirs(const QString& path, const QString& gs, qint32 pid,
                                     bool aslink) {
  QString folder = path;
  return insertOrUpdateDirs(folder, gs, pid, aslink);
}

// A size of 0 alone does not tell: kernel files report 0 and hold text or
// refuse reading, which the store reports apart. Empty is a file that opens
// and reads nothing.
bool store::BookWriting::leftOutAsEmpty(const QString& fname, bool aslink) {
  const QFileInfo info(fname);
  if (aslink || !info.isFile() || info.isSymLink() || info.size() != 0) return false;
  QFile file;
  char byte = 0;
  return platform::openRegularFile(file, fname) && file.read(&byte, 1) == 0;
}

qint32 ctreebook::insertOrUpdateDirs(QString& path, const QString& gs, qint32 pid, bool aslink) {
  return importFolder(path, gs, pid, aslink).stored;
}

store::FolderImport ctreebook::importFolder(QString& path, const QString& gs, qint32 pid,
                                            bool aslink) {
  d->m_stopRequested = false;
  d->m_emptyFilesLeftOut = 0;
  d->m_specialFilesLeftOut = 0;
  store::detail::dropClosingSlash(path);
  if (!QFileInfo(path).isDir()) {
    raiseShowMsg(QStringLiteral("The folder <") + path + QStringLiteral("> does not exist."));
    return {};
  }
  const qint32 stored = importFolderTree(path, gs, pid, aslink);
  return {stored, d->m_emptyFilesLeftOut, d->m_specialFilesLeftOut};
}
