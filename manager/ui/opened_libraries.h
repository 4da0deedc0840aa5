#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QComboBox;
class QMenu;

namespace manager {

// The libraries opened or made during the run, in the order first added: the
// history box (Combo1) lists them by file name, the history menu by path, and
// the settings keep them between runs. An entry is a file that existed when
// it was added; names keep their case and compare exactly.
class OpenedLibraries {
 public:
  // `open` opens the library of a history menu item chosen.
  OpenedLibraries(QComboBox& box, QMenu& menu, QAction& firstItem,
                  std::function<void(const QString&)> open);

  // Adds an existing file (blanks trimmed) and shows it in the box; its
  // 1-based position, 0 when the file does not exist.
  int add(const QString& path);
  // The menu's items made again from the entries.
  void rebuildMenu();
  // The box and the menu as the window loads: every entry, the first shown.
  void fill();
  // Writes the entries whose files still exist to the settings; how many.
  int save();
  // Adds the entries the settings name; the number of names read.
  int load();

  const QStringList& files() const { return m_files; }

 private:
  QComboBox& m_box;
  QMenu& m_menu;
  QAction& m_firstItem;
  std::function<void(const QString&)> m_open;
  QStringList m_files;
};

}  // namespace manager
