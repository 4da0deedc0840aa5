#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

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

void setDragPicture(QMimeData& data, const QImage& picture);
bool hasDragPicture(const QMimeData& data);
// The dropped picture; a null image when there is none.
QImage dragPicture(const QMimeData& data);

}  // namespace platform::ui
