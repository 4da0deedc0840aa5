/*
 * Makes a path unwritable for the life of an object, choosing the means by the effective user. The
 * constructor remembers what it changed, and the destructor undoes just that.
 */
#include "tests/support/write_lock.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace testsupport {

namespace {

QByteArray nativePath(const QString& path) {
  return QFile::encodeName(path);
}

}  // namespace

bool setImmutable(const QString& path, bool on) {
  const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  // The flags are read first so that the file's other flags survive the write.
  if (done) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return done;
}

WriteLock::WriteLock(const QString& path) : m_path(path) {
  struct stat info {};
  // With m_mode still 0 and no flag set, the destructor then changes nothing.
  if (::stat(nativePath(path).constData(), &info) != 0) return;
  // Only the permission bits are kept: 0644 becomes 0444 and later 0644 again.
  m_mode = info.st_mode & 07777;
  if (::geteuid() == 0) {
    m_immutable = setImmutable(path, true);
  } else {
    ::chmod(nativePath(path).constData(), m_mode & ~0222U);
  }
}

WriteLock::~WriteLock() {
  if (m_immutable) {
    setImmutable(m_path, false);
  } else if (m_mode != 0) {
    ::chmod(nativePath(m_path).constData(), m_mode);
  }
}

bool WriteLock::held() const {
  return ::access(nativePath(m_path).constData(), W_OK) != 0;
}

}  // namespace testsupport
