/*
 * Works on names and entries of a POSIX file system through Qt's file classes, with direct system
 * calls where errno, inodes or raw name bytes matter. Name matching is layered, from a glob walk
 * up to the rule for what a listing shows, and the listing functions share their filters and one
 * readability test. The changing functions report failure as false, and several pick their next
 * step from the errno a failed call left, so nothing that touches errno may come between the call
 * and the test.
 */
#include "foundation/file_path_detail.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>

#include "platform/error.h"
#include "platform/vb_numbers.h"

namespace foundation::file_path_detail {

// stat follows links, so a link compares as the file it leads to. Inode numbers repeat between
// file systems, which is why the device must agree too.
bool sameFileOnDisk(const QString& a, const QString& b) {
  struct stat first {};
  struct stat second {};
  if (::stat(QFile::encodeName(a).constData(), &first) != 0) return false;
  if (::stat(QFile::encodeName(b).constData(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

QSet<QString> namesNotRoundTripping(const QString& folder) {
  QSet<QString> unclear;
  struct Closer {
    void operator()(DIR* d) const { ::closedir(d); }
  };
  const std::unique_ptr<DIR, Closer> dir(::opendir(QFile::encodeName(folder).constData()));
  // A folder that cannot be opened gives the same empty set as one whose names all survive the
  // round trip.
  if (!dir) return unclear;
  while (const dirent* entry = ::readdir(dir.get())) {
    const QByteArray raw(entry->d_name);
    const QString name = QFile::decodeName(raw);
    // Decoding replaces bytes it cannot read, so encoding the result gives other bytes than the
    // entry has. Two such entries may decode to one name, which the set then holds once.
    if (QFile::encodeName(name) != raw) unclear.insert(name);
  }
  return unclear;
}

bool liesInFolder(const QString& path, const QString& folder) {
  const QString inner = QFileInfo(folder).canonicalFilePath();
  if (inner.isEmpty() || !QFileInfo(inner).isDir()) return false;
  // The nearest part of `path` that exists is where it would be made.
  QFileInfo at(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
  // Climbs one parent at a time and ends at the root, whose parent is itself. A dangling link also
  // stops the climb: it has no canonical path, so the answer below is false instead of being
  // judged by the folder the link sits in.
  while (!at.exists() && !at.isSymLink() && at.absoluteFilePath() != at.absolutePath()) {
    at = QFileInfo(at.absolutePath());
  }
  const QString outer = at.canonicalFilePath();
  if (outer.isEmpty()) return false;
  // The separator keeps "/data2/x" from counting as inside "/data". The root already ends in one,
  // and adding a second would match nothing.
  return outer == inner || outer.startsWith(inner.endsWith(u'/') ? inner : inner + u'/');
}

QByteArray upToFirstZero(QByteArrayView bytes) {
  const qsizetype zero = bytes.indexOf('\0');
  return (zero < 0 ? bytes : bytes.first(zero)).toByteArray();
}

bool existsOrIsLink(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

QString joinPath(const QString& folder, const QString& entry) {
  if (folder.endsWith(QLatin1Char('/'))) return folder + entry;
  return folder + QLatin1Char('/') + entry;
}

bool isNumeric(const QString& text) {
  try {
    platform::vb::CDbl(text);
    return true;
  } catch (const platform::Error&) {
    return false;
  }
}

// Example: "abcbd" against "a*bd". The star first takes nothing and "b" matches, but "c" is not
// "d", so the walk returns to just after the star with "c" swallowed, then swallows nothing more
// than that before "bd" matches to the end.
bool wildcardMatches(const QString& name, const QString& pattern) {
  // Classic glob walk with one back-tracking point for the last "*".
  qsizetype n = 0, p = 0, starP = -1, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern.at(p) == QLatin1Char('*')) {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern.at(p) == QLatin1Char('?') ||
                                      pattern.at(p).toCaseFolded() == name.at(n).toCaseFolded())) {
      ++p;
      ++n;
    } else if (starP >= 0) {
      // Lets the last star take one more character and retries the rest of the pattern from there.
      // Earlier stars need no retry, since the last one can absorb whatever they would have.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern.at(p) == QLatin1Char('*')) ++p;
  return p == pattern.size();
}

bool matchesFilePattern(const QString& name, const QString& pattern) {
  if (wildcardMatches(name, pattern)) return true;
  // "readme" fails "*.*" for want of a dot, then matches the "*" left once the last two characters
  // are cut.
  return pattern.endsWith(QLatin1String(".*")) && wildcardMatches(name, pattern.chopped(2));
}

bool matchesExtensionPattern(const QString& name, const QString& gs) {
  // "*." matches the names without a dot.
  if (gs.isEmpty()) return !name.contains(QLatin1Char('.'));
  return matchesFilePattern(name, QStringLiteral("*.") + gs);
}

namespace {

// Reading gives the names, and the execute bit is needed to look at the entries themselves. An
// empty path is refused because QDir would take it as the current folder.
bool isListable(const QString& folder) {
  const QFileInfo info(folder);
  return !folder.isEmpty() && info.isDir() && info.isReadable() && info.isExecutable();
}

// Without QDir::System, fifos, sockets, devices and broken links stay out;
// with it alone, they are all that is listed.
QDir::Filters entryFilters(EntryKind kind) {
  const QDir::Filters which = kind == EntryKind::Files     ? QDir::Files
                              : kind == EntryKind::Folders ? QDir::Dirs
                                                           : QDir::System;
  return which | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot;
}

}  // namespace

std::optional<QFileInfoList> listEntries(const QString& folder, EntryKind kind) {
  // nullopt tells a folder that cannot be listed from one that is merely empty.
  if (!isListable(folder)) return std::nullopt;
  // Name order without regard to case, as a file manager lists a folder.
  QFileInfoList entries =
      QDir(folder).entryInfoList(entryFilters(kind), QDir::Name | QDir::IgnoreCase);
  if (kind == EntryKind::Special)
    entries.removeIf([](const QFileInfo& entry) { return entry.isFile() || entry.isDir(); });
  return entries;
}

bool isListedName(const QString& name, const QString& gs) {
  return !name.startsWith(QLatin1Char('.')) && matchesExtensionPattern(name, gs);
}

int specialEntryCount(const QString& folder, const QString& gs) {
  const std::optional<QFileInfoList> entries = listEntries(folder, EntryKind::Special);
  // Zero therefore means either no such entries or a folder that cannot be listed.
  if (!entries) return 0;
  return static_cast<int>(std::count_if(entries->begin(), entries->end(), [&](const QFileInfo& e) {
    return isListedName(e.fileName(), gs);
  }));
}

std::optional<FolderScan> scanEntries(const QString& folder) {
  if (!isListable(folder)) return std::nullopt;
  FolderScan scan;
  // Both kinds are asked for in one pass, so whatever is not a folder below is a regular file. Dot
  // names count here, unlike in isListedName.
  QDirIterator entries(folder, entryFilters(EntryKind::Files) | entryFilters(EntryKind::Folders));
  while (entries.hasNext()) {
    entries.next();
    if (entries.fileInfo().isDir()) {
      scan.folders << entries.filePath();
    } else {
      ++scan.files;
    }
  }
  return scan;
}

namespace {

// Runs `change` with the folder holding `path` made writable by its owner
// when it was not, and gives the folder its mode back afterwards.
bool withWritableParent(const QString& path, const std::function<bool()>& change) {
  const QString parent = QFileInfo(path).absolutePath();
  const QFile::Permissions mode = QFileInfo(parent).permissions();
  // Only the owner of the folder (or root) may change its mode; for others this fails and `change`
  // is not run.
  if (!QFile::setPermissions(parent, mode | QFile::WriteOwner | QFile::ExeOwner)) return false;
  const bool done = change();
  // Runs whether or not `change` worked, so a failed removal does not leave the folder writable.
  QFile::setPermissions(parent, mode);
  return done;
}

bool isOwnerWritable(const QFileInfo& info) {
  return info.permissions().testFlag(QFile::WriteOwner);
}

bool unlinkPath(const QString& path) {
  return ::unlink(QFile::encodeName(path).constData()) == 0;
}

bool rmdirPath(const QString& path) {
  return ::rmdir(QFile::encodeName(path).constData()) == 0;
}

}  // namespace

bool renameNoReplace(const QString& from, const QString& to) {
  const QByteArray source = QFile::encodeName(from);
  const QByteArray target = QFile::encodeName(to);
  if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
      0) {
    return true;
  }
  // These codes say that the flag is not supported. Any other failure is final, and its errno is
  // left for the caller, as moveFileNoReplace looks for EXDEV.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  // A file system without the flag: check, then rename.
  struct stat st;
  // lstat sees the link itself, so a dangling link counts as an existing target. EEXIST is what
  // the flagged rename would have reported.
  if (::lstat(target.constData(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(source.constData(), target.constData()) == 0;
}

bool moveFileNoReplace(const QString& from, const QString& to) {
  if (renameNoReplace(from, to)) return true;
  if (errno != EXDEV) return false;
  const QFileInfo source(from);
  // Across file systems only regular files are moved; a link, folder or special entry stays where
  // it is.
  if (source.isSymLink() || !source.isFile()) return false;
  return moveByCopy(from, to);
}

bool copyFileAtomically(const QString& from, const QString& to, bool overwrite) {
  const QFileInfo source(from);
  if (!source.isFile()) return false;
  const QFileInfo target(to);
  if (target.exists() || target.isSymLink()) {
    // A file copied onto itself (by another name or a link) would be lost.
    if (!overwrite || target.isDir() || target.canonicalFilePath() == source.canonicalFilePath())
      return false;
    // Renaming over a file needs no write permission on that file, so its read-only state has to
    // be checked here. A link is exempt because the rename replaces the link, not the file it
    // points to.
    if (!target.isSymLink() && !isOwnerWritable(target)) return false;
  }
  // The copy is made in the target's own folder because a rename cannot cross file systems.
  const std::unique_ptr<QTemporaryFile> out = copyBeside(from, target.absolutePath());
  if (!out) return false;
  const QByteArray temp = QFile::encodeName(out->fileName());
  const bool placed = overwrite ? ::rename(temp.constData(), QFile::encodeName(to).constData()) == 0
                                : renameNoReplace(out->fileName(), to);
  // After the rename the temporary name is gone, so the object must not delete by it when
  // destroyed. On failure auto-removal stays on and clears the copy away.
  if (placed) out->setAutoRemove(false);
  return placed;
}

bool removeFile(const QString& path, bool force) {
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink()) return false;
  // unlink asks for write permission on the folder, not the file, so sparing read-only files
  // without `force` is a rule kept by this line.
  if (!force && !info.isSymLink() && !isOwnerWritable(info)) return false;
  if (unlinkPath(path)) return true;
  if (!force || errno != EACCES) return false;
  return withWritableParent(path, [&] { return unlinkPath(path); });
}

bool removeTree(const QString& path, bool force) {
  const QFileInfo info(path);
  if (info.isSymLink() || !info.isDir()) return removeFile(path, force);
  if (force) {
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // Comes before the listing, since a folder without read and execute rights would show no
    // entries and rmdir would then fail on what it still holds.
    if (!QFile::setPermissions(path, info.permissions() | open)) return false;
  } else if (!isOwnerWritable(info)) {
    return false;
  }
  const QFileInfoList entries = QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                         QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries) {
    const QString child = entry.filePath();
    const bool gone =
        (entry.isDir() && !entry.isSymLink()) ? removeTree(child, force) : removeFile(child, force);
    // Stops at the first entry that will not go; those already deleted are not brought back.
    if (!gone) return false;
  }
  if (rmdirPath(path)) return true;
  if (!force || errno != EACCES) return false;
  return withWritableParent(path, [&] { return rmdirPath(path); });
}

qint32 titleNumber(const QString& title) {
  const auto isDigitAt = [&](qsizetype i) {
    return title.at(i) >= QLatin1Char('0') && title.at(i) <= QLatin1Char('9');
  };
  // Example: in "Vol 12 no 34b" the end moves back over "b", the begin moves back over "34", and
  // the answer is 34. The "12" is never reached.
  qsizetype end = title.size();
  while (end > 0 && !isDigitAt(end - 1)) --end;
  if (end == 0) return 0;
  qsizetype begin = end - 1;
  while (begin > 0 && isDigitAt(begin - 1)) --begin;
  try {
    return platform::vb::CLng(title.mid(begin, end - begin));
  } catch (const platform::Error&) {
    return 0;  // a run too long for 32 bits
  }
}

}  // namespace foundation::file_path_detail
