/*
 * Keeps the paths of libraries and a combo box of their file names in the same order. add appends
 * to both, while save (when entries were dropped) and fillBox rebuild the box from the list. clear
 * empties the list alone, so the box keeps its items until it is filled again.
 */
#include "browser/library_history_list.h"

#include <QComboBox>

#include "foundation/cls_file_path.h"
#include "foundation/library_history.h"
#include "foundation/spaces.h"
#include "toolkit/mod_public_windows.h"

namespace browser {

namespace {

const QString kHistorySection = QStringLiteral("BookLibHistory");

QString fileName(const QString& path) {
  return clsFilePath().GetFileName(path);
}

}  // namespace

LibraryHistoryList::LibraryHistoryList(QComboBox& box) : m_box(box) {}

bool LibraryHistoryList::add(const QString& path) {
  const QString entry = foundation::trimSpaces(path);
  if (!clsFilePath().fileExist(entry)) return false;
  if (m_entries.contains(entry)) {
    m_box.setCurrentText(fileName(entry));
    return false;
  }
  m_entries.append(entry);
  m_box.addItem(fileName(entry));
  m_box.setCurrentIndex(m_box.count() - 1);
  return true;
}

bool LibraryHistoryList::save() {
  const QStringList written = LibraryHistory::save(kHistorySection, m_entries);
  if (written == m_entries) return false;
  // Read before listInBox empties the box, which would lose the name to return to.
  const QString shown = m_box.currentText();
  m_entries = written;
  listInBox();
  m_box.setCurrentText(shown);
  return true;
}

int LibraryHistoryList::load() {
  const QStringList names = LibraryHistory::load(kHistorySection);
  for (const QString& name : names) add(ModPublic::findAppFile(name));
  // Counts the names read, not the entries added: three names with one file missing answer 3 and
  // add at most two.
  return static_cast<int>(names.size());
}

void LibraryHistoryList::fillBox(const QString& current) {
  listInBox();
  if (!m_entries.isEmpty()) m_box.setCurrentText(fileName(m_entries.first()));
  m_box.setCurrentText(fileName(current));
}

void LibraryHistoryList::clear() {
  m_entries.clear();
}

void LibraryHistoryList::listInBox() {
  m_box.clear();
  for (const QString& entry : m_entries) m_box.addItem(fileName(entry));
}

}  // namespace browser
