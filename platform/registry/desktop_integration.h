#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform::registry {

// The MIME type of library files.
inline constexpr char kLibraryMimeType[] = "application/x-vorn-library";

struct MimeTypeInfo {
  QString type;       // "application/x-vorn-library"
  QString comment;    // shown by file managers as the type's description
  QStringList globs;  // "*.ebl"
  // The theme icon of the type's files ("application-x-vorn-library"), also
  // named as the type's generic icon: file managers look a type's icon up
  // theme by theme, so a theme's generic file icon would otherwise stand in
  // for an icon that only the fallback theme holds. None when empty.
  QString icon{};
};

// A program's desktop entry: applications/<fileId>.desktop.
struct DesktopEntry {
  QString fileId;  // "vorn-browser", without ".desktop"
  QString name;
  QString comment;
  QString program;        // full path of the executable
  QStringList arguments;  // literal arguments before the opened files
  QString fieldCode;      // how the opened files are passed: "%f", "%F" or empty
  QString icon;
  QStringList mimeTypes;
};

// One command offered in the file manager's context menu; it is run with the
// fixed arguments followed by the paths of the selected files and folders.
struct FileManagerAction {
  QString id;  // unique within its group, ASCII letters and digits
  QString caption;
  QString program;
  QStringList arguments;
  QString icon;  // a theme icon name; no icon line when empty
};

// Writes and removes the freedesktop files that tie the programs into the
// desktop: a shared MIME type, desktop entries and the default application
// of a MIME type, and file-manager context-menu actions. Everything lives under
// the user's data folder ($XDG_DATA_HOME unless given) and, for one file
// manager's actions, the user's configuration folder ($XDG_CONFIG_HOME unless
// given), so nothing needs rights beyond the user's own. A file is written only when what would be
// written differs from what it holds (compared byte for byte), and then replaced atomically, so
// installing again what is installed writes nothing and runs no refresh; failures throw
// platform::Error.
class DesktopIntegration {
 public:
  // Called after the MIME or application files changed, with the data
  // folder, so the desktop rebuilds its caches.
  using Refresh = std::function<void(const QString& dataFolder)>;

  // `systemConfigFolders` hold the file managers' own defaults
  // ($XDG_CONFIG_DIRS unless given), first found first.
  explicit DesktopIntegration(QString dataFolder = standardDataFolder(),
                              QString configFolder = standardConfigFolder(),
                              QStringList systemConfigFolders = standardSystemConfigFolders());

  static QString standardDataFolder();
  static QString standardConfigFolder();
  static QStringList standardSystemConfigFolders();
  // Runs update-mime-database and update-desktop-database on the data
  // folder when they are installed; the default refresh.
  static void runDesktopTools(const QString& dataFolder);
  // Rebuilds the icon cache of the icon theme folder under the data folder
  // with gtk-update-icon-cache when it is installed; the default icon
  // refresh. Without a cache every program looking up a theme icon probes
  // each of the theme's several hundred size folders here for it.
  static void updateIconCache(const QString& dataFolder);

  const QString& dataFolder() const { return m_dataFolder; }
  void setRefresh(Refresh refresh) { m_refresh = std::move(refresh); }
  // Called with the data folder after icons were written, or when the icon
  // theme folder has no cache.
  void setIconRefresh(Refresh refresh) { m_iconRefresh = std::move(refresh); }

  // mime/packages/<subtype>.xml
  QString mimePackageFile(const QString& mimeType) const;
  void installMimeType(const MimeTypeInfo& info);
  // Each removal refreshes the desktop's caches when it removed a file.
  void removeMimeType(const QString& mimeType);

  QString desktopEntryFile(const QString& fileId) const;
  void installDesktopEntry(const DesktopEntry& entry);
  void removeDesktopEntry(const QString& fileId);

  // The "Default Applications" line of applications/mimeapps.list; other
  // lines of that file are kept.
  QString mimeAppsFile() const;
  void setDefaultApplication(const QString& mimeType, const QString& fileId);
  // Removes the line only while it still names `fileId`.
  void removeDefaultApplication(const QString& mimeType, const QString& fileId);

  // The commands in the forms the desktop's file managers read, each in
  // the order given:
  // - one action file per command in file-manager/actions, named
  //   "<group>-<id>.desktop" (the file-manager actions format), their order
  //   in the list of that folder's level-zero.directory, which also holds
  //   the order of the user's own actions (a file left with an empty list
  //   goes);
  // - one service menu "<group>.desktop" in kio/servicemenus holding them all;
  // - one "<group>-<id>.nemo_action" per command in nemo/actions;
  // - one script per command in nautilus/scripts, named "<n> <caption>"
  //   (that file manager lists its scripts by name), marked as ours by its
  //   second line;
  // - one <action> per command, its unique id "<group>-<id>", in the custom
  //   actions file Thunar/uca.xml of the configuration folder, which also
  //   holds the user's own actions: ours are merged in and taken out, the
  //   rest of the file stays as it is (a file that is not well-formed is
  //   left alone). The user's file shadows the file manager's defaults, so
  //   a missing one starts as a marked copy of the first defaults file of
  //   the system configuration folders (or as an empty file when there is
  //   none), and removing our actions from a file still as it started
  //   removes the file.
  // Installing replaces the group's earlier actions; removing takes only the
  // group's files and actions away, and the folders they leave empty.
  // A theme icon from PNG bytes:
  // icons/hicolor/<size>x<size>/<context>/<name>.png, where context is
  // "apps" for a program or "mimetypes" for a file type.
  // icons/hicolor/icon-theme.cache is the folder's icon cache.
  QString iconFile(const QString& context, const QString& name, int size) const;
  QString iconCacheFile() const;
  struct ThemeIcon {
    QString context;
    QString name;
    int size = 0;
    QByteArray png;
  };
  // Writes the icons that differ, then refreshes the icon cache once when
  // one was written or the cache is missing.
  void installIcons(const QList<ThemeIcon>& icons);
  void installIcon(const QString& context, const QString& name, int size, const QByteArray& png);
  // Removes the icons that are there, with the folders they leave empty,
  // then refreshes the icon cache once; a theme folder that holds no icon
  // any more loses its cache too.
  void removeIcons(const QList<ThemeIcon>& icons);
  void removeIcon(const QString& context, const QString& name, int size);

  QString thunarActionsFile() const;
  // The group's files (Thunar's shared file not among them).
  QStringList fileManagerActionFiles(const QString& group) const;
  void installFileManagerActions(const QString& group, const QList<FileManagerAction>& actions);
  void removeFileManagerActions(const QString& group);

 private:
  void refresh();
  // Thunar's custom actions file without the group's actions and with
  // `ours` (its <action> elements) added.
  void mergeThunarActions(const QString& group, const QString& ours);
  // The order file's list without the group's ids and with `ids` at its end.
  void orderActions(const QString& group, const QStringList& ids);
  // What a missing custom actions file starts as.
  QString thunarStart() const;

  QString m_dataFolder;
  QString m_configFolder;
  QStringList m_systemConfigFolders;
  Refresh m_refresh;
  Refresh m_iconRefresh;
};

}  // namespace platform::registry
