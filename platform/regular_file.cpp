#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace platform {
namespace {

bool refuse(QString* why, const QString& reason, QByteArray& bytes) {
  bytes.clear();
  if (why) *why = reason;
  return false;
}

// Reads at most `cap` + 1 bytes, so a file that grew past the cap shows it.
// The first piece is the size the file had when it was opened, so a file
// that keeps its size is read at once.
bool readUpTo(int fd, qint64 cap, qint64 expected, QByteArray& bytes) {
  const qint64 room = cap < std::numeric_limits<qint64>::max() ? cap + 1 : cap;
  qsizetype done = 0;
  for (;;) {
    if (done == bytes.size()) {
      if (done > cap) return false;
      const qint64 wanted = done == 0 ? expected + 1 : std::max<qint64>(done * 2, 64 * 1024);
      bytes.resize(std::min(room, wanted));
    }
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    done += n;
  }
  bytes.resize(done);
  return done <= cap;
}

// Opens `path` for reading when it names a regular file (after links) and
// answers its descriptor and size; -1 and the reason otherwise. Opening does
// not block, so a pipe with no writer is refused at once.
int openRegularDescriptor(const QString& path, qint64& size, QString& reason) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    reason = QString::fromLocal8Bit(std::strerror(errno));
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    reason = QString::fromLocal8Bit(std::strerror(errno));
  } else if (S_ISDIR(info.st_mode)) {
    reason = QStringLiteral("it is a folder");
  } else if (!S_ISREG(info.st_mode)) {
    reason = QStringLiteral("it is not a regular file");
  } else {
    size = info.st_size;
    return fd;
  }
  ::close(fd);
  return -1;
}

}  // namespace

bool readRegularFile(const QString& path, qint64 cap, QByteArray& bytes, QString* why) {
  qint64 size = 0;
  QString reason;
  const int fd = openRegularDescriptor(path, size, reason);
  if (fd < 0) return refuse(why, reason, bytes);
  bool read = false;
  if (size > cap) {
    reason = QStringLiteral("it is larger than %1 bytes").arg(cap);
  } else {
    read = readUpTo(fd, cap, size, bytes);
    if (!read) reason = QStringLiteral("it could not be read whole within %1 bytes").arg(cap);
  }
  ::close(fd);
  return read || refuse(why, reason, bytes);
}

bool openRegularFile(QFile& file, const QString& path, QString* why) {
  qint64 size = 0;
  QString reason;
  const int fd = openRegularDescriptor(path, size, reason);
  if (fd >= 0) {
    // Reads of a regular file wait for the disk as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return true;
    reason = file.errorString();
    ::close(fd);
  }
  if (why) *why = reason;
  return false;
}

bool shareAccessOf(const QByteArray& model, const QByteArray& file) {
  struct stat from {};
  struct stat to {};
  if (::stat(model.constData(), &from) != 0 || ::lstat(file.constData(), &to) != 0 ||
      !S_ISREG(to.st_mode) || to.st_uid != ::geteuid())
    return false;
  const mode_t mode = from.st_mode & 07777;
  if (to.st_gid == from.st_gid && (to.st_mode & 07777) == mode) return true;
  // The group first: changing it clears the set-id bits the mode then sets.
  const bool grouped = to.st_gid == from.st_gid || ::chown(file.constData(), -1, from.st_gid) == 0;
  return ::chmod(file.constData(), mode) == 0 && grouped;
}

}  // namespace platform
