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

const QString kPortableMarker = QStringLiteral("portable");

// The folders that setAppPath put in place of the rule's; empty without.
Layout& layoutOverride() {
  static Layout override;
  return override;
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

// `folder`, each of its missing folders made with mode 0700, as the XDG
// rules ask. A folder that cannot be made is answered all the same: what is
// written there then fails and says so.
QString madeFolder(const QString& folder) {
  QStringList missing;
  for (QString f = QDir::cleanPath(folder); !f.isEmpty() && !QFileInfo::exists(f);
       f = QFileInfo(f).path()) {
    if (f == QLatin1String("/") || f == QLatin1String(".")) break;
    missing.prepend(f);
  }
  for (const QString& f : missing) ::mkdir(QFile::encodeName(f).constData(), 0700);
  return folder;
}

}  // namespace

Layout userLayout(const QProcessEnvironment& environment) {
  const QString home = environment.value(QStringLiteral("HOME"), QDir::homePath());
  // An XDG base folder: the variable when it holds an absolute path, else
  // its default under the home folder.
  const auto base = [&](const char* variable, const char* fallback) {
    const QString value = environment.value(QString::fromLatin1(variable));
    const QString folder =
        QDir::isAbsolutePath(value) ? value : withSlash(home) + QString::fromLatin1(fallback);
    return withSlash(QDir::cleanPath(folder)) + kAppFolderName + QLatin1Char('/');
  };
  const QString state = base("XDG_STATE_HOME", ".local/state");
  return {base("XDG_CONFIG_HOME", ".config"), state, state + QStringLiteral("tmp/")};
}

Layout oneFolderLayout(const QString& folder) {
  const QString app = withSlash(QDir::cleanPath(folder));
  return {app, app, app + QStringLiteral("tmp/")};
}

Layout layoutFor(const QString& executableFolder, const QProcessEnvironment& environment) {
  if (!executableFolder.isEmpty() &&
      QFileInfo(withSlash(executableFolder) + kPortableMarker).isFile()) {
    return oneFolderLayout(executableFolder);
  }
  return userLayout(environment);
}

namespace {

// The folders in force: setAppPath's, else the rule's for this program.
const Layout& layout() {
  if (!layoutOverride().appPath.isEmpty()) return layoutOverride();
  static const Layout byRule =
      layoutFor(executableFolder(), QProcessEnvironment::systemEnvironment());
  return byRule;
}

}  // namespace

QString appPath() {
  return madeFolder(layout().appPath);
}

QString logFolder() {
  return madeFolder(layout().logFolder);
}

void setAppPath(const QString& path) {
  layoutOverride() = path.isEmpty() ? Layout{} : oneFolderLayout(path);
}

bool adoptFile(const QString& name, const QString& fromFolder, const QString& toFolder) {
  const QString from = withSlash(fromFolder) + name;
  const QString to = withSlash(toFolder) + name;
  if (QDir(fromFolder) == QDir(toFolder) || QFileInfo::exists(to)) return false;
  if (!QFileInfo(from).isFile()) return false;
  return QFile::copy(from, to) && makeOwnerOnly(to);
}

bool adoptFileBesideExecutable(const QString& name) {
  return adoptFile(name, executableFolder(), appPath());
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

QString personalLibraryFile() {
  return userDataFolder() + QLatin1String(kPersonalLibraryName);
}

QString tempFolder() {
  const QString parent = madeFolder(layout().tempRoot);
  const QString folder =
      parent + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('/');
  if (folder == madeTempFolder() && isOwnFolder(folder)) return folder;

  if (!QFileInfo(parent).isDir()) {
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

QString movesFolder() {
  return madeFolder(layout().tempRoot + QStringLiteral("moves/"));
}

int removeStaleTempFolders() {
  const QDir tmp(layout().tempRoot);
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
