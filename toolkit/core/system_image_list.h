#pragma once

#include <QIcon>
#include <QImage>
#include <QVariant>

#include "platform/window_services/colorref.h"

class QPainter;

// The desktop's list of file-type icons (platform::shell::FileIcons, one
// picture per type with an index that stays the same), seen as the shell's
// system image list: a small list (16 pixels) and a large one (32 pixels).
// A list "handle" is the pixel size of the list, 0 for none; an icon handle
// is a QIcon, a picture a QImage, a device context a QPainter.
//
// Keys: a key that reads as a number is an index into the list; any other is
// a file name, a full path or a bare name with an extension ("ccc.txt"), the
// file need not exist unless a member says so. A name ending in "/" is a
// folder.
//
// Members trap their own failures and answer false, 0, -1 or a null picture.
class cVBALSysImageList {
 public:
  // Flags of GetSystemImagelist.
  static constexpr qint32 SHGFI_LARGEICON = 0x0;
  static constexpr qint32 SHGFI_SMALLICON = 0x1;
  // OLE colours of the window background and of a button's face.
  static constexpr platform::ui::ColorRef kWindowColour = static_cast<qint32>(0x80000005u);
  static constexpr platform::ui::ColorRef kButtonFaceColour = static_cast<qint32>(0x8000000Fu);

  // Takes the small list when IconSizeX is below 32, the large one otherwise.
  bool Create();
  void Destroy() { m_himl = 0; }
  void Clear() { Create(); }
  qint32 himl() const { return m_himl; }
  qint32 IconSizeX() const { return m_iconSizeX; }
  qint32 IconSizeY() const { return m_iconSizeY; }
  void setIconSizeX(qint32 lSizeX) { m_iconSizeX = lSizeX; }
  void setIconSizeY(qint32 lSizeY) { m_iconSizeY = lSizeY; }
  qint32 imgCount() const;
  // The list that the flags ask for (SHGFI_SMALLICON or not); himl stays.
  qint32 GetSystemImagelist(qint32 uSize) const;

  // By name alone unless bForceLoadFromDisk, which looks at the file and
  // answers -1 when nothing is there.
  qint32 ItemIndex(const QVariant& vKey, bool bForceLoadFromDisk = false) const;
  // The open-state icon (an opened folder), always looking at the disk.
  qint32 ItemOpenIndex(const QVariant& vKey, bool bForceLoadFromDisk = false) const;
  // The icon of the key (by name) from the list in use, at the list's size.
  QImage ItemPicture(const QVariant& vKey) const;
  QIcon ItemCopyOfIcon(const QVariant& vKey) const;
  void DrawImage(const QVariant& vKey, QPainter* hDC, int xPixels, int yPixels,
                 bool bSelected = false, bool bCut = false, bool bDisabled = false,
                 platform::ui::ColorRef oCutDitherColour = kWindowColour,
                 qint32 hExternalIml = 0) const;
  // The icons of `vKeys` (a list) side by side on the background colour,
  // each in a cell IconSizeX wide and IconSizeY high.
  QImage ImagePictureStrip(const QVariant& vKeys,
                           platform::ui::ColorRef oBackColor = kButtonFaceColour,
                           bool bForceLoadFromDisk = false) const;
  // The icon at the size of the list in use (IconSizeX by IconSizeY without).
  QImage IconToPicture(const QIcon& hIcon) const;
  static QImage BitmapToPicture(const QImage& hBmp) { return hBmp; }
  // The COLORREF of an OLE colour; -1 when it names no colour. There are no
  // palettes: hPal is accepted and not used.
  static platform::ui::ColorRef TranslateColor(platform::ui::ColorRef clr, qint32 hPal = 0);

 private:
  QIcon iconAt(qint32 index) const;

  qint32 m_himl = 0;
  qint32 m_iconSizeX = 16;
  qint32 m_iconSizeY = 16;
};
