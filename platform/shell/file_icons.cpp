/*
 * Gives files, folders and drives an index into a growing list of icons, and turns an index back
 * into an icon or pixmap. A path or name is reduced to an extension or MIME type, that to theme
 * icon names, and the first one the theme has is used; otherwise a picture is drawn here. Each
 * picture is stored once under a text key, and extensions have a second map that skips the MIME
 * lookup. Indices stay valid until forget() empties the list and both maps together.
 */
#include "platform/shell/file_icons.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>

namespace platform::shell {

namespace {

// Each drawn icon holds a picture of these sizes. QIcon does not enlarge, so a request for 128
// gets the 64 pixel one, which FileIcons::pixmap() then scales up.
constexpr int kDrawnSizes[] = {16, 24, 32, 48, 64};

// A fill colour per label, the same on every run.
QColor labelColour(const QString& label) {
  // The explicit seed keeps the hash from depending on Qt's per-process random one. The remainder
  // is a hue from 0 to 359; saturation and brightness are fixed.
  const int hue = static_cast<int>(qHash(label, 0x5eed) % 360u);
  return QColor::fromHsv(hue, 140, 200);
}

// The painters share one signature so that this loop serves them all; those for folders and
// volumes ignore the label.
QIcon drawEachSize(void (*paint)(QPainter&, int, const QString&), const QString& label) {
  QIcon icon;
  for (int size : kDrawnSizes) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it is cleared before painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p, size, label);
    // Painting must be finished before the image is converted.
    p.end();
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

// A page with a folded corner and, from 24 pixels up, the extension on a band.
void paintPage(QPainter& p, int size, const QString& label) {
  const qreal s = size;
  const qreal fold = s * 0.28;
  QPainterPath page;
  page.moveTo(s * 0.18, s * 0.04);
  page.lineTo(s * 0.82 - fold, s * 0.04);
  page.lineTo(s * 0.82, s * 0.04 + fold);
  page.lineTo(s * 0.82, s * 0.96);
  page.lineTo(s * 0.18, s * 0.96);
  page.closeSubpath();
  // The outline is a 32nd of the size but at least one pixel: 1 at 16 pixels, 2 at 64.
  p.setPen(QPen(QColor(90, 90, 90), qMax(1.0, s / 32)));
  p.setBrush(QColor(250, 250, 250));
  p.drawPath(page);
  p.drawLine(QPointF(s * 0.82 - fold, s * 0.04), QPointF(s * 0.82 - fold, s * 0.04 + fold));
  p.drawLine(QPointF(s * 0.82 - fold, s * 0.04 + fold), QPointF(s * 0.82, s * 0.04 + fold));
  if (label.isEmpty()) return;
  const QRectF band(s * 0.06, s * 0.52, s * 0.88, s * 0.3);
  p.setPen(Qt::NoPen);
  p.setBrush(labelColour(label));
  p.drawRect(band);
  // At 16 pixels the coloured band stays without text.
  if (size < 24) return;
  QFont font;
  font.setBold(true);
  // At 24 pixels the band is 7.2 high, which gives 5 and is raised to 6; at 64 it is 19.2 high,
  // which gives 13.
  font.setPixelSize(qMax(6, static_cast<int>(band.height() * 0.7)));
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(band, Qt::AlignCenter, label);
}

void paintFolder(QPainter& p, int size, const QString&) {
  const qreal s = size;
  p.setPen(QPen(QColor(150, 110, 20), qMax(1.0, s / 32)));
  p.setBrush(QColor(240, 200, 80));
  p.drawRect(QRectF(s * 0.06, s * 0.18, s * 0.38, s * 0.16));
  // Drawn after the tab, whose lower edge it covers.
  p.drawRect(QRectF(s * 0.06, s * 0.28, s * 0.88, s * 0.58));
}

void paintOpenFolder(QPainter& p, int size, const QString& label) {
  // Must come first: the flap lies over the folder and is outlined with the pen paintFolder()
  // leaves set.
  paintFolder(p, size, label);
  const qreal s = size;
  QPolygonF flap{
      {s * 0.2, s * 0.44}, {s * 0.98, s * 0.44}, {s * 0.84, s * 0.86}, {s * 0.06, s * 0.86}};
  p.setBrush(QColor(250, 220, 120));
  p.drawPolygon(flap);
}

void paintVolume(QPainter& p, int size, const QString&) {
  const qreal s = size;
  p.setPen(QPen(QColor(70, 70, 70), qMax(1.0, s / 32)));
  p.setBrush(QColor(200, 200, 205));
  p.drawRoundedRect(QRectF(s * 0.06, s * 0.3, s * 0.88, s * 0.4), s * 0.08, s * 0.08);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 180, 60));
  p.drawEllipse(QRectF(s * 0.74, s * 0.45, s * 0.1, s * 0.1));
}

QIcon drawPage(const QString& label) {
  return drawEachSize(&paintPage, label);
}
QIcon drawFolder(const QString& label) {
  return drawEachSize(&paintFolder, label);
}
QIcon drawOpenFolder(const QString& label) {
  return drawEachSize(&paintOpenFolder, label);
}
QIcon drawVolume(const QString& label) {
  return drawEachSize(&paintVolume, label);
}

// The extension as it is drawn on a page: upper case, at most four characters.
QString pageLabel(const QString& extension) {
  return extension.left(4).toUpper();
}

QString extensionOf(const QString& name) {
  // Cuts off the folders first, so that a dot in a folder's name is not taken for the file's:
  // "v1.2/readme" has no extension, "a/b.tar.gz" has "gz".
  const QString fileName = name.section(QLatin1Char('/'), -1);
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : fileName.mid(dot + 1);
}

QMimeDatabase& mimeDatabase() {
  static QMimeDatabase db;
  return db;
}

}  // namespace

FileIcons& FileIcons::shared() {
  // Pictures must not outlive the application object, so the shared list
  // drops them when the application ends instead of at program exit.
  static FileIcons* icons = [] {
    // Runs when the application object is destroyed. The list object itself is not deleted, so
    // shared() still works then and references to it stay valid.
    qAddPostRoutine([] { shared().forget(); });
    return new FileIcons;
  }();
  return *icons;
}

// All three go together, since the maps hold positions in `m_icons`. Indices handed out earlier
// must not be used afterwards: they give a null icon or, once the list grows again, another
// picture.
void FileIcons::forget() {
  m_indexByKey.clear();
  m_indexByExtension.clear();
  m_icons.clear();
}

// Returns the index stored for `key`, or appends what `make` returns and stores its index. `make`
// is called only for a new key, so the key must name everything the picture depends on.
template <typename Make>
int FileIcons::indexFor(const QString& key, Make make) {
  const auto found = m_indexByKey.constFind(key);
  if (found != m_indexByKey.cend()) return *found;
  m_icons.append(make());
  const int index = m_icons.size() - 1;
  m_indexByKey.insert(key, index);
  return index;
}

// The first theme icon of `names` that exists, or the drawn picture.
int FileIcons::indexForThemeIcon(const QStringList& names, const QString& drawnKey,
                                 QIcon (*draw)(const QString&), const QString& label) {
  // Types that share a theme icon share one index, because the key holds the icon's name. The
  // prefixes "theme:" and "drawn:" keep a theme icon apart from a drawn picture of the same name.
  for (const QString& name : names) {
    if (!name.isEmpty() && QIcon::hasThemeIcon(name))
      return indexFor(QStringLiteral("theme:") + name, [&] { return QIcon::fromTheme(name); });
  }
  return indexFor(QStringLiteral("drawn:") + drawnKey, [&] { return draw(label); });
}

int FileIcons::indexForMimeType(const QString& mimeName, const QString& label) {
  const QMimeType mime = mimeDatabase().mimeTypeForName(mimeName);
  if (mime.inherits(QStringLiteral("inode/directory"))) return folderIndex();
  // A known type is drawn with its own extension, so that every name of the
  // type ("htm", "html") and a file found by its content share one picture.
  const QString drawn =
      mime.preferredSuffix().isEmpty() ? label : pageLabel(mime.preferredSuffix());
  // The specific icon is tried before the generic one. The label is part of the drawn key, as
  // pages with different labels are different pictures.
  return indexForThemeIcon({mime.iconName(), mime.genericIconName()},
                           QStringLiteral("page:") + drawn, &drawPage, drawn);
}

int FileIcons::indexForExtension(const QString& extension) {
  // Brings the spellings of an extension to one map key: " .TXT" becomes "txt".
  QString ext = extension.trimmed().toLower();
  if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  const auto known = m_indexByExtension.constFind(ext);
  if (known != m_indexByExtension.cend()) return *known;
  // The database matches file names, so "txt" is looked up as "x.txt". Without an extension or a
  // match the type is application/octet-stream.
  const QList<QMimeType> types =
      ext.isEmpty() ? QList<QMimeType>()
                    : mimeDatabase().mimeTypesForFileName(QStringLiteral("x.") + ext);
  const QString mimeName =
      types.isEmpty() ? QStringLiteral("application/octet-stream") : types.first().name();
  const int index = indexForMimeType(mimeName, pageLabel(ext));
  // Unknown extensions are stored too, so they are looked up only once.
  m_indexByExtension.insert(ext, index);
  return index;
}

// Works on the text alone: the file need not exist, and a folder's name is treated like a file's.
int FileIcons::indexForName(const QString& name) {
  return indexForExtension(extensionOf(name));
}

int FileIcons::indexForPath(const QString& path) {
  const QFileInfo info(path);
  // Also the case for a link whose target is gone; icon() answers -1 with a null icon.
  if (!info.exists()) return -1;
  // The root folder is shown as a drive, other folders as folders.
  if (info.isDir()) return info.isRoot() ? volumeIndex() : folderIndex();
  const QString ext = info.suffix();
  // The type found by name is the one the lists show for the extension;
  // the content decides only for files whose name says nothing.
  if (!mimeDatabase().mimeTypesForFileName(info.fileName()).isEmpty())
    return indexForExtension(ext);
  return indexForMimeType(mimeDatabase().mimeTypeForFile(info).name(), pageLabel(ext));
}

int FileIcons::openIndexForPath(const QString& path) {
  const QFileInfo info(path);
  // Only folders other than the root have an open picture; the rest, missing paths included, gets
  // what indexForPath() gives.
  if (info.isDir() && !info.isRoot())
    return indexForThemeIcon({QStringLiteral("folder-open")}, QStringLiteral("folder-open"),
                             &drawOpenFolder, {});
  return indexForPath(path);
}

int FileIcons::folderIndex() {
  return indexForThemeIcon({QStringLiteral("folder")}, QStringLiteral("folder"), &drawFolder, {});
}

int FileIcons::volumeIndex() {
  return indexForThemeIcon({QStringLiteral("drive-harddisk")}, QStringLiteral("volume"),
                           &drawVolume, {});
}

QIcon FileIcons::icon(int index) const {
  // Accepts any index, including -1 and those left over from before forget().
  return index >= 0 && index < m_icons.size() ? m_icons.at(index) : QIcon();
}

QPixmap FileIcons::pixmap(int index, int size) const {
  const QIcon i = icon(index);
  if (i.isNull()) return {};
  QPixmap pm = i.pixmap(size, size);
  // A theme may not hold the asked size; the list's pictures all have it.
  return pm.size() == QSize(size, size)
             ? pm
             : pm.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace platform::shell
