/*
 * Keeps the list of opened library files and shows it as file names in a combo box and as a
 * history menu. Rows of the box and entries of m_files share their order, so both must change
 * together. load brings the stored history in through add, and save writes the list back.
 */
#include "manager/ui/opened_libraries.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <utility>

#include "foundation/cls_file_path.h"
#include "foundation/library_history.h"
#include "foundation/spaces.h"
#include "toolkit/history_menu.h"
#include "toolkit/mod_public_windows.h"

namespace manager {

namespace {

const QString kHistorySection = QStringLiteral("HisToryLibList");
const QString kHistoryMenuName = QStringLiteral("menu_历史书库文件s");

}  // namespace

OpenedLibraries::OpenedLibraries(QComboBox& box, QMenu& menu, QAction& firstItem,
                                 std::function<void(const QString&)> open)
    : m_box(box), m_menu(menu), m_firstItem(firstItem), m_open(std::move(open)) {}

int OpenedLibraries::add(const QString& path) {
  clsFilePath files;
  const QString entry = foundation::trimSpaces(path);
  // A missing file is not added and answers 0; other answers are places counted from 1.
  if (!files.fileExist(path)) return 0;
  const qsizetype at = m_files.indexOf(entry);
  if (at >= 0) {
    // A known path is only selected: found at index 1, it answers 2.
    m_box.setCurrentText(files.GetFileName(entry));
    return static_cast<int>(at + 1);
  }
  m_files.append(entry);
  m_box.addItem(files.GetFileName(entry));
  m_box.setCurrentIndex(m_box.count() - 1);
  return static_cast<int>(m_files.size());
}

void OpenedLibraries::rebuildMenu() {
  toolkit::fillHistoryMenu(m_menu, m_firstItem, m_files, kHistoryMenuName,
                           QStringLiteral("History Lib List"), [this](QAction& item) {
                             // With the item as context, the connection ends when the item is
                             // deleted.
                             QObject::connect(&item, &QAction::triggered, &item,
                                              [this, &item] { m_open(item.data().toString()); });
                           });
}

void OpenedLibraries::fill() {
  clsFilePath files;
  m_box.clear();
  for (const QString& entry : m_files) m_box.addItem(files.GetFileName(entry));
  rebuildMenu();
  if (!m_files.isEmpty()) m_box.setCurrentText(files.GetFileName(m_files.first()));
}

int OpenedLibraries::save() {
  return static_cast<int>(LibraryHistory::save(kHistorySection, m_files).size());
}

int OpenedLibraries::load() {
  const QStringList names = LibraryHistory::load(kHistorySection);
  for (const QString& name : names) add(ModPublic::findAppFile(name));
  // Counts the stored names, including those add turned down.
  return static_cast<int>(names.size());
}

}  // namespace manager
