// The picture browser's ways in and out: drops on the picture view, the
// show of a disk folder's pictures, export of the list picture to a file and
// the desktop wallpaper.
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <exception>

#include "foundation/mod_public.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "platform/shell/desktop_wallpaper.h"
#include "platform/vb_numbers.h"
#include "platform/widgets/window_id.h"
#include "platform/window_services/drag_formats.h"
#include "platform/window_services/prompter.h"
#include "platform/window_services/random.h"
#include "store/library.h"
#include "toolkit/core/mod_gdiplus_resize.h"
#include "toolkit/mod_public_windows.h"
#include "toolkit/modtree3_lists.h"
#include "toolkit/picture_box.h"
#include "viewers/picture_browser.h"
#include "viewers/wallpaper_picture.h"

namespace viewers {

namespace {

// The description of a failure for the user.
QString describe(const std::exception& error) {
  // A platform::Error carries its text as a QString, so it is taken as it stands. Other exceptions
  // offer only bytes, which are read in the local 8-bit encoding.
  if (const auto* own = dynamic_cast<const platform::Error*>(&error)) return own->description();
  return QString::fromLocal8Bit(error.what());
}

// Messages of the export and wallpaper commands: the program's message box
// with no owner, no title of its own and colour 0.
void tell(const QString& message) {
  // The null owner means the box belongs to no window of the program.
  ModPublic::showMsgBox(nullptr, message, QString(), 0);
}

}  // namespace

// ---- Drops ----

void Formtree图像浏览::Picture1_OLEDragDrop(const QMimeData& data, Qt::DropAction& effect) {
  // The drop action stays as proposed unless the data holds neither a picture nor files. The
  // caller copies it back into the event, so IgnoreAction here refuses the drop.
  try {
    // Picture data wins over files: a drag that offers both shows the picture itself and never
    // looks at the paths.
    if (platform::ui::hasDragPicture(data)) {
      const QImage picture = platform::ui::dragPicture(data);
      m_Picture1->setAutoSize(true);
      m_Picture1->setPicture(picture);
      arrangeScrollBox();
      return;
    }
    if (!platform::ui::hasDragFiles(data)) {
      effect = Qt::IgnoreAction;
      return;
    }
    const QStringList paths = platform::ui::dragFiles(data);
    if (paths.isEmpty()) return;
    // Of several dropped paths the first alone counts. A folder starts the folder show, which runs
    // inside this call until it ends; a path that is neither folder nor file does nothing.
    const QFileInfo first(paths.front());
    if (first.isDir()) {
      showFolderPictures(first.filePath());
    } else if (first.isFile()) {
      showPictureFile(first.filePath());
    }
  } catch (const std::exception& error) {
    platform::ui::prompter().msgBox(describe(error), platform::ui::vbOKOnly, QString());
  }
}

// ---- Folder show ----

void Formtree图像浏览::folderShowCommand() {
  // The folder chosen last is offered again. If the choice comes back empty, showFolderPictures
  // returns at once and the next call starts from the program's folder.
  if (m_lastFolder.isEmpty()) m_lastFolder = platform::locations::appPath();
  m_lastFolder = Modtree3::browseForSharedPath(
      platform::ui::windowId(this), QStringLiteral("Please select the path of pictures: "),
      m_lastFolder);
  // The show lets messages run, and one of them may delete the window, so the members below are
  // written only while it still exists.
  const QPointer<Formtree图像浏览> self(this);
  showFolderPictures(m_lastFolder);
  if (!self) return;
  m_stopRequested = false;
  m_showRunning = false;
}

void Formtree图像浏览::showFolderPictures(const QString& folder) {
  if (folder.isEmpty()) return;
  const ShowScope scope(*this);
  const clsFilePath files;
  QStringList names;
  // "D:/pics" becomes "D:/pics/", while a path that already ends in a slash is kept.
  const QString inFolder = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
  const int count = files.getAllFnameInPath(inFolder, QStringLiteral("jpg"), names);
  if (count <= 0) return;
  if (!m_randomOrder) files.sortfnamesByStr(names, count);
  // Zero lies before the first picture, so that the first step in order yields 1.
  m_folderIndex = 0;
  m_showRunning = true;
  m_stopRequested = false;
  const QPointer<Formtree图像浏览> self(this);
  try {
    while (m_showRunning) {
      // The order is read again for each picture, so a change of m_randomOrder takes effect at the
      // next step.
      const std::int32_t k = nextFolderIndex(m_randomOrder ? 2 : 1, count);
      showPictureFile(names.value(k));
      frameDone(k);
      showPause();
      // The pointer is tested before pumpShow, a member call that needs a living window. On this
      // way out no flag is touched.
      if (!self || !pumpShow()) return;
      if (m_stopRequested) break;
    }
  } catch (const std::exception& error) {
    qWarning("showFolderPictures: %s", error.what());
  }
  m_stopRequested = false;
  m_showRunning = false;
}

// Steps to the next picture number, from 1 to count. Direction 1 goes in order and wraps, so with
// 5 pictures 5 is followed by 1; other values draw at random and may repeat a picture.
std::int32_t Formtree图像浏览::nextFolderIndex(int direction, std::int32_t count) {
  if (direction == 1) {
    m_folderIndex = m_folderIndex >= count ? 1 : m_folderIndex + 1;
  } else {
    // With 5 pictures a draw of 0.5 gives 3.0 and so picture 3. A draw of 0 gives 0.5, which
    // rounds to the even 0 and is raised to 1.
    const double drawn = platform::ui::Random::next() * count + 0.5;
    m_folderIndex =
        std::max<std::int32_t>(static_cast<std::int32_t>(platform::vb::roundHalfEven(drawn)), 1);
  }
  return m_folderIndex;
}

void Formtree图像浏览::showPictureFile(const QString& path) {
  // The size stays at -1 by -1 unless the picture is to be fitted to the window.
  std::int32_t width = -1;
  std::int32_t height = -1;
  if (m_fitToWindow) {
    // The layout runs before m_fitSize is read. Without fitting it runs after the picture is set,
    // because the picture's own size then matters to it.
    arrangeScrollBox();
    width = m_fitSize.width();
    height = m_fitSize.height();
  }
  const QImage picture =
      modGDIPlusResize::picFileToPicture(path, width, height, m_picBackColor, true);
  // A file that gives no picture leaves the previous one in view.
  if (!picture.isNull()) {
    m_Picture1->setAutoSize(true);
    m_Picture1->setPicture(picture);
  }
  if (!m_fitToWindow) arrangeScrollBox();
}

// ---- Export and wallpaper ----

void Formtree图像浏览::exportCommand() {
  if (!m_cbook) return;
  try {
    // The id is taken once, so the check, the title and the saved data belong to the same entry
    // even if the selection moves while the file dialog is open.
    const std::int32_t id = m_currBookID;
    const QString format = m_cbook->gsByid(id);
    const clsFilePath files;
    if (!files.isJpgLiked(format)) {
      tell(QStringLiteral("Current selection is not a picture."));
      return;
    }
    // The stored format also serves as the file filter: "jpg" gives "*.jpg".
    const QString file = files.getAfile(m_CommonDialog1, QStringLiteral("Please Select a File"),
                                        false, ModPublic::lastPath, QStringLiteral("*.") + format);
    if (file.isEmpty()) return;
    const QString title = m_cbook->BTByID(id);
    if (m_cbook->saveToFileByID(id, file)) {
      tell(title + QStringLiteral(" export to ") + file);
    } else {
      tell(title + QStringLiteral(" exporting failure."));
    }
  } catch (const std::exception& error) {
    tell(QStringLiteral("Save picture error: ") + describe(error));
  }
}

void Formtree图像浏览::wallpaperCommand() {
  if (!m_cbook) return;
  try {
    const std::int32_t id = m_currBookID;
    if (!clsFilePath().isJpgLiked(m_cbook->gsByid(id))) {
      tell(QStringLiteral("Current selection is not a picture, can not set as desk wallpaper."));
    } else {
      m_Pictmp->setAutoSize(true);
      // Throwing sends an unreadable picture through the handler below, so it is reported with the
      // same prefix as other failures.
      if (!m_cbook->showpic(id, *m_Pictmp, 0, 3) || m_Pictmp->picture().isNull())
        throw platform::Error(QStringLiteral("The picture cannot be read."));
      setWallpaperPicture(m_Pictmp->picture(), m_wallpaperTurn);
    }
  } catch (const std::exception& error) {
    tell(QStringLiteral("Set as desk wallpaper error: ") + describe(error));
  }
  // The work buffer is hidden again after success, refusal and error alike.
  m_Pictmp->hide();
}

void Formtree图像浏览::wallpaper(const QString& strfile) {
  platform::shell::setDesktopWallpaper(strfile);
}

}  // namespace viewers
