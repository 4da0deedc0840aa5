#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

namespace browser {

// The libraries opened before, as the browser keeps them in its settings and
// lists them by file name in a box: the paths in the order first added, one
// entry a file that exists, compared exactly (two paths differing in case are
// two files).
class LibraryHistoryList {
 public:
  explicit LibraryHistoryList(QComboBox& box);

  // Adds `path` (blanks trimmed, case kept) and shows it in the box; false
  // when it is listed already (it is then shown) or its file is missing.
  bool add(const QString& path);
  // Writes the entries to the settings, which drop those whose files are
  // gone; true when that changed the entries (the box then lists what is
  // left, still showing the file it showed).
  bool save();
  // Adds the entries the settings name; the number of names read.
  int load();
  // Lists every entry in the box with the first shown, then shows `current`.
  void fillBox(const QString& current);
  void clear();

  const QStringList& entries() const { return m_entries; }
  // The entry at `index`, empty past the end.
  QString at(int index) const { return m_entries.value(index); }

 private:
  void listInBox();

  QComboBox& m_box;
  QStringList m_entries;
};

}  // namespace browser
