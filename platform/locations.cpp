#include "platform/locations.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <limits>

#include "platform/error.h"

namespace platform::locations {
namespace {

const QString kAppFolderName = QStringLiteral("vorn");

QString& appPathOverride() {
  static QString path;
  return path;
}

// The temporary folder made by this program, to be removed at exit.
QString& madeTempFolder() {
  static QString path;
  return path;
}

QString withSlash(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString executableFolder() {
  // /proc/self/exe answers before an application object exists.
  const QFileInfo exe(QStringLiteral("/proc/self/exe"));
  const QString target = exe.canonicalFilePath();
  if (!target.isEmpty()) return QFileInfo(target).absolutePath();
  return QCoreApplication::applicationDirPath();
}

bool isWritableFolder(const QString& folder) {
  const QByteArray native = QFile::encodeName(folder);
  return QFileInfo(folder).isDir() && ::access(native.constData(), W_OK | X_OK) == 0;
}

bool isProcessAlive(qint64 pid) {
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
  // EPERM: the process exists but belongs to someone else.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool setMode(const QString& path, mode_t mode) {
  return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// True when `path` is a real folder (not a link to one) owned by this user.
bool isOwnFolder(const QString& path) {
  // A trailing "/" would make lstat look through a link.
  QString bare = path;
  while (bare.size() > 1 && bare.endsWith(QLatin1Char('/'))) bare.chop(1);
  struct stat st {};
  if (::lstat(QFile::encodeName(bare).constData(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

void removeEverythingIn(const QString& folder) {
  QDir dir(folder);
  const auto entries =
      dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QFileInfo& entry : entries) {
    // A link is removed itself; what it points to is never touched.
    if (entry.isDir() && !entry.isSymLink()) {
      QDir(entry.filePath()).removeRecursively();
    } else {
      QFile::remove(entry.filePath());
    }
  }
}

void removeTempFolderAtExit() {
  removeTempFolder();
}

}  // namespace

QString appPathFor(const QString& executableFolder, const QString& dataHome) {
  if (!executableFolder.isEmpty() && isWritableFolder(executableFolder)) {
    return withSlash(QDir::cleanPath(executableFolder));
  }
  const QString perUser = withSlash(QDir::cleanPath(dataHome)) + kAppFolderName;
  QDir().mkpath(perUser);
  return withSlash(perUser);
}

QString appPath() {
  if (!appPathOverride().isEmpty()) return appPathOverride();
  static const QString byRule = appPathFor(
      executableFolder(), QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  return byRule;
}

void setAppPath(const QString& path) {
  appPathOverride() = path.isEmpty() ? QString() : withSlash(path);
}

QString userDataFolder() {
  const QString folder =
      withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
      kAppFolderName;
  const bool existed = QFileInfo::exists(folder);
  if (!QDir().mkpath(folder) || !isOwnFolder(folder) || (!existed && !setMode(folder, 0700))) {
    throw Error(QStringLiteral("cannot make the folder ") + folder, 0, ErrorKind::Io);
  }
  return withSlash(folder);
}

QString tempFolder() {
  const QString folder = appPath() + QStringLiteral("tmp/") +
                         QString::number(QCoreApplication::applicationPid()) + QLatin1Char('/');
  if (folder == madeTempFolder() && isOwnFolder(folder)) return folder;

  const QString parent = appPath() + QStringLiteral("tmp");
  if (!QDir().mkpath(parent)) {
    throw Error(QStringLiteral("cannot make the folder ") + parent, 0, ErrorKind::Io);
  }
  const QByteArray native = QFile::encodeName(folder);
  if (::mkdir(native.constData(), 0700) != 0) {
    // Left behind by an earlier program with the same process id: reuse it
    // only when it is a real folder of ours, and empty it.
    if (errno != EEXIST || !isOwnFolder(folder)) {
      throw Error(QStringLiteral("cannot make the folder ") + folder, 0, ErrorKind::Io);
    }
    removeEverythingIn(folder);
  }
  if (!setMode(folder, 0700)) {
    throw Error(QStringLiteral("cannot protect the folder ") + folder, 0, ErrorKind::Io);
  }
  // A folder made under an earlier appPath is not left behind.
  if (!madeTempFolder().isEmpty() && madeTempFolder() != folder) removeTempFolder();
  madeTempFolder() = folder;
  static const bool removedAtExit = std::atexit(removeTempFolderAtExit) == 0;
  (void)removedAtExit;
  return folder;
}

bool makeOwnerOnly(const QString& path) {
  return setMode(path, 0600);
}

void writePrivateFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  // QSaveFile writes a new file beside the target; limiting it before any
  // byte is written keeps the content unreadable to others at every moment.
  const bool ok = file.open(QIODevice::WriteOnly) &&
                  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                  file.write(bytes) == bytes.size() && file.commit();
  if (!ok || !makeOwnerOnly(path)) {
    throw Error(QStringLiteral("cannot write ") + path, 0, ErrorKind::Io);
  }
}

void clearTempFolder() {
  if (!madeTempFolder().isEmpty() && isOwnFolder(madeTempFolder())) {
    removeEverythingIn(madeTempFolder());
  }
}

void removeTempFolder() {
  QString& folder = madeTempFolder();
  if (folder.isEmpty()) return;
  if (isOwnFolder(folder)) QDir(folder).removeRecursively();
  folder.clear();
}

int removeStaleTempFolders() {
  const QDir tmp(appPath() + QStringLiteral("tmp"));
  int removed = 0;
  const auto entries = tmp.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const QFileInfo& entry : entries) {
    bool isNumber = false;
    const qint64 pid = entry.fileName().toLongLong(&isNumber);
    if (!isNumber || entry.isSymLink() || isProcessAlive(pid)) continue;
    if (!isOwnFolder(entry.filePath())) continue;
    if (QDir(entry.filePath()).removeRecursively()) ++removed;
  }
  return removed;
}

QString installShareFolder() {
  return withSlash(
      QDir::cleanPath(executableFolder() + QStringLiteral("/../share/") + kAppFolderName));
}

QString findShippedFile(const QString& name) {
  for (const QString& folder : {withSlash(executableFolder()), installShareFolder()}) {
    const QString candidate = folder + name;
    if (QFileInfo::exists(candidate)) return candidate;
  }
  return {};
}

}  // namespace platform::locations
