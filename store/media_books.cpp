// Media books: a disk file whose head lives in the library while the head on
// disk is overwritten with random bytes, and the members that import such
// files, protect them again and write their heads back for showing.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <algorithm>
#include <limits>

#include "foundation/cls_file_path.h"
#include "foundation/mod_crc32.h"
#include "foundation/spaces.h"
#include "platform/text/encoding.h"
#include "store/media_records.h"
#include "store/open_libraries.h"
#include "store/private/content_rows.h"
#include "store/private/ctreebook_p.h"
#include "store/private/row_edit.h"

using store::detail::addOrEdit;
using store::detail::cancelPending;
using store::detail::formatField;

namespace {

constexpr qint32 kMediaHeadLength = 4096;
// The media bit and the archive bit of a freshly imported media book.
constexpr qint32 kImportedMediaAttr = 0x420;
constexpr qint32 kFileTitleWidth = 40;

// A descriptor closed when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return m_fd; }

 private:
  int m_fd;
};

// The file row keeps a length in 32 bits; longer files keep the largest.
qint32 storedLength(qint64 length) {
  return static_cast<qint32>(std::min<qint64>(length, std::numeric_limits<qint32>::max()));
}

// Opens `path` only when it names a regular file itself, not a symbolic link,
// a folder or a special file (a pipe would block a read). -1 otherwise;
// `info` receives the file's status.
int openRegularFile(const QString& path, int flags, struct stat& info) {
  const QByteArray native = QFile::encodeName(path);
  const int fd = ::open(native.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool readAt(int fd, QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, done);
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

// Writes `bytes` over the start of the open file; never lengthens it.
bool writeAt(int fd, const QByteArray& bytes, qint64 length) {
  if (bytes.isEmpty() || length < bytes.size()) return false;
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.constData() + done, bytes.size() - done, done);
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

// The first `count` bytes of the open file; empty when they cannot be read.
QByteArray headOf(int fd, qint64 count) {
  QByteArray head(static_cast<qsizetype>(count), '\0');
  return readAt(fd, head) ? head : QByteArray();
}

// A path the store may write a media file through: absolute and the file's
// own canonical path, so no symbolic link and no ".." lies on the way.
bool isCanonicalPath(const QString& path) {
  return path.startsWith(QLatin1Char('/')) && QFileInfo(path).canonicalFilePath() == path;
}

store::MediaRecord recordOf(const QString& path, const struct stat& info, const QByteArray& head) {
  return store::MediaRecord{path,
                            static_cast<qint64>(info.st_size),
                            static_cast<quint64>(info.st_dev),
                            static_cast<quint64>(info.st_ino),
                            static_cast<qint32>(head.size()),
                            Modcrc32::getCRC32(head)};
}

// Whether the file is one the store protected on this machine and still
// holds the random head it wrote: that head must never be taken for the
// file's own.
bool isProtectedHere(const QString& canonical, const struct stat& info, const QByteArray& head) {
  const std::optional<store::MediaRecord> record = store::findMediaRecord(canonical);
  return record && record->inode == static_cast<quint64>(info.st_ino) &&
         record->device == static_cast<quint64>(info.st_dev) &&
         record->headCrc == Modcrc32::getCRC32(head.left(record->headLength));
}

// A media book's file, opened for writing only when it is the very file this
// user made a media file on this machine: its path, length, device and inode
// are the recorded ones, and its length is the one in the book's file row.
// Its current head is then either the random head the store wrote or the
// stored head the store gave back; any other file is left untouched.
class RecordedMediaFile {
 public:
  RecordedMediaFile(const QString& path, qint32 rowSize, const QByteArray& storedHead)
      : m_fd(isCanonicalPath(path) && rowSize != 0 ? openRegularFile(path, O_RDWR, m_info) : -1) {
    if (m_fd.get() < 0 || storedLength(m_info.st_size) != rowSize) return;
    const std::optional<store::MediaRecord> record = store::findMediaRecord(path);
    if (!record || record->size != m_info.st_size ||
        record->device != static_cast<quint64>(m_info.st_dev) ||
        record->inode != static_cast<quint64>(m_info.st_ino) ||
        record->headLength != storedHead.size() || storedHead.size() > m_info.st_size)
      return;
    const QByteArray current = headOf(m_fd.get(), storedHead.size());
    if (current.isEmpty()) return;
    m_record = *record;
    m_restored = current == storedHead;
    m_protected = Modcrc32::getCRC32(current) == record->headCrc;
  }
  bool isOurs() const { return m_restored || m_protected; }
  bool isRestored() const { return m_restored; }
  bool writeHead(const QByteArray& head) const { return writeAt(m_fd.get(), head, m_info.st_size); }
  // Records the new random head before writing it: a program killed in
  // between leaves the file as it was, which the record still accepts.
  bool protectWith(const QByteArray& randomHead) {
    m_record.headCrc = Modcrc32::getCRC32(randomHead);
    return store::putMediaRecord(m_record) && writeHead(randomHead);
  }

 private:
  struct stat m_info {};
  FileDescriptor m_fd;
  store::MediaRecord m_record;
  bool m_restored = false;
  bool m_protected = false;
};

}  // namespace

qint32 ctreebook::insertAMediaDir(qint32 pid, const QString& path) {
  d->m_stopRequested = false;
  return importMediaFolder(pid, path);
}

qint32 ctreebook::importMediaFolder(qint32 pid, const QString& path) {
  const auto call = d->m_failure.call();
  try {
    if (pid == 0) return 0;
    const QString folder = d->m_filePath->justPath(path);
    if (path.isEmpty() || folder.isEmpty()) {
      raiseShowMsg(QStringLiteral("Please select path first."));
      return 0;
    }
    QStringList files;
    const int fileCount =
        d->m_filePath->getAllFnameInPath(folder, QStringLiteral("*"), files, true);
    // A folder holding no file of its own is skipped with its sub-folders:
    // a media class is made only where media files lie.
    if (fileCount == 0) return 0;
    QStringList folders;
    const int folderCount = d->m_filePath->getAllPathInPath(folder, folders, true);
    const qint32 lx = insertPathBT(d->m_filePath->GetFileName(folder), pid);
    if (lx == 0) return 0;
    addAttr(lx, attrMedia);
    qint32 count = 0;
    // A stop ends the import after the file it is at.
    for (int i = 1; i <= fileCount && !d->m_stopRequested; ++i) {
      const QString& fname = files.at(i);
      raiseShowMsg(QStringLiteral("Importing <") + fname + QStringLiteral(">......"));
      insertAMediaFile(lx, fname, d->m_filePath->getFileTitleName(fname));
      ++count;
      reportSteps(1);
    }
    for (int i = 1; i <= folderCount && !d->m_stopRequested; ++i)
      count += importMediaFolder(lx, folders.at(i));
    return count;
  } catch (...) {
    d->m_failure.trap(u"insertAMediaDir");
    return 0;
  }
}

// Steps in an order that never loses a head: the head is stored and read
// back intact, and the random head recorded, before the file on disk is
// touched, so a failure or a killed program leaves at worst an unprotected
// file. The file is named by its canonical path, the one its record keeps.
qint32 ctreebook::insertAMediaFile(qint32 pid, const QString& fname, const QString& bta) {
  const auto call = d->m_failure.call();
  try {
    // A link is never imported; a path through a linked folder is kept in
    // its canonical form.
    const QString canonical = QFileInfo(fname).canonicalFilePath();
    if (!d->m_open || fname.isEmpty() || canonical.isEmpty() || QFileInfo(fname).isSymLink() ||
        mediaPathTaken(fname))
      return 0;
    if (const QString skip = store::openLibrarySkipped(canonical); !skip.isEmpty()) {
      raiseShowMsg(skip);
      return 0;
    }
    struct stat info {};
    const FileDescriptor fd(openRegularFile(canonical, O_RDWR, info));
    if (fd.get() < 0 || info.st_size < 2) return 0;
    QByteArray head = headOf(fd.get(), std::min<qint64>(kMediaHeadLength, info.st_size));
    if (head.isEmpty() || isProtectedHere(canonical, info, head)) return 0;
    const QString gs = d->m_filePath->getFileExtName(fname).toLower();
    const QString title = bta.isEmpty() ? d->m_filePath->getFileTitleName(fname) : bta;

    // A media book of the same title (a same-named file of another folder)
    // keeps its own head: the new file becomes a book of its own.
    qint32 id = 0;
    const QString format = formatField(gs).trimmed().toLower();
    const qint32 found =
        findChild(pid, platform::text::leftWhole(title, d->m_btSize),
                  [&](const ChildRow& c) { return !c.isClass && gsByid(c.id) == format; });
    if (found != 0 && bookISAMedia(found)) {
      QByteArray bytes = head;
      PreparedContent c;
      if (prepareContent(bytes, gs, false, c))
        id = insertRec(pid, title, gs, bytes, c.n, c.crc, c.zed, kImportedMediaAttr);
    } else {
      id = insertOrUpdateBin(pid, title, head, static_cast<qint32>(head.size()), gs,
                             kImportedMediaAttr);
    }
    if (id == 0) return 0;
    if (saveAMediaFileName(id, title, canonical) == 0) return 0;

    QByteArray stored;
    if (!storedMediaHead(id, stored) || stored != head) return 0;
    d->m_filePath->rndBinData(head);  // every byte but the first
    if (!store::putMediaRecord(recordOf(canonical, info, head))) return 0;
    return writeAt(fd.get(), head, info.st_size) ? id : 0;
  } catch (...) {
    d->m_failure.trap(u"insertAMediaFile");
    return 0;
  }
}

qint32 ctreebook::saveAMediaFileName(qint32 id, const QString& bt, const QString& fname) {
  const auto call = d->m_failure.call();
  try {
    if (id == 0 || !d->m_open || !d->fileOK) return 0;
    addOrEdit(d->m_fileRS, id);
    if (!bt.isEmpty())
      d->m_fileRS.setField(QStringLiteral("bt"), platform::text::leftWhole(bt, kFileTitleWidth));
    if (!fname.isEmpty()) {
      const qint64 length = QFileInfo(fname).size();
      d->m_fileRS.setField(QStringLiteral("fileName"), fname);
      d->m_fileRS.setField(QStringLiteral("codedFileName"),
                           d->m_filePath->Encode(d->m_filePath->getFileTitleName(fname)) +
                               QLatin1Char('.') + d->m_filePath->getFileExtName(fname));
      d->m_fileRS.setField(QStringLiteral("size"), storedLength(length));
    }
    d->m_fileRS.update();
    return 1;
  } catch (...) {
    d->m_failure.trap(u"saveAMediaFileName");
    cancelPending(d->m_fileRS);
    return 0;
  }
}

bool ctreebook::encodeAmediaFile(qint32 id) {
  const auto call = d->m_failure.call();
  try {
    QByteArray stored;
    if (id == 0 || !bookISAMedia(id) || !storedMediaHead(id, stored)) return false;
    const QString path = mediaFileByid(id);
    if (const QString skip = store::openLibrarySkipped(path); !skip.isEmpty()) {
      raiseShowMsg(skip);
      return false;
    }
    RecordedMediaFile file(path, mediaRowSize(id), stored);
    if (!file.isOurs()) return false;
    QByteArray block(stored.size(), '\0');
    d->m_filePath->rndBinData(block);
    return file.protectWith(block);
  } catch (...) {
    d->m_failure.trap(u"encodeAmediaFile");
    return false;
  }
}

QString ctreebook::restoreAMedia(qint32 id, bool noAgain) {
  bool notMadeHere = false;
  return restoreMediaFile(id, noAgain, notMadeHere);
}

QString ctreebook::restoreMediaFile(qint32 id, bool noAgain, bool& notMadeHere) {
  const auto call = d->m_failure.call();
  protectQueuedMedia();
  try {
    if (!bookISAMedia(id)) return {};
    const QString path = mediaFileByid(id);
    if (path.isEmpty()) return {};
    QByteArray head;
    if (!storedMediaHead(id, head)) {
      raiseShowMsg(QStringLiteral("The stored head of <") + path +
                   QStringLiteral("> is damaged; the file was left as it is."));
      return {};
    }
    const RecordedMediaFile file(path, mediaRowSize(id), head);
    if (!file.isOurs()) {
      notMadeHere = true;
      raiseShowMsg(BTByID(id) +
                   QStringLiteral(": its media file was not made here and is left untouched."));
      return {};
    }
    if (!file.isRestored() && !file.writeHead(head)) return {};
    if (!noAgain) queueMediaProtect(id);
    return path;
  } catch (...) {
    d->m_failure.trap(u"restoreAMedia");
    return {};
  }
}

bool ctreebook::giveMediaHeadBack(qint32 id) {
  if (!bookISAMedia(id) || isPath(id)) return true;
  std::erase(d->m_mediaQueue, id);
  QByteArray head;
  if (!storedMediaHead(id, head)) return true;
  const RecordedMediaFile file(mediaFileByid(id), mediaRowSize(id), head);
  return !file.isOurs() || file.isRestored() || file.writeHead(head);
}

QString ctreebook::mediaFileToShow(qint32 id) {
  const auto call = d->m_failure.call();
  try {
    bool notMadeHere = false;
    const QString restored = restoreMediaFile(id, false, notMadeHere);
    QByteArray head;
    if (!notMadeHere || !storedMediaHead(id, head)) return restored;
    return writeTempFile(head, gsByid(id), BTByID(id));
  } catch (...) {
    d->m_failure.trap(u"mediaFileToShow");
    return {};
  }
}

QString ctreebook::mediaFileByid(qint32 id) {
  const auto call = d->m_failure.call();
  try {
    if (!seekFile(id)) return {};
    return fieldText(d->m_fileRS.field(QStringLiteral("fileName")));
  } catch (...) {
    d->m_failure.trap(u"mediaFileByid");
    return {};
  }
}

// Whether a row of the file table already names `fname`, itself or through
// another spelling of the same file. Such a file may be protected: its head
// on disk is random and must not be taken for the real one. Media files are
// never links, so only rows that end in the same name can be the same file.
bool ctreebook::mediaPathTaken(const QString& fname) {
  if (!d->fileOK) return false;
  const QString name = QFileInfo(fname).fileName();
  const QString canonical = QFileInfo(fname).canonicalFilePath();
  for (d->m_fileRS.moveFirst(); !d->m_fileRS.eof(); d->m_fileRS.moveNext()) {
    const QString stored =
        foundation::trimSpaces(d->m_fileRS.field(QStringLiteral("fileName")).toString());
    if (stored == fname) return true;
    if (stored.isEmpty() || canonical.isEmpty() || QFileInfo(stored).fileName() != name) continue;
    if (QFileInfo(stored).canonicalFilePath() == canonical) return true;
  }
  return false;
}

// The disk file of media book `id` as it really is, streamed into `out` in
// pieces: the stored head first, then the file from the end of its head on.
// The file on disk is left untouched, and one whose length is not the one in
// the file row is not the book's file, as restore and protect judge it.
bool ctreebook::writeMediaBook(qint32 id, QIODevice& out) {
  const QString path = mediaFileByid(id);
  const qint32 rowSize = mediaRowSize(id);
  if (!isCanonicalPath(path) || rowSize == 0) return false;
  struct stat info {};
  const FileDescriptor fd(openRegularFile(path, O_RDONLY, info));
  const qint64 length = info.st_size;
  QByteArray head;
  if (fd.get() < 0 || storedLength(length) != rowSize || !storedMediaHead(id, head) ||
      head.size() > length || out.write(head) != head.size())
    return false;
  constexpr qint64 kPiece = 1 << 20;
  QByteArray piece(kPiece, Qt::Uninitialized);
  for (qint64 at = head.size(); at < length;) {
    const ssize_t n = ::pread(fd.get(), piece.data(), std::min(kPiece, length - at), at);
    if (n <= 0 || out.write(piece.constData(), n) != n) return false;
    at += n;
  }
  return true;
}

// The stored head of media book `id`, only when it decodes to exactly the
// stored length, no longer than a head, with the stored checksum.
bool ctreebook::storedMediaHead(qint32 id, QByteArray& head) {
  if (!seekNr(id)) return false;
  const qint32 crc = d->m_nrRS.field(QStringLiteral("crc")).toInt();
  QByteArray bytes;
  const qint32 n = getNR(id, bytes);
  if (n <= 0 || n > kMediaHeadLength || bytes.size() != n) return false;
  if (Modcrc32::getCRC32(bytes) != crc) return false;
  head = bytes;
  return true;
}

// The length the book's file row keeps; 0 (refused) when there is none.
qint32 ctreebook::mediaRowSize(qint32 id) {
  if (!seekFile(id)) return 0;
  return d->m_fileRS.field(QStringLiteral("size")).toInt();
}
