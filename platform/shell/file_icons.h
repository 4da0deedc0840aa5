#pragma once

#include <QHash>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>

namespace platform::shell {

// The file-type icons of the desktop, one entry per distinct picture, each
// with an index that stays the same for the life of the object: what the
// shell's system image list answers on Windows. Pictures come from the icon
// theme by MIME type; where the theme has none (no theme at all on a
// headless machine) a picture is drawn: a page with the extension on it, a
// folder, a drive.
class FileIcons {
 public:
  FileIcons() = default;
  FileIcons(const FileIcons&) = delete;
  FileIcons& operator=(const FileIcons&) = delete;

  // The one list the whole program shares, as all programs share the shell's.
  static FileIcons& shared();

  // By name alone, without looking at the disk: a bare extension ("txt",
  // ".TXT") or a file name or path whose extension counts ("a.txt",
  // "/x/a.txt"). An empty extension gives the generic file icon.
  int indexForExtension(const QString& extension);
  int indexForName(const QString& name);
  // Looking at the disk: a folder gives the folder icon, a file the icon of
  // its type (by name and content); -1 when nothing is at `path`.
  int indexForPath(const QString& path);
  // As indexForPath, with the open folder for a folder.
  int openIndexForPath(const QString& path);
  int folderIndex();
  int volumeIndex();

  int count() const { return m_icons.size(); }
  // A null icon or pixmap for an index that is not in the list.
  QIcon icon(int index) const;
  QPixmap pixmap(int index, int size) const;

 private:
  void forget();
  // Index of the picture known by `key`, made by `make` on first use.
  template <typename Make>
  int indexFor(const QString& key, Make make);
  int indexForMimeType(const QString& mimeName, const QString& label);
  int indexForThemeIcon(const QStringList& names, const QString& drawnKey,
                        QIcon (*draw)(const QString&), const QString& label);

  QHash<QString, int> m_indexByKey;
  QHash<QString, int> m_indexByExtension;
  QList<QIcon> m_icons;
};

}  // namespace platform::shell
