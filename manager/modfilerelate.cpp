/*
 * Ties a file extension, the extension library and the two programs into the registry and the
 * freedesktop files, and takes them out again. createFileAssociation writes the extension's own
 * keys and on the way calls registerShellExt, which stores the program paths that the open command
 * then reads back, so that order matters. removeFileAssociation deletes from the deepest key
 * upwards, because deleteKey refuses a key that still has subkeys. Most results are gathered with
 * &=, so a failed step does not stop the later ones. The desktop target is shared state behind
 * desktopMutex.
 */
#include "manager/modfilerelate.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>

#include "manager/modfilerelate_detail.h"
#include "platform/error.h"
#include "platform/registry/registry.h"
#include "toolkit/core/icon_resources.h"

namespace manager {

namespace Modfilerelate {

using platform::registry::DesktopIntegration;
using platform::registry::Registry;
using platform::registry::Root;
using platform::registry::Subkeys;
using toolkit::resources::ProgramIcon;

namespace {

const QString kBrowserName = QStringLiteral("VORNBrowser");
const QString kManagerName = QStringLiteral("VORNManager");
const QString kBrowserEntry = QStringLiteral("vorn-browser");
const QString kManagerEntry = QStringLiteral("vorn-manager");
const QString kActionGroup = QStringLiteral("vornext");
const QString kActionProgram = QStringLiteral("vornext_run");

// An empty path, a folder or a file without the execute right names no program; a link is judged
// by its target.
bool namesProgram(const QString& path) {
  const QFileInfo info(path);
  return info.isFile() && info.isExecutable();
}

QMutex& desktopMutex() {
  static QMutex mutex;
  return mutex;
}

// Empty means the default target. Touch it only with desktopMutex held.
std::optional<DesktopIntegration>& desktopOverride() {
  static std::optional<DesktopIntegration> desktop;
  return desktop;
}

// Hands out a copy, so the lock is released before any file is written.
DesktopIntegration desktop() {
  QMutexLocker locker(&desktopMutex());
  return desktopOverride().value_or(DesktopIntegration());
}

// " EBL " and "ebl" both become ".ebl", so creation and removal reach the same key however the
// caller writes the extension.
QString normalisedExt(const QString& ext) {
  QString e = ext.trimmed().toLower();
  if (!e.startsWith(QLatin1Char('.'))) e.prepend(QLatin1Char('.'));
  return e;
}

// Runs one step of a registration; false, with the failure kept, when the
// layer refused it.
bool runStep(const QString& label, const std::function<void()>& step) {
  return detail::runWrite(label, step) == kStatusDone;
}

bool setDefault(const QString& key, const QString& data) {
  return setKeyString(RegKey{RegRoot::ClassesRoot, key}, QString(), data);
}

bool createClassesKey(const QString& key) {
  return runStep(QStringLiteral("createFileAssociation"),
                 [&] { Registry().createKey(Root::ClassesRoot, key); });
}

// The theme icon of library files, which installDesktopFiles installs.
QString libraryFileIcon() {
  // Theme icon names cannot hold a slash: a type "a/b" gets the icon "a-b".
  return QString::fromLatin1(platform::registry::kLibraryMimeType)
      .replace(QLatin1Char('/'), QLatin1Char('-'));
}

struct ProgramIconFile {
  ProgramIcon which;
  QString context;
  QString name;
};

// Installing and removing both walk this table, so an icon added here is also taken away. It must
// stay below the entry names it copies, since constants of one file are initialised in the order
// they are defined.
const ProgramIconFile kIcons[] = {
    {ProgramIcon::Browser, QStringLiteral("apps"), kBrowserEntry},
    {ProgramIcon::Manager, QStringLiteral("apps"), kManagerEntry},
    {ProgramIcon::LibraryFile, QStringLiteral("mimetypes"), libraryFileIcon()},
};

// The file id doubles as the icon name, which therefore has to match the name in kIcons. The field
// code %f makes the launcher pass a single file.
platform::registry::DesktopEntry programEntry(const QString& fileId, const QString& program) {
  platform::registry::DesktopEntry entry;
  entry.fileId = fileId;
  entry.name = program;
  entry.program = detail::inProgramFolder(program);
  entry.fieldCode = QStringLiteral("%f");
  entry.icon = fileId;
  entry.mimeTypes = {QString::fromLatin1(platform::registry::kLibraryMimeType)};
  return entry;
}

// The MIME type of library files, the programs' desktop entries with their
// icons and the browser as the type's default application.
void installDesktopFiles(const QString& progId) {
  DesktopIntegration d = desktop();
  QList<DesktopIntegration::ThemeIcon> icons;
  for (const ProgramIconFile& icon : kIcons)
    for (int size : toolkit::resources::kProgramIconSizes)
      icons.append({icon.context, icon.name, size,
                    toolkit::resources::programIconPng(icon.which, size).value()});
  d.installIcons(icons);
  d.installMimeType({QString::fromLatin1(platform::registry::kLibraryMimeType),
                     progId + QStringLiteral(" file"),
                     {QStringLiteral("*.ebl")},
                     libraryFileIcon()});
  // Only a program that is there gets an entry, and only a browser that is
  // there opens library files.
  if (namesProgram(detail::inProgramFolder(kBrowserName))) {
    d.installDesktopEntry(programEntry(kBrowserEntry, kBrowserName));
    d.setDefaultApplication(QString::fromLatin1(platform::registry::kLibraryMimeType),
                            kBrowserEntry);
  }
  if (namesProgram(detail::inProgramFolder(kManagerName)))
    d.installDesktopEntry(programEntry(kManagerEntry, kManagerName));
}

// Takes away what installDesktopFiles wrote, so the desktop knows the type
// no more; each step refreshes the caches it concerns.
void removeDesktopFiles() {
  DesktopIntegration d = desktop();
  const QString type = QString::fromLatin1(platform::registry::kLibraryMimeType);
  d.removeDefaultApplication(type, kBrowserEntry);
  d.removeDesktopEntry(kBrowserEntry);
  d.removeDesktopEntry(kManagerEntry);
  d.removeMimeType(type);
  QList<DesktopIntegration::ThemeIcon> icons;
  for (const ProgramIconFile& icon : kIcons)
    for (int size : toolkit::resources::kProgramIconSizes)
      icons.append({icon.context, icon.name, size, {}});
  d.removeIcons(icons);
}

// The extension's four commands in the file manager, each running the
// helper program with the command's offset and the selected paths, shown
// with the icon of library files.
QList<platform::registry::FileManagerAction> extensionActions() {
  const QString captions[] = {
      QStringLiteral("Open By VORN Browser"),
      QStringLiteral("Add to A new Book Library..."),
      QStringLiteral("Add to A Old Book Library..."),
      QStringLiteral("Export A Book Library to A Folder..."),
  };
  QList<platform::registry::FileManagerAction> actions;
  // The position in captions is the command's number: offset 2 gives "command2", the third caption
  // and the argument "2". The bound has to follow the length of captions.
  for (int offset = 0; offset < 4; ++offset)
    actions << platform::registry::FileManagerAction{QStringLiteral("command%1").arg(offset),
                                                     captions[offset],
                                                     detail::inProgramFolder(kActionProgram),
                                                     {QString::number(offset)},
                                                     libraryFileIcon()};
  return actions;
}

struct ProgramPathValue {
  QString name;  // the value's name
  QString file;  // the program's file name
};

const ProgramPathValue kProgramPaths[] = {
    {QStringLiteral("browser"), kBrowserName},
    {QStringLiteral("manager"), kManagerName},
};

// Whether a stored program path is to be replaced: it names no program, or
// the program folder's copy of it is the program running and the stored
// path names another one.
bool isStaleProgramPath(const QString& stored, const QString& file) {
  // An empty path ends here too, so a missing value counts as stale. Beyond this line the stored
  // file exists and its canonical path is not empty.
  if (!namesProgram(stored)) return true;
  const QString running = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
  // Canonical paths resolve links, so two names of one file compare equal. With /a/VORNManager
  // running from program folder /a, a stored /b/VORNManager is stale, while a stored
  // /b/VORNBrowser is kept, because the folder's browser is not the program running.
  const bool runsHere = QFileInfo(detail::inProgramFolder(file)).canonicalFilePath() == running;
  return runsHere && QFileInfo(stored).canonicalFilePath() != running;
}

// Writes, in the user's hive, each program path that is missing or stale as
// the program of that name in the program folder.
void writeProgramPaths(const QString& progId) {
  const QString key = detail::pathKey(progId);
  // getProgramPath also reads the machine's hive, so a usable machine-wide path stays in force and
  // no user value is written over it. Write results are not looked at; a failure shows in
  // lastFailure.
  for (const ProgramPathValue& value : kProgramPaths)
    if (isStaleProgramPath(getProgramPath(progId, value.name), value.file))
      setRegString(RegRoot::CurrentUser, key, value.name, detail::inProgramFolder(value.file));
}

const QString kApprovedKey =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved");
const QString kExplorerKey =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer");

QStringList handlerKeys(const QString& progId, bool withDrivesAndFolders) {
  QStringList parents{QStringLiteral("*"), QStringLiteral("Directory")};
  if (withDrivesAndFolders) parents << QStringLiteral("Drive") << QStringLiteral("Folder");
  QStringList keys;
  for (const QString& parent : parents)
    for (const QString& kind :
         {QStringLiteral("ContextMenuHandlers"), QStringLiteral("DragDropHandlers")})
      keys << parent + QStringLiteral("\\shellex\\") + kind + QLatin1Char('\\') + progId;
  return keys;
}

}  // namespace

bool programPathsNeedRepair(const QString& progId) {
  for (const ProgramPathValue& value : kProgramPaths) {
    const QString stored = getProgramPath(progId, value.name);
    // An empty path is skipped although isStaleProgramPath would call it stale: a removed
    // registration must not ask for repair.
    if (!stored.isEmpty() && isStaleProgramPath(stored, value.file)) return true;
  }
  return false;
}

void setDesktopIntegration(std::optional<DesktopIntegration> desktop) {
  QMutexLocker locker(&desktopMutex());
  desktopOverride() = std::move(desktop);
}

bool createFileAssociation(const QString& ext, const QString& progId) {
  const QString e = normalisedExt(ext);
  bool written = setDefault(e, progId);
  written &= setKeyString(RegKey{RegRoot::ClassesRoot, e + QStringLiteral("\\ShellNew")},
                          QStringLiteral("FileName"),
                          detail::inProgramFolder(QStringLiteral("vornnew.dat")));
  written &= setDefault(progId, progId + QStringLiteral(" file"));
  written &= createClassesKey(progId + QStringLiteral("\\shell\\open\\command"));
  const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  const bool iconWritten = setDefault(progId + QStringLiteral("\\DefaultIcon"),
                                      detail::inProgramFolder(self) + QStringLiteral(",1"));
  // When the icon could not be written, the && skips the extension and with it the storing of the
  // program paths, so the open command below uses whatever path was stored before.
  const bool extension = iconWritten && registerShellExt(progId);
  // Quoted, so a path with blanks names one program and a library path with
  // blanks arrives as one argument.
  written &= setDefault(progId + QStringLiteral("\\shell\\open\\command"),
                        QLatin1Char('"') + getProgramPath(progId, QStringLiteral("browser")) +
                            QStringLiteral("\" \"%1\""));
  written &= runStep(QStringLiteral("createFileAssociation"), [&] { installDesktopFiles(progId); });
  return written && iconWritten && extension;
}

bool registerShellExt(const QString& progId) {
  // The result is ignored: what counts is whether the class id can be read afterwards, which also
  // succeeds when an earlier registration left it in place.
  registerDll(detail::inProgramFolder(QString::fromLatin1(kExtensionLibrary)));
  QString clsid;
  getClsidOfProgId(QString::fromLatin1(kExtensionProgId), clsid);
  // Without a class id the handler keys cannot be named, so nothing is written, not even the
  // program paths.
  if (clsid.isEmpty()) return false;
  writeProgramPaths(progId);
  // The results of these key writes are dropped; only the file manager actions decide the answer,
  // and a refused key shows in lastFailure until another failure replaces it.
  createClassesKey(progId + QStringLiteral("\\shellex\\ContextMenuHandlers\\") + clsid);
  setDefault(progId + QStringLiteral("\\shellex\\DropHandler"), clsid);
  setDefault(QStringLiteral("CLSID\\") + clsid, progId);
  const QString server = QStringLiteral("CLSID\\") + clsid + QStringLiteral("\\InProcServer32");
  setDefault(server, detail::inProgramFolder(QString::fromLatin1(kExtensionLibrary)));
  setKeyString(RegKey{RegRoot::ClassesRoot, server}, QStringLiteral("ThreadingModel"),
               QStringLiteral("Apartment"));
  for (const QString& key : handlerKeys(progId, false)) setDefault(key, clsid);
  // The file manager's form of the handlers of files and folders.
  const bool actions = runStep(QStringLiteral("registerShellExt"), [] {
    desktop().installFileManagerActions(kActionGroup, extensionActions());
  });
  setRegString(RegRoot::CurrentUser, kApprovedKey, clsid, QStringLiteral("Apartment"));
  setRegDword(RegRoot::CurrentUser, kExplorerKey, QStringLiteral("DesktopProcess"), 1);
  return actions;
}

namespace {

// Deletes one key; a missing key counts as deleted. Keys other programs
// placed below it are never taken along.
bool deleteKey(RegRoot root, const QString& key) {
  try {
    // The answer of hiveRoot is dereferenced, so root has to be one with a hive; the callers pass
    // the classes root and the current user.
    Registry().deleteKey(*detail::hiveRoot(root), key, Subkeys::Refuse);
    return true;
  } catch (const platform::Error& e) {
    if (e.code() == kStatusNotFound) return true;
    detail::noteFailure(QStringLiteral("removeFileAssociation"));
    return false;
  }
}

// A missing value counts as removed, but deleteRegValue has already kept it as a failure, so
// lastFailure can hold text after a removal that succeeded.
bool deleteValue(RegRoot root, const QString& key, const QString& name) {
  const std::int32_t status = deleteRegValue(root, key, name);
  return status == kStatusDone || status == kStatusNotFound;
}

}  // namespace

bool removeFileAssociation(const QString& ext, const QString& progId) {
  QString clsid;
  // Read before the library unregisters itself, as that may delete the key the class id comes
  // from. clsid stays empty when nothing is registered, and the steps that need it are skipped.
  getClsidOfProgId(QString::fromLatin1(kExtensionProgId), clsid);
  unregisterDll(detail::inProgramFolder(QString::fromLatin1(kExtensionLibrary)));
  const QString e = normalisedExt(ext);
  const QString shellex = progId + QStringLiteral("\\shellex");
  bool removed = deleteKey(RegRoot::ClassesRoot, e + QStringLiteral("\\ShellNew"));
  if (!clsid.isEmpty())
    removed &= deleteKey(RegRoot::ClassesRoot,
                         shellex + QStringLiteral("\\ContextMenuHandlers\\") + clsid);
  // Children come before their parent: shellex is last, and it is refused while a handler of
  // another program is still below it.
  for (const QString& key : {shellex + QStringLiteral("\\ContextMenuHandlers"),
                             shellex + QStringLiteral("\\DropHandler"), shellex})
    removed &= deleteKey(RegRoot::ClassesRoot, key);
  if (!clsid.isEmpty()) {
    removed &= deleteKey(RegRoot::ClassesRoot,
                         QStringLiteral("CLSID\\") + clsid + QStringLiteral("\\InProcServer32"));
    removed &= deleteKey(RegRoot::ClassesRoot, QStringLiteral("CLSID\\") + clsid);
  }
  for (const QString& key : handlerKeys(progId, true))
    removed &= deleteKey(RegRoot::ClassesRoot, key);
  removed &= runStep(QStringLiteral("removeFileAssociation"), [] {
    desktop().removeFileManagerActions(kActionGroup);
    removeDesktopFiles();
  });
  // Only the user's hive is cleared, so getProgramPath may still find a machine-wide path
  // afterwards.
  removed &= deleteKey(RegRoot::CurrentUser, detail::pathKey(progId));
  if (!clsid.isEmpty()) removed &= deleteValue(RegRoot::CurrentUser, kApprovedKey, clsid);
  removed &= deleteValue(RegRoot::CurrentUser, kExplorerKey, QStringLiteral("DesktopProcess"));
  return removed;
}

}  // namespace Modfilerelate

}  // namespace manager
