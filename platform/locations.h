#pragma once

#include <QString>

// Where the programs keep their files.
namespace platform::locations {

// The application folder, ending in "/": the executable's folder when the
// program may write there (a build tree, a portable install), else the
// per-user folder $XDG_DATA_HOME/vorn/ (made when missing).
QString appPath();
// The rule behind appPath, for a given executable folder and per-user data
// folder.
QString appPathFor(const QString& executableFolder, const QString& dataHome);
// Replaces appPath (tests point it at a temporary folder); an empty path
// restores the rule. Takes effect for folders asked for afterwards.
void setAppPath(const QString& path);

// The per-user data folder $XDG_DATA_HOME/vorn/, ending in "/", made with
// mode 0700 when missing; unlike appPath never the executable's folder, so
// what is kept there belongs to this user alone. Throws platform::Error when
// it cannot be made.
QString userDataFolder();

// This program's private folder for temporary files, <appPath>tmp/<pid>/,
// ending in "/". Made on first use with mode 0700 (left empty if it was left
// behind by an earlier program of the same id) and removed when the program
// ends. Throws platform::Error when it cannot be made.
QString tempFolder();
// Makes `path` readable and writable by its owner only (0600), as every file
// in the temporary folder must be; false when that fails.
bool makeOwnerOnly(const QString& path);
// Writes `bytes` to a new or replaced file readable by its owner only.
// Throws platform::Error on failure.
void writePrivateFile(const QString& path, const QByteArray& bytes);
// Empties this program's temporary folder, keeping the folder.
void clearTempFolder();
// Removes this program's temporary folder and everything in it.
void removeTempFolder();
// Removes the temporary folders of programs that no longer run (folders of
// <appPath>tmp/ named by a process id that is not alive). Programs call it at
// start. Returns how many were removed.
int removeStaleTempFolders();

// The folder of read-only files shipped with the programs (templates,
// manual, dictionary), ending in "/": <prefix>/share/vorn/ of an installed
// program, where <prefix> is the folder above the executable's.
QString installShareFolder();
// A shipped file: the one beside the executable when there is one, else the
// one in the install share folder; an empty text when neither exists.
QString findShippedFile(const QString& name);

}  // namespace platform::locations
