#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;

namespace toolkit {

// Rebuilds a submenu of library files: `first` (item 0, kept) and items
// made as needed, named `arrayName` + "(k)"; item k shows the file name of
// entry k + 1 and carries the entry as its data. Every other item leaves
// the menu (and the window's children at once, so its name is free; it is
// deleted once the message that may be running it ends). With no entry,
// item 0 shows `emptyCaption` and carries no data. `made` is told of each
// item made, for its command.
void fillHistoryMenu(QMenu& menu, QAction& first, const QStringList& entries,
                     const QString& arrayName, const QString& emptyCaption,
                     const std::function<void(QAction&)>& made);

}  // namespace toolkit
