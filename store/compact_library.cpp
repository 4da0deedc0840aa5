// Compaction of a library file into a fresh copy that takes its place.

#include "store/compact_library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <cstdio>
#include <mutex>
#include <thread>

#include "foundation/cls_file_path.h"
#include "platform/dao/database.h"
#include "platform/error.h"
#include "platform/regular_file.h"
#include "platform/window_services/prompter.h"
#include "store/library_settings.h"
#include "store/open_libraries.h"
#include "store/private/ctreebook_p.h"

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

const QString kRetiredSuffix = QStringLiteral(".retired");

// A hidden name beside `library`, ending in `suffix`, that no file has yet.
QString freshHiddenName(const QString& library, const QString& suffix) {
  const QFileInfo info(library);
  QString name;
  do {
    name = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') +
           QUuid::createUuid().toString(QUuid::WithoutBraces) + suffix;
  } while (QFileInfo::exists(name) || QFileInfo(name).isSymLink());
  return name;
}

// Old libraries are removed from the disk on a thread of their own: freeing
// the blocks of a large file takes a noticeable time that the caller need
// not wait for. The next compaction, and the end of the program, wait for
// the removals still running.
class RetiredFiles {
 public:
  ~RetiredFiles() { wait(); }

  void remove(QStringList paths) {
    if (paths.isEmpty()) return;
    const std::lock_guard lock(m_mutex);
    joinWorker();
    m_worker = std::thread([paths = std::move(paths)] {
      for (const QString& path : paths) ::unlink(QFile::encodeName(path).constData());
    });
  }

  void wait() {
    const std::lock_guard lock(m_mutex);
    joinWorker();
  }

 private:
  void joinWorker() {
    if (m_worker.joinable()) m_worker.join();
  }

  std::mutex m_mutex;
  std::thread m_worker;
};

RetiredFiles& retiredFiles() {
  static RetiredFiles files;
  return files;
}

// An old library left under its hidden name when the program ended before
// it was removed: the name as compaction makes it, a regular file (not a
// link) of this user, and an SQLite file.
bool isLeftOverOldLibrary(const QString& folder, const QString& name) {
  static const QRegularExpression pattern(
      QStringLiteral("^\\..+\\.[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}") +
      QRegularExpression::escape(kRetiredSuffix) + QLatin1Char('$'));
  if (!pattern.match(name).hasMatch()) return false;
  const QString path = folder + QLatin1Char('/') + name;
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
      st.st_uid != ::getuid())
    return false;
  QFile file(path);
  return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16);
}

QStringList leftOverOldLibraries(const QString& folder) {
  QStringList found;
  const QStringList hidden =
      QDir(folder).entryList({QStringLiteral(".*") + kRetiredSuffix}, QDir::Files | QDir::Hidden);
  for (const QString& name : hidden) {
    if (isLeftOverOldLibrary(folder, name)) found << folder + QLatin1Char('/') + name;
  }
  return found;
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
// library's group and permissions, so that a library shared by a group stays
// writable by its members; the library is never missing in between. The old
// library keeps a second, hidden name until the rename is done, so the rename
// does not free its blocks; the hidden name is removed off the caller's path.
void replaceWithCopy(const QString& library, const QString& copy) {
  platform::shareAccessOf(QFile::encodeName(library), QFile::encodeName(copy));
  syncPath(copy, O_RDONLY);
  QStringList retired = leftOverOldLibraries(QFileInfo(library).absolutePath());
  const QString old = freshHiddenName(library, kRetiredSuffix);
  // Where the file system has no hard links the rename frees the blocks.
  const bool kept =
      ::link(QFile::encodeName(library).constData(), QFile::encodeName(old).constData()) == 0;
  if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(library).constData()) !=
      0) {
    if (kept) ::unlink(QFile::encodeName(old).constData());
    retiredFiles().remove(retired);
    throw platform::Error(
        QStringLiteral("Cannot put the compacted copy in the place of '%1'.").arg(library), 0,
        platform::ErrorKind::Io);
  }
  if (kept) retired << old;
  retiredFiles().remove(retired);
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
    retiredFiles().wait();
    copy = freshHiddenName(library, QStringLiteral(".compact"));
    // The copy takes the library's place while the library is still locked,
    // so no other connection writes into the old file in between.
    bool empty = false;
    platform::dao::Database::compact(
        library, copy,
        [&] {
          empty = QFileInfo(copy).size() == 0;
          if (!empty) replaceWithCopy(library, copy);
        },
        kLibraryPageSize);
    if (empty) {
      QFile::remove(copy);
      return QStringLiteral("Library compacting failure!");
    }
    return QStringLiteral("Library ") + path + QStringLiteral(" compacted.");
  } catch (const platform::Error& e) {
    if (!copy.isEmpty()) QFile::remove(copy);
    return kErrorPrefix + e.description();
  } catch (const std::exception& e) {
    if (!copy.isEmpty()) QFile::remove(copy);
    return kErrorPrefix + QString::fromLocal8Bit(e.what());
  }
}

void waitForOldLibrariesRemoved() {
  retiredFiles().wait();
}

QString compactCurrLib(store::Library& store) {
  const QString path = store.myDBName();
  store.closeDB();
  const QString text = compactLibFile(path);
  store.openDB(path);
  return text;
}

}  // namespace store
