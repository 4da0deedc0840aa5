#include "foundation/mod_ui_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <mutex>

#include "platform/error.h"

namespace ModUI {
namespace {

std::mutex& logLock() {
  static std::mutex lock;
  return lock;
}

// The log file's path, empty while no log is open.
QByteArray& logPath() {
  static QByteArray path;
  return path;
}

// The file is opened for each line rather than held open, so that a log made
// read-only or removed while the program runs is met afresh by every line.
int openForAppend(const QByteArray& path) {
  return ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
}

// Writes all of `bytes`; false when the system refuses part of them.
bool writeAll(int fd, const QByteArray& bytes) {
  const char* at = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, at, static_cast<size_t>(left));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    at += written;
    left -= written;
  }
  return true;
}

}  // namespace

void openLog(const QString& path) {
  const QByteArray encoded = QFile::encodeName(path);
  const int fd = openForAppend(encoded);
  if (fd < 0) {
    throw platform::Error(QStringLiteral("Path/File access error: ") + path, 75,
                          platform::ErrorKind::Io);
  }
  ::close(fd);
  const std::lock_guard<std::mutex> hold(logLock());
  logPath() = encoded;
}

void closeLog() {
  const std::lock_guard<std::mutex> hold(logLock());
  logPath().clear();
}

// The line goes out in one write call while the lock is held; O_APPEND puts
// it after whatever any other writer appended meanwhile.
void writeLog(const QString& text) {
  const QByteArray line = text.toUtf8() + "\r\n";
  const std::lock_guard<std::mutex> hold(logLock());
  if (logPath().isEmpty()) return;
  const int fd = openForAppend(logPath());
  if (fd < 0) return;
  writeAll(fd, line);
  ::close(fd);
}

}  // namespace ModUI
