#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>

#include "platform/window_services/colorref.h"

class QWidget;

namespace toolkit {
class PictureBox;
class ReportListView;
}  // namespace toolkit

// Built-in pictures as the backgrounds of windows, controls and the text
// view. Ids of 200 or more name a picture; a smaller id asks for a random
// background (301 to 642), or in loadSmallPic below 1,500 for a random
// texture (1501 to 1559). Sizes are pixels. Every procedure traps its own
// failures; those that say so log them as "name: description".
namespace ModPublic {

// The text window's picture source (a picture file, a library file, a folder,
// "rand" or "any") and whether that picture is fitted rather than stretched.
// Both start empty and off.
inline QString textWinBackPicFile;
inline bool textWinBackPicStretch = false;

// Makes the text control transparent (flag on), so that what lies beneath it
// shows through its text, or opaque again.
void setWinTransparent(QWidget& window, bool flag);

// A background picture behind a text control: the picture box beneath it,
// (box width - widthReduction) x box height, gets the picture of the file
// (textWinBackPicFile when the name is empty) or of the bytes as a background
// on `backColor`, and the text control turns transparent. False when the file
// does not exist; logged and false on an error.
bool setBackPicture(QWidget& textControl, toolkit::PictureBox& pictureBox, const QString& fileName,
                    std::int32_t widthReduction, platform::ui::ColorRef backColor);
bool setBackPictureData(QWidget& textControl, toolkit::PictureBox& pictureBox,
                        const QByteArray& bytes, std::int32_t widthReduction,
                        platform::ui::ColorRef backColor);
// The same with a built-in picture, on black; the text control is hidden
// meanwhile and always shown again. Logged and false for an id without a
// picture.
bool setRTWallPaper(QWidget& textControl, toolkit::PictureBox& pictureBox, std::int32_t id);
// After a book was shown: the text view's built-in picture (the text box's
// entry of `backPicTargets`) when that entry is in use, the text view is up
// and the window has its picture box.
void setShownTextWallPaper(QWidget& textControl, toolkit::PictureBox* pictureBox);

// A built-in picture as the window's background over its inner area; errors
// are logged by setFormPictureBackPic.
bool setFormWallPaper(QWidget& window, std::int32_t id);
// As setFormWallPaper, with the picture drawn on a worker thread and set when
// it is ready, so the window thread never waits for it. A later call, or the
// window going away, drops a picture still being drawn.
void setFormWallPaperLater(QWidget& window, std::int32_t id);
// Scale modes of the window that holds a list view.
inline constexpr std::int32_t kScaleTwips = 1;
inline constexpr std::int32_t kScalePixels = 3;

// A built-in picture behind all the items of a list view: its width, and the
// height of its items together or its own height when that is larger (its
// own height without items), measured in the scale units of its window and
// converted to pixels. The list paints the part in view as its items scroll,
// and its backPicture().area reports the size. Logged and false on an error.
bool setListviewWallPaper(toolkit::ReportListView& listView, std::int32_t scaleMode,
                          std::int32_t id);
// A built-in picture as the control's background (setCntrolBackPic).
bool setControlWallPaper(QWidget& control, std::int32_t id, std::int32_t width,
                         std::int32_t height);

// Picture `id` as the window's picture: stretched over width x height
// (setFormBackPic) or as a background, tiled when small (setFormPictureBackPic).
// A size of 0 is the window's inner size. Logged and false on an error, the
// window's picture kept.
bool setFormBackPic(QWidget& window, std::int32_t id, std::int32_t width, std::int32_t height);
// Starts drawing, on another thread, the picture that setFormBackPic(window,
// id, 0, 0) places at the window's present inner size, so that it finds it
// drawn.
void drawFormBackPicAhead(const QWidget& window, std::int32_t id);
bool setFormPictureBackPic(QWidget& window, std::int32_t id, std::int32_t width,
                           std::int32_t height);
// The same as a control's background picture; a size of 0 is the control's
// outer size. A list view gets it as its background picture.
bool setCntrolBackPic(QWidget& control, std::int32_t id, std::int32_t width, std::int32_t height);

// A texture; a null image when there is none.
QImage loadSmallPic(std::int32_t id);

// A built-in picture as drawn (toolkit::resources::customPicture), drawn for
// `size` when it is drawn at the size it is shown; throws platform::Error
// when the id has none.
QImage wallPaper(std::int32_t id, QSize size = QSize());

}  // namespace ModPublic
