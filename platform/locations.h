#pragma once

#include <QProcessEnvironment>
#include <QString>

// Where the programs keep their files.
namespace platform::locations {

// The folders a program writes to, each ending in "/". A portable install
// (a file named "portable" beside the executable) keeps all of them in the
// executable's folder; otherwise they belong to the user who runs the
// program, so users sharing one build or install never share settings.
struct Layout {
  // appPath: the settings file and the files the programs keep beside it
  // ($XDG_CONFIG_HOME/vorn/).
  QString appPath;
  // The log files ($XDG_STATE_HOME/vorn/).
  QString logFolder;
  // Where the private temporary folders are made ($XDG_STATE_HOME/vorn/tmp/).
  QString tempRoot;
};

// The per-user form of the rule for an environment (HOME and the XDG base
// folder variables; a relative XDG value is ignored, as the XDG rules ask).
Layout userLayout(const QProcessEnvironment& environment);
// Every folder in `folder`: a portable install, or a test's folder.
Layout oneFolderLayout(const QString& folder);
// The rule for an executable folder and an environment.
Layout layoutFor(const QString& executableFolder, const QProcessEnvironment& environment);

// The application folder of the rule, ending in "/", made (mode 0700) when
// missing.
QString appPath();
// The folder of the log files, ending in "/", made (mode 0700) when missing.
QString logFolder();
// Puts every folder in `path` (tests point it at a temporary folder); an
// empty path restores the rule. Takes effect for folders asked for
// afterwards.
void setAppPath(const QString& path);

// Copies the file `name` from beside the executable into appPath when
// appPath is elsewhere and holds no such file yet: settings that earlier
// versions wrote beside the executable are taken over once and never
// written there again. False when nothing was copied.
bool adoptFileBesideExecutable(const QString& name);
// The same between two given folders.
bool adoptFile(const QString& name, const QString& fromFolder, const QString& toFolder);

// The per-user data folder $XDG_DATA_HOME/vorn/, ending in "/", made with
// mode 0700 when missing; unlike appPath never the executable's folder, so
// what is kept there belongs to this user alone. Throws platform::Error when
// it cannot be made.
QString userDataFolder();
// The personal library the manager makes in userDataFolder() at its first
// start: its file name, and its path.
inline constexpr char kPersonalLibraryName[] = "PersonLib.ebl";
QString personalLibraryFile();

// This program's private folder for temporary files, <tempRoot><pid>/,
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
// The folder where moves between file systems note, while they run, the
// folders they write to (<tempRoot>moves/, ending in "/"), made with mode
// 0700 when missing. Unlike the private temporary folders it outlives the
// program, so the next start finds what a killed move left behind.
QString movesFolder();
// Removes the temporary folders of programs that no longer run (folders of
// tempRoot named by a process id that is not alive). Programs call it at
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
