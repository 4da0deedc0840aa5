// Media books: a disk file whose head lives in the library while the head on
// disk is overwritten with random bytes, and the members that import such
// files, protect them again and write their heads back for showing.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>

#include "foundation/cls_file_path.h"
#include "foundation/mod_crc32.h"
#include "foundation/spaces.h"
#include "store/ctreebook.h"

namespace {

constexpr qint32 kMediaHeadLength = 4096;
// The media bit and the archive bit of a freshly imported media book.
constexpr qint32 kImportedMediaAttr = 0x420;
constexpr qint32 kFileTitleWidth = 40;
constexpr qint32 kFormatWidth = 6;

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

// Opens `path` only when it names a regular file itself, not a symbolic link,
// a folder or a special file (a pipe would block a read). -1 otherwise;
// `length` receives the file's length.
int openRegularFile(const QString& path, int flags, qint64& length) {
  const QByteArray native = QFile::encodeName(path);
  const int fd = ::open(native.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  length = info.st_size;
  return fd;
}

// The length of the regular file `path`; -1 when it is missing or not one.
qint64 regularFileLength(const QString& path) {
  qint64 length = 0;
  const FileDescriptor fd(openRegularFile(path, O_RDONLY, length));
  return fd.get() < 0 ? -1 : length;
}

// The first bytes of the file, at most `limit`; empty when the file has fewer
// than 2 bytes or cannot be read whole that far.
QByteArray readFileHead(const QString& path, qint32 limit) {
  qint64 length = 0;
  const FileDescriptor fd(openRegularFile(path, O_RDONLY, length));
  if (fd.get() < 0 || length < 2) return {};
  QByteArray head(static_cast<qsizetype>(std::min<qint64>(limit, length)), '\0');
  qsizetype done = 0;
  while (done < head.size()) {
    const ssize_t n = ::pread(fd.get(), head.data() + done, head.size() - done, done);
    if (n <= 0) return {};
    done += n;
  }
  return head;
}

// Writes `bytes` over the start of the regular file `path`. Never creates,
// lengthens or follows a link to a file: a file shorter than `bytes` is left
// as it is.
bool overwriteFileHead(const QString& path, const QByteArray& bytes) {
  qint64 length = 0;
  const FileDescriptor fd(openRegularFile(path, O_WRONLY, length));
  if (fd.get() < 0 || bytes.isEmpty() || length < bytes.size()) return false;
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd.get(), bytes.constData() + done, bytes.size() - done, done);
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

// The file row keeps a length in 32 bits; longer files keep the largest.
qint32 storedLength(qint64 length) {
  return static_cast<qint32>(std::min<qint64>(length, std::numeric_limits<qint32>::max()));
}

}  // namespace

qint32 ctreebook::insertAMediaDir(qint32 pid, const QString& path) {
  try {
    if (pid == 0) return 0;
    const QString folder = m_filePath->justPath(path);
    if (path.isEmpty() || folder.isEmpty()) {
      raiseShowMsg(QStringLiteral("Please select path first."));
      return 0;
    }
    QStringList files;
    const int fileCount = m_filePath->getAllFnameInPath(folder, QStringLiteral("*"), files, true);
    QStringList folders;
    const int folderCount = m_filePath->getAllPathInPath(folder, folders, true);
    // A folder holding only sub-folders still gets its class, so that the
    // files below it are imported as the ordinary folder import does.
    if (fileCount == 0 && folderCount == 0) return 0;
    const qint32 lx = insertPathBT(m_filePath->GetFileName(folder), pid);
    if (lx == 0) return 0;
    addAttr(lx, attrMedia);
    qint32 count = 0;
    for (int i = 1; i <= fileCount; ++i) {
      const QString& fname = files.at(i);
      raiseShowMsg(QStringLiteral("Importing <") + fname + QStringLiteral(">......"));
      insertAMediaFile(lx, fname, m_filePath->getFileTitleName(fname));
      ++count;
    }
    for (int i = 1; i <= folderCount; ++i) count += insertAMediaDir(lx, folders.at(i));
    return count;
  } catch (...) {
    return 0;
  }
}

// Steps in an order that never loses a head: the head is stored and read
// back intact before the file on disk is touched, so a failure or a killed
// program leaves at worst an unprotected file.
qint32 ctreebook::insertAMediaFile(qint32 pid, const QString& fname, const QString& bta) {
  try {
    if (!m_open || fname.isEmpty() || mediaPathTaken(fname)) return 0;
    const QString gs = m_filePath->getFileExtName(fname).toLower();
    QByteArray head = readFileHead(fname, kMediaHeadLength);
    if (head.isEmpty()) return 0;
    const QString title = bta.isEmpty() ? m_filePath->getFileTitleName(fname) : bta;

    // A media book of the same title (a same-named file of another folder)
    // keeps its own head: the new file becomes a book of its own.
    qint32 id = 0;
    const qint32 found = findNrBT(pid, title.left(m_btSize), gs.left(kFormatWidth));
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
    if (saveAMediaFileName(id, title, fname) == 0) return 0;

    QByteArray stored;
    if (!storedMediaHead(id, stored) || stored != head) return 0;
    m_filePath->rndBinData(head);  // every byte but the first
    return overwriteFileHead(fname, head) ? id : 0;
  } catch (...) {
    return 0;
  }
}

qint32 ctreebook::saveAMediaFileName(qint32 id, const QString& bt, const QString& fname) {
  try {
    if (id == 0 || !m_open || !fileOK) return 0;
    if (seekFile(id)) {
      m_fileRS.edit();
    } else {
      m_fileRS.addNew();
      m_fileRS.setField(QStringLiteral("id"), id);
    }
    if (!bt.isEmpty()) m_fileRS.setField(QStringLiteral("bt"), bt.left(kFileTitleWidth));
    if (!fname.isEmpty()) {
      const qint64 length = QFileInfo(fname).size();
      m_fileRS.setField(QStringLiteral("fileName"), fname);
      m_fileRS.setField(QStringLiteral("codedFileName"),
                        m_filePath->Encode(m_filePath->getFileTitleName(fname)) + QLatin1Char('.') +
                            m_filePath->getFileExtName(fname));
      m_fileRS.setField(QStringLiteral("size"), storedLength(length));
    }
    m_fileRS.update();
    return 1;
  } catch (...) {
    try {
      if (m_fileRS.isOpen() && m_fileRS.editMode() != platform::dao::EditMode::None)
        m_fileRS.cancelUpdate();
    } catch (...) {
    }
    return 0;
  }
}

bool ctreebook::encodeAmediaFile(qint32 id) {
  try {
    if (id == 0 || !bookISAMedia(id)) return false;
    const QString path = mediaFileByid(id);
    if (path.isEmpty()) return false;
    const qint64 length = regularFileLength(path);
    if (length <= 0 || !mediaLengthMatches(id, length)) return false;
    QByteArray block(static_cast<qsizetype>(std::min<qint64>(kMediaHeadLength, length)), '\0');
    m_filePath->rndBinData(block);
    return overwriteFileHead(path, block);
  } catch (...) {
    return false;
  }
}

QString ctreebook::restoreAMedia(qint32 id, bool noAgain) {
  protectQueuedMedia();
  try {
    if (!bookISAMedia(id)) return {};
    const QString path = mediaFileByid(id);
    const qint64 length = path.isEmpty() ? -1 : regularFileLength(path);
    if (length < 0 || !mediaLengthMatches(id, length)) return {};
    QByteArray head;
    if (!storedMediaHead(id, head)) {
      raiseShowMsg(QStringLiteral("The stored head of <") + path +
                   QStringLiteral("> is damaged; the file was left as it is."));
      return {};
    }
    if (!overwriteFileHead(path, head)) return {};
    if (!noAgain) queueMediaProtect(id);
    return path;
  } catch (...) {
    return {};
  }
}

QString ctreebook::mediaFileByid(qint32 id) {
  try {
    if (!seekFile(id)) return {};
    return fieldText(m_fileRS.field(QStringLiteral("fileName")));
  } catch (...) {
    return {};
  }
}

// Whether a row of the file table already names `fname`, itself or through
// another spelling of the same file. Such a file may be protected: its head
// on disk is random and must not be taken for the real one. Media files are
// never links, so only rows that end in the same name can be the same file.
bool ctreebook::mediaPathTaken(const QString& fname) {
  if (!fileOK) return false;
  const QString name = QFileInfo(fname).fileName();
  const QString canonical = QFileInfo(fname).canonicalFilePath();
  for (m_fileRS.moveFirst(); !m_fileRS.eof(); m_fileRS.moveNext()) {
    const QString stored =
        foundation::trimSpaces(m_fileRS.field(QStringLiteral("fileName")).toString());
    if (stored == fname) return true;
    if (stored.isEmpty() || canonical.isEmpty() || QFileInfo(stored).fileName() != name) continue;
    if (QFileInfo(stored).canonicalFilePath() == canonical) return true;
  }
  return false;
}

// The stored head of media book `id`, only when it decodes to exactly the
// stored length, no longer than a head, with the stored checksum.
bool ctreebook::storedMediaHead(qint32 id, QByteArray& head) {
  if (!seekNr(id)) return false;
  const qint32 crc = m_nrRS.field(QStringLiteral("crc")).toInt();
  QByteArray bytes;
  const qint32 n = getNR(id, bytes);
  if (n <= 0 || n > kMediaHeadLength || bytes.size() != n) return false;
  if (Modcrc32::getCRC32(bytes) != crc) return false;
  head = bytes;
  return true;
}

// A file whose length is not the one recorded at import is not the file
// whose head the library holds (replaced, or edited by another program):
// neither its head nor random bytes are written into it.
bool ctreebook::mediaLengthMatches(qint32 id, qint64 length) {
  if (!seekFile(id)) return false;
  const qint32 recorded = m_fileRS.field(QStringLiteral("size")).toInt();
  return recorded == 0 || recorded == storedLength(length);
}
