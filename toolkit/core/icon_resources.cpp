/*
 * Makes icon files on demand, from pictures painted here or from the desktop's file icons. A
 * request by number goes through a cache to a function that picks the source by id; both sources
 * produce one image per wanted size and end in ico::encode. The painters take the side length and
 * place everything as fractions of it, so one painter serves all sizes. Program icons use the same
 * painters but are drawn anew at each call, without a cache.
 */
#include "toolkit/core/icon_resources.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <functional>

#include "platform/shell/file_icons.h"
#include "toolkit/core/ico_format.h"

namespace toolkit::resources {
namespace {

using Painter = std::function<void(QPainter&, qreal)>;

QImage drawn(int size, const Painter& paint) {
  QImage image(size, size, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, and the painters leave much of the square untouched.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  paint(p, size);
  // Ends the painting before the image is handed back, so that no painter is still attached to it.
  p.end();
  return image;
}

// Each size is painted for itself rather than scaled, which keeps thin outlines visible in the
// small ones. The order of `sizes` becomes the order of the images in the file.
QByteArray drawnIcon(const QList<int>& sizes, const Painter& paint) {
  QList<QImage> images;
  for (int size : sizes) images.append(drawn(size, paint));
  return ico::encode(images);
}

// A filled triangle pointing up or down: the sort mark of a column header.
Painter sortMark(bool up) {
  // `up` is captured by value because the painter outlives this call. At 32 pixels the upward mark
  // has its base at y = 22.4 and its tip at 9.6.
  return [up](QPainter& p, qreal s) {
    const qreal top = s * 0.3, bottom = s * 0.7;
    QPolygonF triangle{
        {s * 0.2, up ? bottom : top}, {s * 0.8, up ? bottom : top}, {s * 0.5, up ? top : bottom}};
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 80, 80));
    p.drawPolygon(triangle);
  };
}

// An arrow of a list's order buttons, with a bar for "to the end".
Painter orderArrow(bool up, bool toEnd) {
  return [up, toEnd](QPainter& p, qreal s) {
    // The downward arrow is the upward one mirrored: the tip at 0.22 of the side moves to 0.78.
    const auto y = [&](qreal f) { return up ? s * f : s * (1 - f); };
    QPolygonF arrow{{s * 0.5, y(0.22)},  {s * 0.88, y(0.58)}, {s * 0.64, y(0.58)},
                    {s * 0.64, y(0.92)}, {s * 0.36, y(0.92)}, {s * 0.36, y(0.58)},
                    {s * 0.12, y(0.58)}};
    // The outline is a 32nd of the side but at least one pixel: at 16 pixels it would otherwise be
    // half a pixel wide and fade.
    p.setPen(QPen(QColor(20, 90, 30), qMax(1.0, s / 32)));
    p.setBrush(QColor(60, 170, 80));
    p.drawPolygon(arrow);
    // The bar lies beyond the tip: from 0.06 to 0.16 above an upward arrow, from 0.84 to 0.94
    // below a downward one.
    if (toEnd) p.drawRect(QRectF(s * 0.12, up ? s * 0.06 : s * 0.84, s * 0.76, s * 0.1));
  };
}

// Three book spines on a shelf: a library.
void paintLibrary(QPainter& p, qreal s) {
  const QColor spines[] = {QColor(180, 50, 50), QColor(50, 90, 170), QColor(60, 140, 70)};
  p.setPen(QPen(QColor(40, 40, 40), qMax(1.0, s / 32)));
  // Spines are 0.22 wide at steps of 0.26. The middle one starts 0.06 lower and is 0.06 shorter,
  // so all three end at 0.82, where the shelf begins.
  for (int i = 0; i < 3; ++i) {
    p.setBrush(spines[i]);
    p.drawRect(QRectF(s * (0.12 + 0.26 * i), s * (0.14 + 0.06 * (i % 2)), s * 0.22,
                      s * (0.68 - 0.06 * (i % 2))));
  }
  p.setBrush(QColor(140, 100, 60));
  p.drawRect(QRectF(s * 0.04, s * 0.82, s * 0.92, s * 0.12));
}

// A curved arrow in a white box: a shortcut.
void paintShortcut(QPainter& p, qreal s) {
  p.setPen(QPen(QColor(60, 60, 60), qMax(1.0, s / 32)));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
  QPainterPath curve;
  curve.moveTo(s * 0.25, s * 0.8);
  // The curve ends inside the arrow head drawn below, whose base is at 0.55, so no gap shows
  // between the two.
  curve.quadTo(s * 0.25, s * 0.35, s * 0.65, s * 0.35);
  p.setPen(QPen(QColor(30, 80, 200), qMax(1.5, s / 8)));
  p.setBrush(Qt::NoBrush);
  p.drawPath(curve);
  // Without this the thick pen of the curve would also outline the head and swell it.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 80, 200));
  p.drawPolygon(QPolygonF{{s * 0.55, s * 0.15}, {s * 0.85, s * 0.35}, {s * 0.55, s * 0.55}});
}

// A tray with one arrow going in and one coming out: adding and exporting.
void paintAddExport(QPainter& p, qreal s) {
  const qreal line = qMax(1.0, s / 16);
  p.setPen(QPen(QColor(70, 70, 90), line));
  p.setBrush(QColor(200, 205, 220));
  p.drawPolygon(QPolygonF{
      {s * 0.06, s * 0.62}, {s * 0.94, s * 0.62}, {s * 0.94, s * 0.94}, {s * 0.06, s * 0.94}});
  p.setBrush(QColor(150, 158, 180));
  p.drawRect(QRectF(s * 0.3, s * 0.62, s * 0.4, s * 0.12));
  const auto arrow = [&](qreal x, bool down, const QColor& colour) {
    // The outgoing arrow is flipped about a different height than a plain mirror: its tip is at
    // 0.14 and its tail at 0.66, below the tray's edge at 0.62, so that it seems to rise out of
    // it. The incoming tip stops above the edge at 0.56.
    const auto y = [&](qreal f) { return down ? s * f : s * (0.7 - f); };
    p.setBrush(colour);
    p.drawPolygon(QPolygonF{{x - s * 0.08, y(0.04)},
                            {x + s * 0.08, y(0.04)},
                            {x + s * 0.08, y(0.3)},
                            {x + s * 0.18, y(0.3)},
                            {x, y(0.56)},
                            {x - s * 0.18, y(0.3)},
                            {x - s * 0.08, y(0.3)}});
  };
  arrow(s * 0.3, true, QColor(60, 170, 80));
  arrow(s * 0.7, false, QColor(50, 110, 200));
}

// A rounded plate shaded from `top` to `bottom`, the ground of a program icon.
void paintPlate(QPainter& p, qreal s, const QColor& top, const QColor& bottom) {
  // Leaves its own pen and gradient brush set on the painter; whatever is drawn on the plate has
  // to choose its own.
  QLinearGradient g(0, 0, 0, s);
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.setPen(QPen(bottom.darker(140), qMax(1.0, s / 32)));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92), s * 0.18, s * 0.18);
}

// Draws `paint` into the square of side `part` × s at (x, y) × s.
void paintInside(QPainter& p, qreal s, qreal x, qreal y, qreal part,
                 void (*paint)(QPainter&, qreal)) {
  // Only the origin is moved; the smaller size is passed to `paint` instead of scaling the
  // painter. Minimum pen widths thus stay whole pixels: a part of 0.68 at 16 pixels is drawn with
  // side 10.88 and a pen of 1, not 0.68. Restoring also brings back the caller's pen and brush.
  p.save();
  p.translate(s * x, s * y);
  paint(p, s * part);
  p.restore();
}

// The manager: a shelf of books on a blue plate.
void paintManager(QPainter& p, qreal s) {
  paintPlate(p, s, QColor(110, 160, 220), QColor(40, 80, 150));
  paintInside(p, s, 0.16, 0.14, 0.68, &paintLibrary);
}

// The browser: an open book on a green plate.
void paintBrowser(QPainter& p, qreal s) {
  paintPlate(p, s, QColor(120, 200, 150), QColor(40, 120, 80));
  p.setPen(QPen(QColor(60, 60, 60), qMax(1.0, s / 32)));
  p.setBrush(QColor(252, 250, 240));
  // `side` mirrors the page about the spine at 0.5, so the outer edges fall at 0.14 and 0.86.
  for (int side : {-1, 1}) {
    QPainterPath page(QPointF(s * 0.5, s * 0.34));
    page.quadTo(QPointF(s * (0.5 + side * 0.18), s * 0.24),
                QPointF(s * (0.5 + side * 0.36), s * 0.3));
    page.lineTo(s * (0.5 + side * 0.36), s * 0.76);
    page.quadTo(QPointF(s * (0.5 + side * 0.18), s * 0.7), QPointF(s * 0.5, s * 0.8));
    page.closeSubpath();
    p.drawPath(page);
  }
  if (s >= 32) {
    // Lines of text, where the icon is large enough to show them.
    p.setPen(QPen(QColor(150, 150, 150), qMax(1.0, s / 48)));
    for (int side : {-1, 1})
      for (int row = 0; row < 4; ++row) {
        // The rows are 0.08 of the side apart: 2.56 pixels at size 32, but only 1.28 at 16, where
        // one-pixel lines would run together.
        const qreal y = s * (0.4 + 0.08 * row);
        p.drawLine(QPointF(s * (0.5 + side * 0.06), y), QPointF(s * (0.5 + side * 0.3), y));
      }
  }
}

// A library file: a page with a folded corner and books on it.
void paintLibraryFile(QPainter& p, qreal s) {
  p.setPen(QPen(QColor(90, 90, 90), qMax(1.0, s / 32)));
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygonF{{s * 0.14, s * 0.04},
                          {s * 0.64, s * 0.04},
                          {s * 0.86, s * 0.26},
                          {s * 0.86, s * 0.96},
                          {s * 0.14, s * 0.96}});
  p.setBrush(QColor(220, 220, 220));
  // The fold's long side is the page's cut corner, so the two shapes meet without a gap.
  p.drawPolygon(QPolygonF{{s * 0.64, s * 0.04}, {s * 0.64, s * 0.26}, {s * 0.86, s * 0.26}});
  paintInside(p, s, 0.22, 0.34, 0.56, &paintLibrary);
}

// There is no default case: a new enumerator without a case of its own gets the library file's
// picture.
Painter programPainter(ProgramIcon which) {
  switch (which) {
    case ProgramIcon::Manager:
      return &paintManager;
    case ProgramIcon::Browser:
      return &paintBrowser;
    case ProgramIcon::LibraryFile:
      break;
  }
  return &paintLibraryFile;
}

platform::shell::FileIcons& fileIcons() {
  return platform::shell::FileIcons::shared();
}

// The file type's picture as the desktop shows it; the alternative pictures
// ("exe2", "jpg2") show their type's.
int fileTypeIndex(const QString& key) {
  // The special keys must be tested before the last line, which would look them up as real
  // extensions.
  if (key == QLatin1String("path")) return fileIcons().folderIndex();
  if (key == QLatin1String("not")) return fileIcons().indexForExtension(QString());
  if (key == QLatin1String("exe2") || key == QLatin1String("exe3"))
    return fileIcons().indexForExtension(QStringLiteral("exe"));
  if (key == QLatin1String("jpg2")) return fileIcons().indexForExtension(QStringLiteral("jpg"));
  return fileIcons().indexForExtension(key);
}

// `index` must come from fileIcons(). The pictures pass through QPixmap, so this belongs on the
// GUI thread of a running application. A size that yields a null image is left out by the encoder,
// and the file then holds fewer images than `sizes` asks for.
QByteArray desktopIcon(int index, const QList<int>& sizes) {
  QList<QImage> images;
  for (int size : sizes) images.append(fileIcons().pixmap(index, size).toImage());
  return ico::encode(images);
}

const QList<int> kLargeAndSmall{32, 16};
const QList<int> kLarge{32};

std::optional<QByteArray> makeIconGroup(int id) {
  const QStringList& keys = fileTypeIconKeys();
  if (id == kAddExportIconGroup) return drawnIcon(kLargeAndSmall, &paintAddExport);
  if (id == kSortUpIconGroup || id == kSortDownIconGroup)
    return drawnIcon(kLargeAndSmall, sortMark(id == kSortUpIconGroup));
  // Rows count from 1: id 1001 is the first key, "7z". Ids up to 1000 not handled above give a row
  // below 1 and so nothing.
  const int row = id - 1000;
  if (row < 1 || row > keys.size()) return std::nullopt;
  return desktopIcon(fileTypeIndex(keys.at(row - 1)), kLargeAndSmall);
}

std::optional<QByteArray> makeCustomIcon(int id) {
  switch (id) {
    case 101:
      return desktopIcon(fileIcons().folderIndex(), kLarge);
    case 102:
      return desktopIcon(fileIcons().indexForExtension(QStringLiteral("ico")), kLarge);
    case 103:
      return desktopIcon(fileIcons().volumeIndex(), kLarge);
    case 104:
      return drawnIcon(kLarge, &paintLibrary);
    case 137:
      return desktopIcon(fileIcons().indexForExtension(QStringLiteral("exe")), kLarge);
    case 139:
      return drawnIcon(kLarge, sortMark(false));
    case 140:
      return drawnIcon(kLarge, sortMark(true));
    // The first flag is the direction, the second the bar: 141 is up with a bar, 146 down without
    // one.
    case 141:
      return drawnIcon(kLargeAndSmall, orderArrow(true, true));
    case 142:
      return drawnIcon(kLargeAndSmall, orderArrow(false, true));
    case 145:
      return drawnIcon(kLargeAndSmall, orderArrow(true, false));
    case 146:
      return drawnIcon(kLargeAndSmall, orderArrow(false, false));
    case 152:
      return drawnIcon({16}, &paintShortcut);
    default:
      return std::nullopt;
  }
}

// Made once per run. An id without a resource costs nothing to ask for
// again and takes no room, however many such ids a caller tries.
std::optional<QByteArray> cached(QHash<int, QByteArray>& cache, int id,
                                 std::optional<QByteArray> (*make)(int)) {
  // What was made first is kept for the whole run, so a later change of the desktop's icons does
  // not show for ids already asked for.
  const auto found = cache.constFind(id);
  if (found != cache.cend()) return *found;
  std::optional<QByteArray> made = make(id);
  if (made) cache.insert(id, *made);
  return made;
}

}  // namespace

// The order is part of the numbering: a key's position gives its group id, so inserting one in the
// middle shifts the ids of all keys after it. Adjacent literals are joined before the split, so
// each but the last needs its closing space, or two keys would merge into one.
const QStringList& fileTypeIconKeys() {
  static const QStringList keys =
      QStringLiteral(
          "7z api avi aw bas bat bin bmp cat cer cfg chm cls crt css ctl cur dat db dll dob doc "
          "docx dot dsr elm emf exe exe2 exe3 fon frm gho gif hlp hol htm html ico inf ini iso jar "
          "jcd jpg jpg2 js lex lnk log lzh m3u mag mda mdb mde mdt mdz mht mml mmw mp2 mp3 mp4 mpg "
          "msi nfo not ocx odc otf path pcd pcx pdf pdg png pot pps ppt rar reg rm rmvb rnx rtf "
          "scr "
          "smi stf swf sys theme themepack tif torrent ttf txt umd url vbp vbz vcf wab wav wiz wm "
          "wma wmf wmz xcl xla xls xml xsl xsn zip")
          .split(QLatin1Char(' '));
  return keys;
}

// Keeps a cache apart from customIcon's because the ids overlap: 101 is the upward sort mark here
// and the folder there.
std::optional<QByteArray> iconGroup(int id) {
  static QHash<int, QByteArray> cache;
  return cached(cache, id, &makeIconGroup);
}

std::optional<QByteArray> customIcon(int id) {
  static QHash<int, QByteArray> cache;
  return cached(cache, id, &makeCustomIcon);
}

// The images come in the order of kProgramIconSizes, the smallest first, unlike the groups above,
// which start with 32.
QByteArray programIconFile(ProgramIcon which) {
  return drawnIcon(QList<int>(std::begin(kProgramIconSizes), std::end(kProgramIconSizes)),
                   programPainter(which));
}

// The size is checked before anything is drawn, so 24 returns nothing at once. An accepted size is
// painted exactly as for the icon file.
std::optional<QByteArray> programIconPng(ProgramIcon which, int size) {
  if (std::find(std::begin(kProgramIconSizes), std::end(kProgramIconSizes), size) ==
      std::end(kProgramIconSizes))
    return std::nullopt;
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  drawn(size, programPainter(which)).save(&buffer, "PNG");
  return png;
}

}  // namespace toolkit::resources
