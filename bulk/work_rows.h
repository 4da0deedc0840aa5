#pragma once

#include <QString>

// What the two bulk windows keep per item found: the rows of their work
// lists, the layouts their lists show them in, the type filter and the check
// every new disk name passes.
namespace bulk {

// A book or class of the library window's work list.
struct BookRow {
  QString bt;     // title when the row was made
  qint32 id = 0;  // record id
  qint32 size = 0;
  QString newBt;  // new name (or a display text) a tab computed
  QString text;   // the tab's extra value
  QString gs;     // format: the tab's new one, else the store's
  qint32 pid = 0;
};

// A file or folder of the file window's work list.
struct FileRow {
  QString oldPath;
  QString newPath;
  QString text;
};

// The column layouts of a work-list view: the one given at load, and the
// three a search or computing button sets.
enum class Layout { AtLoad = 0, Plain = 1, NewAndOld = 2, Move = 3 };

// The type filter: trimmed, "" becoming "*", only what follows the first "."
// kept, lower case ("*.TXT" gives "txt").
QString normalizeType(const QString& filter);

// True when `name` may become the name of a file or folder: not empty, not
// "." or "..", and free of "/", "\", control characters and : * ? " < > |.
bool isAllowedName(QStringView name);
inline bool isAllowedName(const QString& name) {
  return isAllowedName(QStringView(name));
}

}  // namespace bulk
