#include "toolkit/core/image_list_d.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include "foundation/cls_file_path.h"
#include "platform/regular_file.h"
#include "toolkit/core/icon_resources.h"
#include "toolkit/core/keyed_icon_list.h"

namespace {

// The eight fixed icons of type 3: "CUSTOM" icon files and their keys.
struct FixedIcon {
  qint32 id;
  const char* key;
};
constexpr FixedIcon kFixedIcons[] = {{101, "path"}, {102, "ico"},  {103, "drv"}, {104, "blib"},
                                     {137, "exe"},  {139, "down"}, {140, "up"},  {152, "lnk"}};

constexpr int kTableSize = 301;

}  // namespace

cImageListD::cImageListD() : m_vbaImg(std::make_unique<cVBALSysImageList>()) {
  initExtIconTable();
}

cImageListD::~cImageListD() = default;

// Rows 1 to n of the table: the file types with an icon group of their own,
// then the two sort marks. Row 0 and the rows past n stay empty.
void cImageListD::initExtIconTable() {
  m_extIconTable.assign(kTableSize, extIconItem{});
  const QStringList& keys = toolkit::resources::fileTypeIconKeys();
  qint32 row = 0;
  for (const QString& key : keys) {
    ++row;
    m_extIconTable[row] = {key, 1000 + row};
  }
  m_extIconTable[++row] = {QStringLiteral("up"), toolkit::resources::kSortUpIconGroup};
  m_extIconTable[++row] = {QStringLiteral("down"), toolkit::resources::kSortDownIconGroup};
  m_tableRows = row;
}

void cImageListD::setImgList(toolkit::KeyedIconList* imgl, qint32 ssize, const QString& path,
                             qint32 itype) {
  try {
    if (itype != 0) m_currImgListType = itype;
    if (!path.isEmpty()) m_iconpath = path;
    m_imglist = imgl;
    switch (m_currImgListType) {
      case imgListInternal:
        loadimgList1();
        break;
      case imgListInternalAndFiles:
        loadimgList1();
        loadimgList2();
        break;
      default:
        loadFixedIcons();
        break;
    }
    m_vbaImg->setIconSizeX(ssize);
    m_vbaImg->setIconSizeY(ssize);
    m_vbaImg->Create();
  } catch (...) {
  }
}

QImage cImageListD::iconGroupPicture(qint32 id) {
  const std::optional<QByteArray> bytes = toolkit::resources::iconGroup(id);
  toolkit::ico::IconFile group;
  if (!bytes || !group.read(*bytes)) return {};
  return group.image(group.nearestTo(m_imglist != nullptr ? m_imglist->imageWidth() : 32));
}

qint32 cImageListD::loadimgList1() {
  if (m_imglist == nullptr) return 0;
  m_imglist->clear();
  qint32 added = 0;
  for (qint32 row = 1; row <= m_tableRows; ++row) {
    try {
      const extIconItem& item = m_extIconTable.at(static_cast<size_t>(row));
      if (addPicture(item.key.toLower(), iconGroupPicture(item.iconID))) ++added;
    } catch (...) {
    }
  }
  return added;
}

qint32 cImageListD::loadimgList2(const QString& gs) {
  const QString extension = gs.isEmpty() ? m_ext : gs;
  if (m_iconpath.isEmpty() || !QFileInfo(m_iconpath).isDir()) return 0;
  const clsFilePath files;
  QStringList names;
  const int n = files.getAllFnameInPath(m_iconpath, extension, names);
  for (int i = 1; i <= n; ++i) {
    try {
      // An icon file adds a key; it never replaces a picture the list holds.
      const QString key = files.getFileTitleName(names.at(i)).toLower();
      if (key.isEmpty() || keyExists(key) || !LoadFromFile(names.at(i))) continue;
      addPicture(key, IconToPicture(hIcon(0)));
    } catch (...) {
    }
  }
  return 1;
}

bool cImageListD::loadimgList3(const QString& bt, const QString& path) {
  try {
    if (keyExists(bt)) return true;
    if (m_imglist == nullptr) return false;
    // A name that need not exist: the desktop answers by its extension.
    const QString name = !path.isEmpty()               ? path
                         : bt == QLatin1String("path") ? QStringLiteral("/")
                                                       : QStringLiteral("ccc.") + bt;
    const QImage picture = m_vbaImg->ItemPicture(name);
    if (picture.isNull()) return true;
    return addPicture(bt, picture);
  } catch (...) {
    return false;
  }
}

// "not", the picture of a type without one of its own, is put in the list
// the first time it is handed out, so that whatever format a book has, the
// key answered is one the list holds: the desktop's picture of a file
// without extension for the shell type, else the built-in table's.
QString cImageListD::imgIndex(const QString& gs, const QString& path) {
  const QString none = QStringLiteral("not");
  try {
    if (keyExists(gs)) return gs;
    if (m_currImgListType == imgListByShell && loadimgList3(gs, path) && keyExists(gs)) return gs;
    if (keyExists(none) || m_imglist == nullptr) return none;
    if (m_currImgListType == imgListByShell &&
        addPicture(none, m_vbaImg->ItemPicture(QStringLiteral("ccc")))) {
      return none;
    }
    for (qint32 row = 1; row <= m_tableRows; ++row) {
      const extIconItem& item = m_extIconTable.at(static_cast<size_t>(row));
      if (item.key == none) addPicture(none, iconGroupPicture(item.iconID));
    }
  } catch (...) {
    // The key of the generic picture, as for any type without one.
  }
  return none;
}

void cImageListD::loadFixedIcons() {
  if (m_imglist == nullptr) return;
  m_imglist->clear();
  // Several come from the desktop's icon theme, whose lookups take time;
  // each is made when a view first shows it.
  for (const FixedIcon& icon : kFixedIcons) {
    const qint32 id = icon.id;
    m_imglist->addMadeOnUse(QString::fromLatin1(icon.key), [id] {
      const std::optional<QByteArray> bytes = toolkit::resources::customIcon(id);
      toolkit::ico::IconFile file;
      return bytes && file.read(*bytes) ? file.image(0) : QImage();
    });
  }
}

bool cImageListD::keyExists(const QString& key) const {
  return m_imglist != nullptr && m_imglist->contains(key);
}

bool cImageListD::addPicture(const QString& key, const QImage& picture) {
  return m_imglist != nullptr && m_imglist->add(key, picture);
}

QImage cImageListD::resIconToPicture(qint32 id) {
  const std::optional<QByteArray> bytes = toolkit::resources::customIcon(id);
  if (!bytes || !LoadFromData(*bytes)) return {};
  return IconToPicture(hIcon(0));
}

bool cImageListD::LoadFromData(const QByteArray& Data) {
  return m_icon.read(Data);
}

bool cImageListD::LoadFromFile(const QString& FileName) {
  // A plain listing finds neither hidden files nor anything but a file.
  const QFileInfo info(FileName);
  if (!info.isFile() || info.fileName().startsWith(QLatin1Char('.'))) return false;
  QFile file;
  if (!platform::openRegularFile(file, FileName)) return false;
  const QByteArray bytes = file.readAll();
  return !bytes.isEmpty() && LoadFromData(bytes);
}

bool cImageListD::Draw(QPainter* hDC, qint32 x, qint32 y, qint32 Index) const {
  const QImage picture = hIcon(Index);
  if (hDC == nullptr || picture.isNull()) return false;
  hDC->drawImage(x, y, picture);
  return true;
}
