#pragma once

// Helpers shared by the members of clsFilePath that deal with names, listings
// and changes on disk. Not part of the object's interface.

#include <QFileInfoList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QTemporaryFile;

namespace foundation::file_path_detail {

// Paths longer than this make the name members fail, as their 16-bit
// position counters did.
inline constexpr int kMaxNameLength = 32767;

// `bytes` up to their first NUL byte (all of them when there is none): C
// strings end there.
QByteArray upToFirstZero(QByteArrayView bytes);

// Whether a file, a folder or a link (a dangling one too) has that name.
bool existsOrIsLink(const QString& path);

// Whether both paths name one file on disk: the same device and inode,
// whatever names, links or hard links lead there. False when either is
// missing.
bool sameFileOnDisk(const QString& a, const QString& b);
// Whether `path`, which need not exist, lies in `folder` at any depth,
// judged where both really lie (links followed, "." and ".." resolved).
bool liesInFolder(const QString& path, const QString& folder);

// The names in `folder`, as QFile::decodeName gives them, of the entries
// whose bytes that name does not give back (bytes that are not UTF-8): such
// a name may stand for two entries, and acting on it may touch the other.
QSet<QString> namesNotRoundTripping(const QString& folder);

// `folder` + "/" + `entry`, without doubling the separator after the root.
QString joinPath(const QString& folder, const QString& entry);

// Whether `text` is wholly a number (VB's IsNumeric for the forms it takes).
bool isNumeric(const QString& text);

// Wildcard match of a whole name ("*" any run, "?" one character), letter case
// ignored as extensions compare without case.
bool wildcardMatches(const QString& name, const QString& pattern);
// Whether `name` matches a file pattern as the Windows file system matches
// it: a final ".*" also matches names without an extension ("*.*" is all).
bool matchesFilePattern(const QString& name, const QString& pattern);
// Whether `name` matches the listing pattern "*." + `gs`: "*" matches every
// name and an empty `gs` the names without a dot.
bool matchesExtensionPattern(const QString& name, const QString& gs);

// Special entries are pipes, sockets and devices.
enum class EntryKind { Files, Folders, Special };
// The regular files, the folders or the special entries directly in
// `folder`, dot names included, symbolic links left out (and special entries
// from the files), sorted by name. Empty when the folder is missing or cannot
// be read.
std::optional<QFileInfoList> listEntries(const QString& folder, EntryKind kind);
// Whether a listing of `gs` files (see matchesExtensionPattern) names the
// entry `name`: dot names stay out.
bool isListedName(const QString& name, const QString& gs);
// The pipes, sockets and devices in `folder` whose names a listing of `gs`
// files would take, were they regular files.
int specialEntryCount(const QString& folder, const QString& gs);
// What listEntries lists in `folder`, the files only counted and nothing
// sorted, from one reading of the folder. Empty where listEntries is.
struct FolderScan {
  int files = 0;
  QStringList folders;  // full paths
};
std::optional<FolderScan> scanEntries(const QString& folder);

// Renames `from` to `to` on one file system, failing when `to` exists (the
// check and the rename are one step where the file system offers it).
bool renameNoReplace(const QString& from, const QString& to);
// Moves a file, within a file system by renaming, across file systems by
// moveByCopy; never replaces an existing `to`.
bool moveFileNoReplace(const QString& from, const QString& to);
// Moves a file by copying it into `to`'s folder, then deleting the source,
// so that a move killed at any point leaves one whole file, under one of
// the two names, once removeLeftoverCopies has run on that folder (which
// the next move into it and the next start do). Never replaces `to`.
bool moveByCopy(const QString& from, const QString& to);
// The bytes, permissions and write time of `from` in a new hidden file of
// `folder` (".vorn-copy-XXXXXX"), synced to the disk and locked as in use
// while the answer lives; null when the copy cannot be made.
std::unique_ptr<QTemporaryFile> copyBeside(const QString& from, const QString& folder);
// Removes what killed copies and moves left in `folder`: a copy no running
// program holds, and the rest of a move (undone while its source exists,
// else finished). removeLeftoverCopies does it once a run for each folder.
void removeLeftoverCopies(const QString& folder);
void removeLeftoversNow(const QString& folder);
// At a program's start: removes the leftovers of the moves a killed program
// left running, in the folders they noted.
void recoverInterruptedMoves();
// Called at every step of moveByCopy that changes what lies on disk (and
// after each piece copyBeside writes); null except in tests, which kill a
// move at each step in turn.
extern void (*moveStepHook)();
// Copies the bytes, permissions and write time of `from` to `to` through a
// temporary file in `to`'s folder renamed into place, so a failure never
// damages an existing `to`; an existing `to` is replaced only with
// `overwrite` and only when its owner may write it, never when it is `from`
// itself.
bool copyFileAtomically(const QString& from, const QString& to, bool overwrite);
// Deletes `path` with everything below it, never following symbolic links
// (a link is removed, not its target). With `force`, read-only files and
// folders go too: folders are made writable by their owner first.
bool removeTree(const QString& path, bool force);
// Deletes one file or link; with `force` also a read-only file and one in a
// folder that its owner cannot write (the folder's mode is restored).
bool removeFile(const QString& path, bool force);

// The number formed by the last run of digits of `title`; 0 when there is
// none or the run does not fit 32 bits.
qint32 titleNumber(const QString& title);

}  // namespace foundation::file_path_detail
