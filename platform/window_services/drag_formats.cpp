/*
 * Writes and reads the text, file-list and picture forms of a QMimeData. The checks for files and
 * pictures run the matching reader, so a yes means that the reader returns something usable. For a
 * drop from outside, droppedNames picks the names, and droppedEntries can then split them by what
 * is on disk.
 */
#include "platform/window_services/drag_formats.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QVariant>

namespace platform::ui {

void setDragText(QMimeData& data, const QString& text) {
  data.setText(text);
}

bool hasDragText(const QMimeData& data) {
  return data.hasText();
}

QString dragText(const QMimeData& data) {
  return data.text();
}

void setDragFiles(QMimeData& data, const QStringList& paths) {
  QList<QUrl> urls;
  urls.reserve(paths.size());
  for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
  data.setUrls(urls);
}

bool hasDragFiles(const QMimeData& data) {
  // A list holding only web addresses counts as no files.
  return !dragFiles(data).isEmpty();
}

QStringList dragFiles(const QMimeData& data) {
  QStringList paths;
  for (const QUrl& url : data.urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  return paths;
}

std::optional<QStringList> droppedNames(const QMimeData& data) {
  // Files are tried first because a drop of files may offer text as well.
  if (hasDragFiles(data)) return dragFiles(data);
  if (hasDragText(data)) return QStringList{dragText(data)};
  return std::nullopt;
}

DroppedEntries droppedEntries(const QStringList& names) {
  DroppedEntries entries;
  for (const QString& name : names) {
    if (name.isEmpty()) continue;
    // QFileInfo caches what it reads, so isDir() and isFile() share one disk access.
    const QFileInfo entry(name);
    if (entry.isDir()) {
      entries.folders << name;
    } else if (entry.isFile()) {
      entries.files << name;
    }
  }
  return entries;
}

void setDragPicture(QMimeData& data, const QImage& picture) {
  data.setImageData(picture);
}

bool hasDragPicture(const QMimeData& data) {
  // May decode the whole picture just to answer.
  return !dragPicture(data).isNull();
}

QImage dragPicture(const QMimeData& data) {
  if (data.hasImage()) return qvariant_cast<QImage>(data.imageData());
  // Other programs may offer the picture only as encoded bytes.
  for (const QString& format : data.formats()) {
    if (!format.startsWith(QLatin1String("image/"))) continue;
    const QImage picture = QImage::fromData(data.data(format));
    // Bytes that fail to decode are passed over, so a later format can still supply the picture.
    if (!picture.isNull()) return picture;
  }
  return {};
}

}  // namespace platform::ui
