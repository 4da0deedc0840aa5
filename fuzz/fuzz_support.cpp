#include "fuzz/fuzz_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "platform/locations.h"

namespace fuzzsupport {
namespace {

QTemporaryDir* privateFolder = nullptr;

}  // namespace

void initialize(int* argc, char*** argv) {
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
  (void)argc;
  (void)argv;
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

}  // namespace fuzzsupport

// libFuzzer calls it once before the first input; each target links it from
// here through the helpers above.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzzsupport::initialize(argc, argv);
  return 0;
}
