// Compaction of a library file into a fresh copy that takes its place.

#include "store/compact_library.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cstdio>

#include "foundation/cls_file_path.h"
#include "platform/dao/database.h"
#include "platform/error.h"
#include "platform/ui/prompter.h"
#include "store/ctreebook.h"
#include "store/open_libraries.h"

namespace store {

namespace {

const QString kErrorPrefix = QStringLiteral("Library compacting error: ");

// Both the existence test and a listing of the folder must find the file.
bool libraryFileExists(const QString& path) {
  const clsFilePath fp;
  if (!fp.fileExist(path)) return false;
  const QFileInfo info(path);
  return QDir(info.absolutePath())
      .entryList(QStringList{info.fileName()}, QDir::Files | QDir::Hidden | QDir::System)
      .contains(info.fileName());
}

// A name beside `library` that no file has yet, for the compacted copy.
QString freshCopyName(const QString& library) {
  const QFileInfo info(library);
  QString name;
  do {
    name = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') +
           QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".compact");
  } while (QFileInfo::exists(name) || QFileInfo(name).isSymLink());
  return name;
}

// Flushes a file, or the entries of a folder, to the disk.
void syncPath(const QString& path, int flags) {
  const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
  if (fd < 0) {
    throw platform::Error(QStringLiteral("Cannot open '%1' to flush it.").arg(path), 0,
                          platform::ErrorKind::Io);
  }
  const int rc = ::fsync(fd);
  ::close(fd);
  if (rc != 0) {
    throw platform::Error(QStringLiteral("Cannot flush '%1' to the disk.").arg(path), 0,
                          platform::ErrorKind::Io);
  }
}

// Puts the compacted copy in the library's place in one rename, with the
// library's permissions; the library is never missing in between.
void replaceWithCopy(const QString& library, const QString& copy) {
  QFile::setPermissions(copy, QFile::permissions(library));
  syncPath(copy, O_RDONLY);
  if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(library).constData()) !=
      0) {
    throw platform::Error(
        QStringLiteral("Cannot put the compacted copy in the place of '%1'.").arg(library), 0,
        platform::ErrorKind::Io);
  }
  syncPath(QFileInfo(library).absolutePath(), O_RDONLY | O_DIRECTORY);
}

// Shows the notice while it lives; closed on every way out.
class CompactNotice {
 public:
  explicit CompactNotice(const QString& path) {
    platform::ui::prompter().showNotice(
        QStringLiteral("Compacting library  ") + path +
        QStringLiteral(", it's need long times if the library is large(>500M), waiting ......"));
  }
  ~CompactNotice() { platform::ui::prompter().closeNotice(); }
  CompactNotice(const CompactNotice&) = delete;
  CompactNotice& operator=(const CompactNotice&) = delete;
};

}  // namespace

QString compactLibFile(const QString& path) {
  if (!libraryFileExists(path)) return QString();
  const CompactNotice notice(path);
  // A library reached through a symbolic link is compacted where it lies,
  // so the link stays a link.
  const QString library = QFileInfo(path).canonicalFilePath();
  QString copy;
  try {
    if (isLibraryOpen(library)) {
      throw platform::Error(QStringLiteral("'%1' is open in this program.").arg(path), 0,
                            platform::ErrorKind::Busy);
    }
    copy = freshCopyName(library);
    platform::dao::Database::compact(library, copy);
    if (QFileInfo(copy).size() == 0) {
      QFile::remove(copy);
      return QStringLiteral("Library compacting failure!");
    }
    replaceWithCopy(library, copy);
    return QStringLiteral("Library ") + path + QStringLiteral(" compacted.");
  } catch (const platform::Error& e) {
    if (!copy.isEmpty()) QFile::remove(copy);
    return kErrorPrefix + e.description();
  } catch (const std::exception& e) {
    if (!copy.isEmpty()) QFile::remove(copy);
    return kErrorPrefix + QString::fromLocal8Bit(e.what());
  }
}

QString compactCurrLib(ctreebook& store) {
  const QString path = store.myDBName();
  store.closeDB();
  const QString text = compactLibFile(path);
  store.openDB(path);
  return text;
}

}  // namespace store
