#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

class QMimeData;

namespace platform::ui {

// The three kinds of dragged data the windows exchange, over QMimeData:
// text (text/plain), file lists (text/uri-list of local files) and pictures
// (image data).
void setDragText(QMimeData& data, const QString& text);
bool hasDragText(const QMimeData& data);
QString dragText(const QMimeData& data);

void setDragFiles(QMimeData& data, const QStringList& paths);
bool hasDragFiles(const QMimeData& data);
// The local files and folders of the drop, in order, with "/" separators;
// addresses that are not local files are left out.
QStringList dragFiles(const QMimeData& data);

// The names a drop from outside carries: its file list, or else its text
// taken as one name; nothing when it carries neither.
std::optional<QStringList> droppedNames(const QMimeData& data);

// `names` sorted by one look at the disk each, every kind in the given
// order; empty names and names of nothing are left out.
struct DroppedEntries {
  QStringList folders;
  QStringList files;
};
DroppedEntries droppedEntries(const QStringList& names);

void setDragPicture(QMimeData& data, const QImage& picture);
bool hasDragPicture(const QMimeData& data);
// The dropped picture; a null image when there is none.
QImage dragPicture(const QMimeData& data);

}  // namespace platform::ui
