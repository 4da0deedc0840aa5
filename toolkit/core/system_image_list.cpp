/*
 * Finds icons of the desktop's icon store by key and copies or paints them. ItemIndex turns a key
 * into an index, negative on failure, and the index fetches a QIcon that is rendered only when a
 * pixel size is known. That size is the handle m_himl, which Create picks from the icon width;
 * while it is 0, iconAt and ImagePictureStrip give nothing. A new icon width leaves the handle as
 * it was until Create runs again.
 */
#include "toolkit/core/system_image_list.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <optional>

#include "platform/error.h"
#include "platform/shell/file_icons.h"
#include "platform/vb_numbers.h"

namespace {

constexpr qint32 kSmallList = 16;
constexpr qint32 kLargeList = 32;

platform::shell::FileIcons& desktopIcons() {
  return platform::shell::FileIcons::shared();
}

// The index a key names when it reads as a number (as VB's IsNumeric reads
// it); nothing for a file name. A number beyond 32 bits fails.
std::optional<qint32> numericKey(const QVariant& vKey) {
  switch (vKey.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
      return platform::vb::CLng(vKey.toDouble());
    default:
      break;
  }
  double number = 0;
  try {
    number = platform::vb::CDbl(vKey.toString());
  } catch (const platform::Error&) {
    return std::nullopt;
  }
  // Outside the try, so a failure here is not mistaken for a file name: it leaves as an exception,
  // which ItemIndex and ItemOpenIndex turn into -1.
  return platform::vb::CLng(number);
}

// Index by name: a name ending in "/" is a folder, any other counts by its
// extension.
qint32 indexByName(const QString& name) {
  if (name.endsWith(QLatin1Char('/'))) return desktopIcons().folderIndex();
  return desktopIcons().indexForName(name);
}

// `image` with `colour` laid over it at half strength where it is not
// transparent: how a selected or cut icon looks.
QImage blended(const QImage& image, const QColor& colour) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter p(&out);
  // SourceAtop keeps the alpha of the icon, so its outline survives. At half strength an opaque
  // pixel with a red of 200 under a colour with a red of 100 becomes 150.
  p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
  p.setOpacity(0.5);
  p.fillRect(out.rect(), colour);
  p.end();
  return out;
}

}  // namespace

bool cVBALSysImageList::Create() {
  Destroy();
  m_himl = m_iconSizeX > 31 ? kLargeList : kSmallList;
  return m_himl != 0;
}

qint32 cVBALSysImageList::imgCount() const {
  return m_himl == 0 ? 0 : desktopIcons().count();
}

qint32 cVBALSysImageList::GetSystemImagelist(qint32 uSize) const {
  // SHGFI_LARGEICON is 0 and cannot be tested as a bit, so large is what remains when the small
  // bit is clear.
  return (uSize & SHGFI_SMALLICON) != 0 ? kSmallList : kLargeList;
}

qint32 cVBALSysImageList::ItemIndex(const QVariant& vKey, bool bForceLoadFromDisk) const {
  try {
    // A numeric key is returned as it stands, without a check against imgCount, and
    // bForceLoadFromDisk does not affect it. A negative one ends like a failure, since the callers
    // here test for index < 0.
    if (const std::optional<qint32> index = numericKey(vKey)) return *index;
    const QString name = vKey.toString();
    return bForceLoadFromDisk ? desktopIcons().indexForPath(name) : indexByName(name);
  } catch (...) {
    return -1;
  }
}

qint32 cVBALSysImageList::ItemOpenIndex(const QVariant& vKey, bool) const {
  try {
    if (const std::optional<qint32> index = numericKey(vKey)) return *index;
    return desktopIcons().openIndexForPath(vKey.toString());
  } catch (...) {
    return -1;
  }
}

QIcon cVBALSysImageList::iconAt(qint32 index) const {
  return m_himl == 0 ? QIcon() : desktopIcons().icon(index);
}

QImage cVBALSysImageList::ItemPicture(const QVariant& vKey) const {
  return IconToPicture(ItemCopyOfIcon(vKey));
}

QIcon cVBALSysImageList::ItemCopyOfIcon(const QVariant& vKey) const {
  const qint32 index = ItemIndex(vKey);
  return index < 0 ? QIcon() : iconAt(index);
}

QImage cVBALSysImageList::IconToPicture(const QIcon& hIcon) const {
  if (hIcon.isNull()) return {};
  const QSize size = m_himl != 0 ? QSize(m_himl, m_himl) : QSize(m_iconSizeX, m_iconSizeY);
  QPixmap pm = hIcon.pixmap(size);
  // The pixmap can come back smaller than asked for. The aspect is kept, so a picture that is not
  // square still misses `size` on one side: 24 x 48 fitted into 32 x 32 gives 16 x 32.
  if (pm.size() != size) pm = pm.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return pm.toImage();
}

void cVBALSysImageList::DrawImage(const QVariant& vKey, QPainter* hDC, int xPixels, int yPixels,
                                  bool bSelected, bool bCut, bool bDisabled,
                                  platform::ui::ColorRef oCutDitherColour,
                                  qint32 hExternalIml) const {
  try {
    const qint32 index = ItemIndex(vKey);
    // An external handle is a pixel size like m_himl and takes precedence when it is not 0.
    const qint32 list = hExternalIml != 0 ? hExternalIml : m_himl;
    if (hDC == nullptr || index < 0 || list == 0) return;
    const QIcon icon = desktopIcons().icon(index);
    if (icon.isNull()) return;
    // The states exclude one another in this order: an icon both cut and selected gets only the
    // cut colour.
    if (bCut) {
      platform::ui::ColorRef ref = TranslateColor(oCutDitherColour);
      // A colour that cannot be translated falls back to the window background.
      if (ref == -1) ref = TranslateColor(kWindowColour);
      const QImage image = icon.pixmap(list, list).toImage();
      hDC->drawImage(xPixels, yPixels, blended(image, platform::ui::colorFromColorRef(ref)));
    } else if (bDisabled) {
      hDC->drawPixmap(xPixels, yPixels,
                      iconAt(index).pixmap(QSize(m_iconSizeX, m_iconSizeY), QIcon::Disabled));
    } else if (bSelected) {
      // Read at each drawing, so a changed palette shows at the next one.
      const QColor highlight = QGuiApplication::palette().color(QPalette::Highlight);
      hDC->drawImage(xPixels, yPixels, blended(icon.pixmap(list, list).toImage(), highlight));
    } else {
      hDC->drawPixmap(xPixels, yPixels, icon.pixmap(list, list));
    }
  } catch (...) {
  }
}

QImage cVBALSysImageList::ImagePictureStrip(const QVariant& vKeys,
                                            platform::ui::ColorRef oBackColor,
                                            bool bForceLoadFromDisk) const {
  try {
    const int type = vKeys.typeId();
    if (m_himl == 0 || (type != QMetaType::QVariantList && type != QMetaType::QStringList))
      return {};
    // toList also turns a QStringList into variants, so both accepted types share the loop below.
    const QVariantList keys = vKeys.toList();
    if (keys.isEmpty() || m_iconSizeX <= 0 || m_iconSizeY <= 0) return {};
    QImage strip(m_iconSizeX * static_cast<int>(keys.size()), m_iconSizeY,
                 QImage::Format_ARGB32_Premultiplied);
    // A colour that names nothing paints the strip as a button face.
    platform::ui::ColorRef back = TranslateColor(oBackColor);
    if (back == -1) back = TranslateColor(kButtonFaceColour);
    strip.fill(platform::ui::colorFromColorRef(back));
    QPainter p(&strip);
    for (qsizetype k = 0; k < keys.size(); ++k) {
      const qint32 index = ItemIndex(keys.at(k), bForceLoadFromDisk);
      // The cell keeps its background and the later icons do not move up, because the position
      // comes from k: with cells 16 wide, the third key is drawn at x = 32 whether or not the
      // second was found.
      if (index < 0) continue;
      p.drawPixmap(m_iconSizeX * static_cast<int>(k), 0,
                   desktopIcons().icon(index).pixmap(m_himl, m_himl));
    }
    // The painter has to let go of the strip before the image is handed to the caller.
    p.end();
    return strip;
  } catch (...) {
    return {};
  }
}

platform::ui::ColorRef cVBALSysImageList::TranslateColor(platform::ui::ColorRef clr, qint32) {
  // Unsigned, so the masks test plain bits. 0x00FF0000 and the system colour 0x80000005 go on to
  // colorFromOle, while 0x01000002 has a top byte without the high bit and gives -1.
  const auto v = static_cast<quint32>(clr);
  // A plain COLORREF has a zero top byte; other top bytes (palette entries)
  // need a palette, which there is none of.
  if ((v & 0xFF000000u) != 0 && (v & 0x80000000u) == 0) return -1;
  const QColor colour = platform::ui::colorFromOle(clr);
  return colour.isValid() ? platform::ui::colorRefFromColor(colour) : -1;
}
