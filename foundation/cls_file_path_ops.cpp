// Existence tests, listings, counts and sizes, and changes on disk.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <limits>

#include "foundation/cls_file_path.h"
#include "foundation/file_path_detail.h"
#include "foundation/spaces.h"
#include "platform/error.h"
#include "platform/window_services/pump.h"

using namespace foundation::file_path_detail;

namespace {

const QChar kSeparator = QLatin1Char('/');

bool isHiddenName(const QString& name) {
  return name.startsWith(QLatin1Char('.')) && name != QLatin1String(".") &&
         name != QLatin1String("..");
}

bool hasWildcards(const QString& name) {
  return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// A list used from index 1: index 0 keeps what the caller's list held there.
QStringList fromIndexOne(const QStringList& previous, const QStringList& items) {
  QStringList list;
  list.reserve(items.size() + 1);
  list << (previous.isEmpty() ? QString() : previous.first());
  list << items;
  return list;
}

// Names (or paths within `folder`) of the entries of one kind.
QStringList entryNames(const QString& folder, const QFileInfoList& entries, bool withPath) {
  QStringList names;
  names.reserve(entries.size());
  for (const QFileInfo& entry : entries) {
    names << (withPath ? joinPath(folder, entry.fileName()) : entry.fileName());
  }
  return names;
}

// Entries of `kind` in `folder` and every folder below it, depth first,
// letting window messages run after each subfolder. An unreadable folder adds
// nothing. Each folder is read once and nothing is sorted, as a count needs
// no order.
int countBelow(const QString& folder, EntryKind kind) {
  const std::optional<FolderScan> scan = scanEntries(folder);
  if (!scan) return 0;
  int sum = kind == EntryKind::Files ? scan->files : static_cast<int>(scan->folders.size());
  for (const QString& sub : scan->folders) {
    sum += countBelow(sub, kind);
    platform::ui::pumpMessages();
  }
  return sum;
}

// Bytes of the regular files below `folder`; empty when a folder cannot be read.
std::optional<double> sizeBelow(const QString& folder) {
  const std::optional<QFileInfoList> files = listEntries(folder, EntryKind::Files);
  const std::optional<QFileInfoList> folders = listEntries(folder, EntryKind::Folders);
  if (!files || !folders) return std::nullopt;
  double sum = 0;
  for (const QFileInfo& file : *files) sum += static_cast<double>(file.size());
  for (const QFileInfo& sub : *folders) {
    const std::optional<double> below = sizeBelow(sub.filePath());
    if (!below) return std::nullopt;
    sum += *below;
  }
  return sum;
}

// The root of the file system or of a mounted volume, which is never deleted.
bool isVolumeRoot(const QString& folder) {
  const QString absolute = QFileInfo(folder).absoluteFilePath();
  if (absolute == QString(kSeparator)) return true;
  const QStorageInfo volume(absolute);
  return volume.isValid() && QDir::cleanPath(volume.rootPath()) == absolute;
}

// Whether `inner` is `outer` or lies below it.
bool liesWithin(const QString& inner, const QString& outer) {
  const QString a = QDir::cleanPath(QFileInfo(inner).absoluteFilePath());
  const QString b = QDir::cleanPath(QFileInfo(outer).absoluteFilePath());
  return a == b || a.startsWith(b.endsWith(kSeparator) ? b : b + kSeparator);
}

bool copyTree(const QString& from, const QString& to, bool overwrite) {
  if (!QFileInfo(to).isDir() && !QDir().mkdir(to)) return false;
  const std::optional<QFileInfoList> files = listEntries(from, EntryKind::Files);
  const std::optional<QFileInfoList> folders = listEntries(from, EntryKind::Folders);
  if (!files || !folders) return false;
  for (const QFileInfo& file : *files) {
    if (!copyFileAtomically(file.filePath(), joinPath(to, file.fileName()), overwrite)) {
      return false;
    }
  }
  for (const QFileInfo& sub : *folders) {
    if (!copyTree(sub.filePath(), joinPath(to, sub.fileName()), overwrite)) return false;
  }
  return true;
}

// A destination that names an existing folder without a trailing separator
// gets one, so that the item goes into that folder.
QString intoFolderWhenExisting(const clsFilePath& paths, const QString& destination) {
  if (!destination.endsWith(kSeparator) && paths.pathExist(destination)) {
    return destination + kSeparator;
  }
  return destination;
}

}  // namespace

// The system's reason when the last call that failed set one; a failure
// found by the member's own checks (a missing source, a taken name) has none.
void clsFilePath::noteDiskFailure(QStringView label, const QString& subject) const {
  const QString reason = errno != 0 ? qt_error_string(errno) : QStringLiteral("failed");
  m_failure.note(label, subject + QStringLiteral(": ") + reason);
}

// ---- Existence and attributes ----

bool clsFilePath::fileExist(const QString& fname) const {
  return !fname.isEmpty() && QFileInfo(fname).isFile();
}

bool clsFilePath::pathExist(const QString& fname) const {
  return !fname.isEmpty() && QFileInfo(fname).isDir();
}

bool clsFilePath::fileOrPathExist(const QString& fname) const {
  return fileExist(fname) || pathExist(fname);
}

bool clsFilePath::pathIsNull(const QString& path) const {
  if (!pathExist(path)) return true;
  const std::optional<QFileInfoList> files = listEntries(path, EntryKind::Files);
  const std::optional<QFileInfoList> folders = listEntries(path, EntryKind::Folders);
  if (!files || !folders) return false;
  return files->isEmpty() && folders->isEmpty();
}

qint32 clsFilePath::getFileAttr(const QString& fname) const {
  const QFileInfo info(fname);
  if (fname.isEmpty() || !info.exists()) return -1;
  constexpr qint32 kReadOnly = 0x01, kHidden = 0x02, kFolder = 0x10, kArchive = 0x20;
  qint32 attributes = info.isDir() ? kFolder : kArchive;
  if (!info.permissions().testFlag(QFile::WriteOwner)) attributes |= kReadOnly;
  if (isHiddenName(GetFileName(justPath(fname)))) attributes |= kHidden;
  return attributes;
}

// ---- Listing, counting and sizes ----

int clsFilePath::getAllFnameInPath(const QString& path, const QString& gs, QStringList& fname,
                                   bool keepPath) const {
  const QString folder = justPath(path);
  const std::optional<QFileInfoList> entries = listEntries(folder, EntryKind::Files);
  if (!entries) return 0;
  QStringList found;
  for (const QFileInfo& entry : *entries) {
    const QString name = entry.fileName();
    if (isListedName(name, gs)) found << (keepPath ? joinPath(folder, name) : name);
  }
  if (found.isEmpty()) return 0;
  fname = fromIndexOne(fname, found);
  return static_cast<int>(found.size());
}

int clsFilePath::AllFiles(QString& fullPath, QStringList& fname, bool fullpathname) const {
  fullPath = justPath(fullPath);
  const std::optional<QFileInfoList> entries = listEntries(fullPath, EntryKind::Files);
  if (!entries || entries->isEmpty()) return 0;
  fname = fromIndexOne({}, entryNames(fullPath, *entries, fullpathname));
  return static_cast<int>(entries->size());
}

int clsFilePath::AllFiles(const QString& fullPath, QStringList& fname, bool fullpathname) const {
  QString folder = fullPath;
  return AllFiles(folder, fname, fullpathname);
}

int clsFilePath::getAllPathInPath(QString& fullPath, QStringList& pname, bool fullpathname) const {
  // Only one trailing separator goes, and never the root's own.
  if (fullPath.size() > 1 && fullPath.endsWith(kSeparator)) fullPath.chop(1);
  const std::optional<QFileInfoList> entries = listEntries(fullPath, EntryKind::Folders);
  if (!entries || entries->isEmpty()) return 0;
  pname = fromIndexOne({}, entryNames(fullPath, *entries, fullpathname));
  return static_cast<int>(entries->size());
}

int clsFilePath::getAllPathInPath(const QString& fullPath, QStringList& pname,
                                  bool fullpathname) const {
  QString folder = fullPath;
  return getAllPathInPath(folder, pname, fullpathname);
}

int clsFilePath::subFilecount(const QString& path) const {
  const std::optional<QFileInfoList> entries = listEntries(path, EntryKind::Files);
  return entries ? static_cast<int>(entries->size()) : 0;
}

int clsFilePath::subPathCount(const QString& path) const {
  const std::optional<QFileInfoList> entries = listEntries(path, EntryKind::Folders);
  return entries ? static_cast<int>(entries->size()) : 0;
}

int clsFilePath::pathTotalsubFiles(const QString& path) const {
  return countBelow(path, EntryKind::Files);
}

int clsFilePath::pathTotalsubPaths(const QString& path) const {
  return countBelow(path, EntryKind::Folders);
}

double clsFilePath::pathTotalSize(const QString& path) const {
  return sizeBelow(path).value_or(0);
}

qint32 clsFilePath::filesize(const QString& fname) const {
  const QFileInfo info(fname);
  if (fname.isEmpty() || !info.isFile()) {
    throw platform::Error(QStringLiteral("File not found"), 53, platform::ErrorKind::NotFound);
  }
  if (info.size() > std::numeric_limits<qint32>::max()) {
    throw platform::Error(QStringLiteral("Overflow"), 6, platform::ErrorKind::TooLong);
  }
  return static_cast<qint32>(info.size());
}

// ---- File and folder operations ----

bool clsFilePath::createNullFile(const QString& fname) const {
  return onDisk(u"createNullFile", fname, [&] {
    if (fname.isEmpty() || pathExist(fname)) return false;
    // Opening for update creates a missing file and never truncates; a file
    // that cannot be written still counts when it can be opened at all.
    QFile file(fname);
    const bool opened = file.open(QIODevice::ReadWrite) ||
                        file.open(QIODevice::WriteOnly | QIODevice::Append) ||
                        file.open(QIODevice::ReadOnly);
    file.close();
    return opened && fileExist(fname);
  });
}

bool clsFilePath::createFilex(const QString& fname) const {
  return createNullFile(fname);
}

bool clsFilePath::createPath(const QString& path) const {
  return onDisk(u"createPath", path, [&] {
    const QStringList pieces = path.split(kSeparator);
    // The first piece ("" before the root's separator) is taken as it stands.
    QString built = pieces.first();
    for (qsizetype i = 1; i < pieces.size(); ++i) {
      const QString piece = foundation::trimSpaces(pieces.at(i));
      if (piece.isEmpty()) continue;
      built += kSeparator + piece;
      if (!pathExist(built) && !QDir().mkdir(built)) return false;
    }
    return true;
  });
}

bool clsFilePath::delFile(const QString& fname, bool force) const {
  return onDisk(u"delFile", fname, [&] {
    if (!fileExist(fname)) return false;
    return removeFile(fname, force) && !existsOrIsLink(fname);
  });
}

bool clsFilePath::deletePath(QString& path, bool force) const {
  return onDisk(u"deletePath", path, [&] {
    path = justPath(path);
    if (!pathExist(path) || isVolumeRoot(path)) return false;
    return removeTree(path, force) && !existsOrIsLink(path);
  });
}

bool clsFilePath::deletePath(const QString& path, bool force) const {
  QString folder = path;
  return deletePath(folder, force);
}

bool clsFilePath::copyFile(const QString& oldfname, const QString& newfname,
                           bool overwritefiles) const {
  return onDisk(u"copyFile", oldfname, [&] {
    QString target = intoFolderWhenExisting(*this, newfname);
    if (target.endsWith(kSeparator)) target += GetFileName(justPath(oldfname));
    return copyFileAtomically(oldfname, target, overwritefiles);
  });
}

bool clsFilePath::copyPath(const QString& orgpath, const QString& newpath1,
                           bool overwritefiles) const {
  return onDisk(u"copyPath", orgpath, [&] {
    const QString source = justPath(orgpath);
    const QString name = GetFileName(source);
    if (!pathExist(source) || name.isEmpty() || name == QString(kSeparator)) return false;
    const QString into = newpath1.endsWith(kSeparator) ? newpath1 : newpath1 + kSeparator;
    const QString target = into + name;
    // A copy into the folder itself would never end.
    if (liesWithin(target, source)) return false;
    if (!pathExist(into) && !QDir().mkpath(into)) return false;
    return copyTree(source, target, overwritefiles);
  });
}

bool clsFilePath::moveFileToPath(const QString& fname, const QString& path1) const {
  return onDisk(u"moveFileToPath", fname, [&] {
    const QString target = intoFolderWhenExisting(*this, path1);
    const QString pattern = GetFileName(fname);
    if (!hasWildcards(pattern) || existsOrIsLink(fname)) {
      if (!fileExist(fname) && !QFileInfo(fname).isSymLink()) return false;
      const QString destination = target.endsWith(kSeparator) ? target + pattern : target;
      return moveFileNoReplace(fname, destination);
    }
    // A pattern moves every matching file into the target folder, stopping at
    // the first that cannot move (the ones moved before stay moved).
    if (!pathExist(target)) return false;
    const QString folder = getFilePathName(fname);
    const std::optional<QFileInfoList> entries =
        listEntries(folder.isEmpty() ? QStringLiteral(".") : folder, EntryKind::Files);
    if (!entries) return false;
    int moved = 0;
    for (const QFileInfo& entry : *entries) {
      if (!matchesFilePattern(entry.fileName(), pattern)) continue;
      if (!moveFileNoReplace(entry.filePath(), joinPath(target, entry.fileName()))) return false;
      ++moved;
    }
    return moved > 0;
  });
}

bool clsFilePath::movePath(const QString& olddir, const QString& newdir) const {
  return onDisk(u"movePath", olddir, [&] {
    const QString source = justPath(olddir);
    if (!pathExist(source) || isVolumeRoot(source)) return false;
    const QString target = newdir.endsWith(kSeparator) ? newdir + GetFileName(source) : newdir;
    return renameNoReplace(source, target);
  });
}

bool clsFilePath::renameFile(const QString& oldfname, const QString& newfname) const {
  return onDisk(u"renameFile", oldfname, [&] {
    // No look at the entry first: a missing one fails the rename itself, and
    // only files move across file systems (folders and links do not).
    return !oldfname.isEmpty() && moveFileNoReplace(oldfname, newfname);
  });
}

bool clsFilePath::renamePath(const QString& olddir, const QString& newdir) const {
  return onDisk(u"renamePath", olddir, [&] {
    if (olddir.isEmpty() || !existsOrIsLink(olddir)) return false;
    return renameNoReplace(olddir, newdir);
  });
}
