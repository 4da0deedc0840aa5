// Media books: a disk file whose head lives in the library while the head on
// disk is overwritten with random bytes; the file row that names the file and
// the overwrite that protects it again.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>

#include "foundation/cls_file_path.h"
#include "store/ctreebook.h"

namespace {

constexpr qint32 kMediaHeadLength = 4096;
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

// Titles and paths read back are trimmed of spaces only.
QString trimSpaces(const QString& text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text.at(first) == QLatin1Char(' ')) ++first;
  while (last > first && text.at(last - 1) == QLatin1Char(' ')) --last;
  return text.mid(first, last - first);
}

}  // namespace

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

QString ctreebook::mediaFileByid(qint32 id) {
  try {
    if (!seekFile(id)) return {};
    const QVariant value = m_fileRS.field(QStringLiteral("fileName"));
    return value.isNull() ? QString() : trimSpaces(value.toString());
  } catch (...) {
    return {};
  }
}

// A file whose length is not the one recorded at import is not the file
// whose head the library holds (replaced, or edited by another program):
// neither its head nor random bytes are written into it.
bool ctreebook::mediaLengthMatches(qint32 id, qint64 length) {
  if (!seekFile(id)) return false;
  const qint32 recorded = m_fileRS.field(QStringLiteral("size")).toInt();
  return recorded == 0 || recorded == storedLength(length);
}
