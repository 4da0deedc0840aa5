#include "fuzz/fuzz_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>

#include "platform/locations.h"

namespace fuzzsupport {
namespace {

QTemporaryDir* privateFolder = nullptr;

// Gives the owner every right on the folder and the folders below it (an
// unpacked archive may hold a folder without them), so it can be emptied.
void openUp(const QString& path) {
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  for (const QFileInfo& sub : QDir(path).entryInfoList(QDir::Dirs | QDir::Hidden |
                                                       QDir::NoDotAndDotDot | QDir::NoSymLinks))
    openUp(sub.filePath());
}

}  // namespace

void initialize() {
  privateFolder = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/vorn-fuzz-XXXXXX"));
  if (!privateFolder->isValid()) std::abort();
  std::atexit([] { delete privateFolder; });
  const QByteArray home = QFile::encodeName(privateFolder->path());
  for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                               "XDG_CACHE_HOME", "XDG_CONFIG_DIRS"}) {
    qputenv(variable, home);
  }
  // No converter is found on a PATH that names only the private folder.
  qputenv("PATH", home);
  platform::locations::setAppPath(folder());
  // libFuzzer's own arguments are no Qt options; the application sees none.
  static int appArgc = 1;
  static char appName[] = "fuzz";
  static char* appArgv[] = {appName, nullptr};
  new QCoreApplication(appArgc, appArgv);
}

QString folder() {
  return privateFolder->path() + QLatin1Char('/');
}

QByteArray bytesOf(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

QString writeInput(const QString& name, const uint8_t* data, size_t size) {
  const QString path = folder() + name;
  for (const QString& journal : {path + QStringLiteral("-wal"), path + QStringLiteral("-shm"),
                                 path + QStringLiteral("-journal")}) {
    QFile::remove(journal);
  }
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  if (file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
      static_cast<qint64>(size)) {
    std::abort();
  }
  return path;
}

QString emptyFolder(const QString& name) {
  const QString path = folder() + name;
  QDir dir(path);
  if (dir.exists()) {
    openUp(path);
    if (!dir.removeRecursively()) std::abort();
  }
  if (!QDir().mkpath(path)) std::abort();
  return path;
}

}  // namespace fuzzsupport
