#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

bool refuse(QString* why, const QString& reason, QByteArray& bytes) {
  bytes.clear();
  if (why) *why = reason;
  return false;
}

// Reads at most `cap` + 1 bytes, so a file that grew past the cap shows it.
bool readUpTo(int fd, qint64 cap, QByteArray& bytes) {
  qsizetype done = 0;
  for (;;) {
    if (done == bytes.size()) {
      if (done > cap) return false;
      bytes.resize(std::min<qint64>(cap + 1, std::max<qint64>(done * 2, 64 * 1024)));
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

}  // namespace

bool readRegularFile(const QString& path, qint64 cap, QByteArray& bytes, QString* why) {
  // Non-blocking, so opening a pipe with no writer returns at once.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return refuse(why, QString::fromLocal8Bit(std::strerror(errno)), bytes);
  struct stat info {};
  bool read = false;
  QString reason;
  if (::fstat(fd, &info) != 0) {
    reason = QString::fromLocal8Bit(std::strerror(errno));
  } else if (S_ISDIR(info.st_mode)) {
    reason = QStringLiteral("it is a folder");
  } else if (!S_ISREG(info.st_mode)) {
    reason = QStringLiteral("it is not a regular file");
  } else if (info.st_size > cap) {
    reason = QStringLiteral("it is larger than %1 bytes").arg(cap);
  } else {
    read = readUpTo(fd, cap, bytes);
    if (!read) reason = QStringLiteral("it could not be read whole within %1 bytes").arg(cap);
  }
  ::close(fd);
  return read || refuse(why, reason, bytes);
}

}  // namespace platform
