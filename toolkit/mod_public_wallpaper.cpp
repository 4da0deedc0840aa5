/*
 * Turns built-in pictures, picture files and picture bytes into backgrounds for windows, controls,
 * list views and the text view. The functions that take a random picture for a small id settle the
 * id through wallPaperID; wallPaper then fetches the image and modGDIPlusResize sizes it, before
 * it is set on the target. Failures travel as exceptions up to `logged` or `quiet`, which turn
 * them into false. Text backgrounds go into a picture box beneath a transparent text control, and
 * list views take a layout instead of a finished image. One path draws on a worker thread and
 * hands its image back through the application's event loop.
 */
#include "toolkit/mod_public_wallpaper.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <functional>

#include "foundation/cls_file_path.h"
#include "foundation/mod_public.h"
#include "foundation/mod_public_random.h"
#include "foundation/mod_ui_log.h"
#include "platform/background_work.h"
#include "platform/error.h"
#include "platform/vb_numbers.h"
#include "platform/window_services/twips.h"
#include "toolkit/core/custom_resources.h"
#include "toolkit/core/mod_gdiplus_resize.h"
#include "toolkit/core/picture_canvas.h"
#include "toolkit/picture_box.h"
#include "toolkit/report_list_view.h"
#include "toolkit/window_picture.h"

namespace ModPublic {
namespace {

constexpr std::int32_t kFirstPictureID = 200;
constexpr std::int32_t kFirstTextureID = 1500;
constexpr platform::ui::ColorRef kBlack = 0;
constexpr std::size_t kTextBoxTarget = 1;  // the text box's entry of backPicTargets

// Runs `body`; an error is logged as "label: description" and gives false.
template <typename Body>
bool logged(const char* label, Body body) {
  // Only std::exception and its descendants are caught. A false that the body itself returns
  // passes through without a log entry.
  try {
    return body();
  } catch (const std::exception& e) {
    ModUI::writeLog(platform::formatFailure(QString::fromLatin1(label), e));
    return false;
  }
}

// Runs `body`; an error gives false.
template <typename Body>
bool quiet(Body body) {
  try {
    return body();
  } catch (const std::exception&) {
    return false;
  }
}

// The limit is inclusive: 200 is kept as it is, 199 gives a random id. Each call with a small id
// picks anew, so call it once and hand the result on.
std::int32_t wallPaperID(std::int32_t id) {
  return id >= kFirstPictureID ? id : rndWallPaperID();
}

// Puts a background picture into the box beneath the text control.
bool showBehindText(QWidget& textControl, toolkit::PictureBox& pictureBox,
                    std::int32_t widthReduction, const std::function<QImage(int, int)>& make) {
  // The box is emptied before `make` runs, so when `make` throws, the box stays empty and the text
  // control stays transparent. Failure shows only as an exception; the return value is true
  // whenever the end is reached.
  setWinTransparent(textControl, true);
  const std::int32_t width = pictureBox.width() - widthReduction;
  const std::int32_t height = pictureBox.height();
  pictureBox.Cls();
  pictureBox.setPicture(QImage());
  pictureBox.setPicture(make(width, height));
  return true;
}

// showBehindText with its errors logged as setBackPictureData's.
bool showDataBehindText(QWidget& textControl, toolkit::PictureBox& pictureBox,
                        std::int32_t widthReduction, const std::function<QImage(int, int)>& make) {
  return logged("setBackPictureData",
                [&] { return showBehindText(textControl, pictureBox, widthReduction, make); });
}

// The picture a window or control is given, set as its own picture when it
// is a picture box.
void setPictureOf(QWidget& widget, const QImage& picture) {
  if (auto* box = dynamic_cast<platform::ui::PictureTarget*>(&widget)) {
    box->setPicture(picture);
  } else {
    toolkit::setWindowPicture(widget, picture);
  }
}

// The height of a list view's items: the one set, else the first row's.
int itemHeightOf(const toolkit::ReportListView& listView) {
  if (listView.itemHeight() > 0) return listView.itemHeight();
  // Qt's item views answer -1 for a row that does not exist; the lower bound turns that into 0, so
  // the height computed from it cannot be negative.
  return std::max(listView.sizeHintForRow(0), 0);
}

// A window's inner size, which stands in for a size of 0.
QSize innerSize(const QWidget& window) {
  return window.contentsRect().size();
}

// A built-in picture made into a width x height picture on black.
using MakePicture = QImage (*)(const QImage& picture, std::int32_t width, std::int32_t height);

QImage stretched(const QImage& picture, std::int32_t width, std::int32_t height) {
  return modGDIPlusResize::imageToPicture(picture, width, height, kBlack, false);
}

// Has the signature of MakePicture, so placeBuiltIn can take it as its `make`. The flag and the
// colour stand in the opposite order to the call in `stretched`.
QImage background(const QImage& picture, std::int32_t width, std::int32_t height) {
  return modGDIPlusResize::imageToBackPicture(picture, width, height, false, kBlack);
}

// A size of width x height, `whole` standing in for a size of 0.
QSize sizeOr(std::int32_t width, std::int32_t height, QSize whole) {
  // Each side is replaced on its own: 0 x 300 with a `whole` of 800 x 600 gives 800 x 300.
  return {width == 0 ? whole.width() : width, height == 0 ? whole.height() : height};
}

// Picture `id` made for width x height (`whole` standing in for a size of 0)
// as the widget's picture; logged under `label`.
bool placeBuiltIn(const char* label, QWidget& widget, std::int32_t id, std::int32_t width,
                  std::int32_t height, QSize whole, MakePicture make) {
  return logged(label, [&] {
    const QSize size = sizeOr(width, height, whole);
    // The new picture is complete before setPictureOf is entered, so an id without a picture
    // leaves the widget's present one in place. The id is used as given; a random choice has to be
    // made by the caller.
    setPictureOf(widget, make(wallPaper(id), size.width(), size.height()));
    return true;
  });
}

}  // namespace

QImage wallPaper(std::int32_t id, QSize size) {
  QImage picture = toolkit::resources::customPicture(id, size);
  // A null image becomes an exception here, so callers need no check of their own and `logged` can
  // write the id into the log.
  if (picture.isNull()) {
    throw platform::Error(QStringLiteral("Resource with identifier '%1' not found").arg(id), 326,
                          platform::ErrorKind::NotFound);
  }
  return picture;
}

void setWinTransparent(QWidget& window, bool flag) {
  // A scroll area shows its content on its viewport, so the background fill has to be switched
  // there and not on the outer widget.
  auto* area = qobject_cast<QAbstractScrollArea*>(&window);
  QWidget& surface = area ? *area->viewport() : window;
  surface.setAutoFillBackground(!flag);
  surface.update();
}

bool setBackPicture(QWidget& textControl, toolkit::PictureBox& pictureBox, const QString& fileName,
                    std::int32_t widthReduction, platform::ui::ColorRef backColor) {
  return logged("setBackPicture", [&] {
    const QString file = fileName.isEmpty() ? textWinBackPicFile : fileName;
    // Checked before the box or the text control is touched: a missing file changes nothing and
    // writes no log entry.
    if (!clsFilePath().fileExist(file)) return false;
    return showBehindText(textControl, pictureBox, widthReduction, [&](int width, int height) {
      return modGDIPlusResize::picFileToBackPicture(file, width, height, textWinBackPicStretch,
                                                    backColor);
    });
  });
}

bool setBackPictureData(QWidget& textControl, toolkit::PictureBox& pictureBox,
                        const QByteArray& bytes, std::int32_t widthReduction,
                        platform::ui::ColorRef backColor) {
  return showDataBehindText(textControl, pictureBox, widthReduction, [&](int width, int height) {
    return modGDIPlusResize::picDataToBackPicture(bytes, width, height, textWinBackPicStretch,
                                                  backColor);
  });
}

bool setRTWallPaper(QWidget& textControl, toolkit::PictureBox& pictureBox, std::int32_t id) {
  return logged("setRTWallPaper", [&] {
    // Fetched before the text control is hidden, so an id without a picture throws while the
    // control is still in its old state.
    const QImage picture = wallPaper(wallPaperID(id));
    textControl.hide();
    // showDataBehindText traps its own errors and logs them as setBackPictureData. That is what
    // lets control reach show() below after a failed drawing; an exception passing through here
    // would leave the text control hidden.
    const bool shown = showDataBehindText(textControl, pictureBox, 0, [&](int width, int height) {
      return modGDIPlusResize::imageToBackPicture(picture, width, height, textWinBackPicStretch,
                                                  kBlack);
    });
    textControl.show();
    return shown;
  });
}

void setShownTextWallPaper(QWidget& textControl, toolkit::PictureBox* pictureBox) {
  const backPicTarget& textBox = backPicTargets[kTextBoxTarget];
  if (pictureBox && textControl.isVisible() && textBox.use != 0)
    setRTWallPaper(textControl, *pictureBox, textBox.pictureID);
}

bool setFormWallPaper(QWidget& window, std::int32_t id) {
  // setFormPictureBackPic logs its own errors. `quiet` adds cover for the random choice, which
  // runs before that function is entered and so outside its logging.
  return quiet([&] { return setFormPictureBackPic(window, wallPaperID(id), 0, 0); });
}

void setFormWallPaperLater(QWidget& window, std::int32_t id) {
  static const char* const kDrawing = "wallPaperDrawing";
  // The id, the size and the counter are all read here on the window's thread, because widgets
  // must not be touched from the worker.
  const std::int32_t picture = wallPaperID(id);
  const QSize size = innerSize(window);
  // Numbers the requests of this window so that only the newest sets its picture. With a count of
  // 4, this call stores and captures 5; if another call then stores 6, the image of request 5 no
  // longer matches and is dropped on arrival.
  const int drawing = window.property(kDrawing).toInt() + 1;
  window.setProperty(kDrawing, drawing);
  const QPointer<QWidget> target(&window);
  platform::runInBackground([target, picture, size, drawing] {
    QImage image;
    try {
      image = background(wallPaper(picture), size.width(), size.height());
    } catch (const std::exception&) {
      // A failed drawing ends here without a log entry, and the window keeps the picture it has.
      return;
    }
    // Queued to the application object, which lives in the main thread, and not to the window,
    // which may be gone by now. The QPointer is tested only inside the queued call, on the thread
    // where widgets are used.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [target, image = std::move(image), drawing] {
          if (target && target->property(kDrawing).toInt() == drawing) setPictureOf(*target, image);
        },
        Qt::QueuedConnection);
  });
}

bool setControlWallPaper(QWidget& control, std::int32_t id, std::int32_t width,
                         std::int32_t height) {
  return quiet([&] { return setCntrolBackPic(control, wallPaperID(id), width, height); });
}

bool setFormBackPic(QWidget& window, std::int32_t id, std::int32_t width, std::int32_t height) {
  // A drawn picture is drawn at the size it is stretched to, so the stretch
  // only places it.
  return logged("setFormBackPic", [&] {
    // The id is not replaced by a random one here. The picture is requested at the size
    // stretchedPictureSize gives, not at the raw target size.
    const QSize size = sizeOr(width, height, innerSize(window));
    const QSize shown = modGDIPlusResize::stretchedPictureSize(size.width(), size.height());
    setPictureOf(window, stretched(wallPaper(id, shown), size.width(), size.height()));
    return true;
  });
}

void drawFormBackPicAhead(const QWidget& window, std::int32_t id) {
  // Must derive its size the same way as setFormBackPic does for 0 x 0; otherwise the picture
  // drawn ahead is not the one asked for later.
  const QSize size = innerSize(window);
  toolkit::resources::drawAhead(
      {id}, modGDIPlusResize::stretchedPictureSize(size.width(), size.height()));
  // The canvas the picture is placed on.
  toolkit::picture::makeImageAhead(size, QImage::Format_RGB32);
}

bool setFormPictureBackPic(QWidget& window, std::int32_t id, std::int32_t width,
                           std::int32_t height) {
  return placeBuiltIn("setFormPictureBackPic", window, id, width, height, innerSize(window),
                      background);
}

bool setCntrolBackPic(QWidget& control, std::int32_t id, std::int32_t width, std::int32_t height) {
  // List views are told apart by their run-time type, so callers that hold only a QWidget, such as
  // setControlWallPaper, still reach the list branch.
  auto* list = dynamic_cast<toolkit::ReportListView*>(&control);
  if (!list) {
    return placeBuiltIn("setCntrolBackPic", control, id, width, height, control.size(), background);
  }
  return logged("setCntrolBackPic", [&] {
    list->setBackPicture(
        modGDIPlusResize::backPictureLayout(wallPaper(id), width == 0 ? list->width() : width,
                                            height == 0 ? list->height() : height, false, kBlack));
    return true;
  });
}

bool setListviewWallPaper(toolkit::ReportListView& listView, std::int32_t scaleMode,
                          std::int32_t id) {
  return logged("setListviewWallPaper", [&] {
    const auto inScale = [&](int pixels) {
      return scaleMode == kScaleTwips ? platform::ui::pixelsToTwips(pixels) : pixels;
    };
    const auto toPixels = [&](std::int32_t length) {
      return scaleMode == kScaleTwips ? platform::ui::twipsToPixels(length) : length;
    };
    const std::int32_t width = inScale(listView.width());
    // The old layout is dropped before the height is read, so a failure further on leaves the list
    // without a background.
    listView.setBackPicture(modGDIPlusResize::BackLayout());
    std::int32_t height = inScale(listView.height());
    if (listView.count() > 0) {
      // Multiplied as double, so a long list cannot overflow an int on the way. In pixels, 100
      // rows of 20 give 2000, which wins over a list 600 high; 10 rows give 200, and the 600
      // stays.
      const std::int32_t items =
          platform::vb::CLng(double(inScale(itemHeightOf(listView))) * listView.count());
      height = std::max(items, height);
    }
    return setControlWallPaper(listView, id, toPixels(width), toPixels(height));
  });
}

QImage loadSmallPic(std::int32_t id) {
  // 1499 gives a random texture, 1500 is looked up as it stands. The lookup bypasses wallPaper, so
  // a missing texture is a null image and not an exception.
  const std::int32_t picID = id >= kFirstTextureID ? id : rndSmallPicID();
  return toolkit::resources::customPicture(picID);
}

}  // namespace ModPublic
