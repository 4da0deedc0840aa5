#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

#include "toolkit/core/ico_format.h"
#include "toolkit/core/system_image_list.h"

class QPainter;
class QWidget;

namespace toolkit {
class KeyedIconList;
}

// How a file-type icon list is filled.
enum imgListType : qint32 {
  // Every icon of the built-in extension table.
  imgListInternal = 1,
  // The table's icons, then the icon files of a folder for keys not held yet.
  imgListInternalAndFiles = 2,
  // Eight fixed icons, then the desktop's icon of each new key when asked.
  imgListByShell = 3,
};

// One row of the built-in extension table: a key and its icon group.
struct extIconItem {
  QString key;
  qint32 iconID = 0;
};

// Gives tree and list views their file-type pictures: fills one image list
// (a KeyedIconList, owned by the window that shows it) and answers, for a
// key, the key under which that list holds a picture. Keys are extensions in
// lower case without the dot and the words "path" (class or folder), "blib"
// (a library's top node), "drv" (drive), "not" (no picture of its own), "up"
// and "down" (sort marks).
//
// It is also a small reader of icon files (".ico") held in memory. An "icon
// handle" is the decoded picture of one image (a QImage), a picture object a
// QImage, a device context a QPainter.
//
// Members trap their own failures and answer their failure value.
class cImageListD {
 public:
  cImageListD();
  ~cImageListD();
  cImageListD(const cImageListD&) = delete;
  cImageListD& operator=(const cImageListD&) = delete;

  cVBALSysImageList& vbaImg() { return *m_vbaImg; }
  qint32 currImgListType() const { return m_currImgListType; }
  void setCurrImgListType(qint32 itype) { m_currImgListType = itype; }
  // True once the extension table holds its rows.
  bool ok() const { return m_tableRows > 0; }
  void setIconpath(const QString& path) { m_iconpath = path; }
  void setExt(const QString& gs) { m_ext = gs; }
  toolkit::KeyedIconList* imglist() const { return m_imglist; }
  void setImglist(toolkit::KeyedIconList* imgl) { m_imglist = imgl; }
  const std::vector<extIconItem>& extIconTable() const { return m_extIconTable; }

  // Attaches `imgl` and fills it by the list type (`itype` 0 keeps the
  // current type, an empty `path` the current icon folder); the desktop's
  // list of the size `ssize` becomes the source of type 3 pictures.
  void setImgList(toolkit::KeyedIconList* imgl, qint32 ssize, const QString& path = QString(),
                  qint32 itype = 0);
  // The key under which the list holds a picture for `gs`, or "not".
  QString imgIndex(const QString& gs, const QString& path = QString());
  // Clears the list and adds the table's icons; the number added.
  qint32 loadimgList1();
  // Adds the icon files with extension `gs` (empty: `ext`) of the icon
  // folder under their lower-cased titles, for keys the list does not hold:
  // 1, or 0 when the folder cannot be listed.
  qint32 loadimgList2(const QString& gs = QString());
  // Adds the desktop's picture for `bt` (for the file `path` when given)
  // unless the list holds `bt`; false only on a failure.
  bool loadimgList3(const QString& bt, const QString& path = QString());

  // The picture of image 0 of the "CUSTOM" icon file `id`, which becomes the
  // icon data.
  QImage resIconToPicture(qint32 id);

  // The icon data: the last icon file loaded.
  bool LoadFromData(const QByteArray& Data);
  bool LoadFromFile(const QString& FileName);
  // The number of images of the icon data; 0 after a load that failed.
  qint32 count() const { return m_icon.count(); }
  qint32 Width(qint32 Index = 0) const { return m_icon.width(Index); }
  qint32 Height(qint32 Index = 0) const { return m_icon.height(Index); }
  qint32 Length(qint32 Index = 0) const { return m_icon.length(Index); }
  QByteArray Data(qint32 Index = 0) const { return m_icon.imageBytes(Index); }
  // Image `Index` decoded; a null image when it cannot be.
  QImage hIcon(qint32 Index = 0) const { return m_icon.image(Index); }
  static QImage IconToPicture(const QImage& hIcon) { return hIcon; }
  bool Draw(QPainter* hDC, qint32 x, qint32 y, qint32 Index = 0) const;
  // Image `Index` becomes the window's icon. Defined with the windows
  // (toolkit/image_list_d_form.cpp): the image list itself draws no widget.
  void SetFormIcon(QWidget* Form, qint32 Index = 0) const;

 private:
  void initExtIconTable();
  void loadFixedIcons();
  bool keyExists(const QString& key) const;
  // Adds `picture` under `key`; false for a null picture or a key held.
  bool addPicture(const QString& key, const QImage& picture);
  // The image of an icon group that suits the list's image size best.
  QImage iconGroupPicture(qint32 id);

  toolkit::ico::IconFile m_icon;
  std::vector<extIconItem> m_extIconTable;
  toolkit::KeyedIconList* m_imglist = nullptr;
  QString m_iconpath;
  qint32 m_tableRows = 0;
  QString m_ext = QStringLiteral("ico");
  qint32 m_currImgListType = imgListByShell;
  std::unique_ptr<cVBALSysImageList> m_vbaImg;
};
