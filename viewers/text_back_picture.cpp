/*
 * Draws the reader's back picture from whichever kind of source the text names, trying a file
 * first, then the random words, then a folder. The opened library, the folder's list and the loop
 * flag are shared state that lasts between calls, so a later call can draw the next picture
 * without opening or listing again.
 */
#include "viewers/text_back_picture.h"

#include <QStyle>
#include <QWidget>

#include "foundation/cls_file_path.h"
#include "foundation/mod_public_random.h"
#include "platform/window_services/colorref.h"
#include "store/library.h"
#include "store/password_prompts.h"
#include "toolkit/mod_public_wallpaper.h"

namespace Modtree3 {

std::unique_ptr<store::Library> backPicLib;

void closeBackPicLib() {
  backPicLib.reset();
}

namespace {

// Opens the library once per run; its password is asked then and only then.
// False, with no library kept, when it is refused or cancelled.
bool openPictureLibrary(const QString& file) {
  if (backPicLib) return true;
  // The library stays local until the password is accepted. A refusal therefore destroys it and
  // leaves backPicLib null, so a later call would ask again.
  auto library = store::makeLibrary();
  library->openDB(file);
  qint32 root = 1;
  if (!ModPublic::checkRSpassword(*library, root, QString())) return false;
  backPicLib = std::move(library);
  return true;
}

bool drawFromLibrary(QWidget& text, toolkit::PictureBox& picture, const QString& file,
                     std::int32_t w, platform::ui::ColorRef back) {
  if (!openPictureLibrary(file)) {
    // Stopping the loop keeps the timer from bringing the password question back.
    backPicLoopOn = false;
    return false;
  }
  if (!backPicLib->openOK()) return false;
  // Set before a picture is picked, so a failed pick still leaves the loop on and the next turn
  // can try another.
  backPicLoopOn = true;
  const qint32 id = backPicLib->randomIdx(QStringLiteral("jpg"));
  if (id == 0) return false;
  QByteArray bytes;
  if (backPicLib->getNR(id, bytes) == 0 || bytes.isEmpty()) return false;
  return ModPublic::setBackPictureData(text, picture, bytes, w, back);
}

bool drawFromFolder(QWidget& text, toolkit::PictureBox& picture, const QString& folder,
                    std::int16_t direction, std::int32_t w, platform::ui::ColorRef back) {
  // A folder where nothing was found leaves the count at 0 and is searched again on the next call.
  if (backPicFileCount == 0) {
    backPicFileCount = clsFilePath().getAllFnameInPath(folder, QStringLiteral("jpg"), backPicFiles);
  }
  if (backPicFileCount <= 0) return false;
  backPicLoopOn = true;
  // The index runs from 1 to the count, and starts at 0 before the first step.
  ModPublic::stepIndex(direction, backPicFileIdx, 1, backPicFileCount);
  return ModPublic::setBackPicture(text, picture, backPicFiles.value(backPicFileIdx), w, back);
}

}  // namespace

bool setTextBackPic(QWidget& text, toolkit::PictureBox& picture, QString& source,
                    std::int16_t direction) {
  try {
    // The width is taken from the current style's scroll bar: an extent of 17 gives 13.
    const std::int32_t w =
        text.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &text) - 4;
    const platform::ui::ColorRef back =
        platform::ui::colorRefFromColor(text.palette().color(QPalette::Base));
    while (source.endsWith(u'/')) source.chop(1);
    const clsFilePath fp;
    if (fp.fileExist(source)) {
      if (fp.isJpgLiked(fp.getFileExtName(source))) {
        backPicLoopOn = false;
        return ModPublic::setBackPicture(text, picture, source, w, back);
      }
      if (fp.isVORNFile(source)) return drawFromLibrary(text, picture, source, w, back);
      return false;
    }
    // Reached only when no file has this name, so an existing file called "rand" is treated as a
    // file.
    const QString word = source.toLower();
    if (word == u"rand" || word == u"any") {
      ModPublic::setRTWallPaper(text, picture, 0);
      backPicLoopOn = true;
      return false;
    }
    return drawFromFolder(text, picture, source, direction, w, back);
  } catch (const std::exception&) {
    // The loop flag keeps the value it had when the exception came.
    return false;
  }
}

}  // namespace Modtree3
