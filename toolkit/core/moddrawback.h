#pragma once

#include <QBrush>
#include <QList>
#include <QString>
#include <cstdint>

#include "platform/window_services/colorref.h"

class QFont;
class QLabel;
class QStatusBar;
class QWidget;

// Backgrounds painted with the built-in pictures.
namespace Moddrawback {

// Built-in pictures below this id are not asked for by id: a random
// background picture is taken instead.
inline constexpr std::int32_t kFirstPicBrushID = 201;

// A brush that tiles the built-in picture `id` (a random background picture
// for an id below 201) at its own size, drawn by the fitting rule on black;
// Qt::NoBrush when the picture cannot be had.
QBrush createPicBrush(std::int32_t id);

// ---- Status bar panels drawn as pictures ----

// The panels of a status bar: the labels it holds directly, in the order
// they were added. Panel numbers count from 1.
QList<QLabel*> statusBarPanels(const QStatusBar& statusBar);

// Alignments of the panel text.
inline constexpr std::int32_t kPanelAlignLeft = 3;   // 3 pixels in
inline constexpr std::int32_t kPanelAlignRight = 4;  // 4 pixels from the right

// Draws `text` in `textColor` on `backColor` (COLORREFs) as the picture of
// panel `panel`: the panel's size + (2, 1), the text vertically centred, 3
// pixels in, 4 pixels from the right or centred across, cut at the right
// edge; the panel has no bevel. The drawing is made in the program's one
// hidden picture box "DynamicPictureBox1", made on the first call beside the
// status bar and used by every status bar after. `font` null takes the
// status bar's. False on any error (a panel beyond the bar's panels).
bool PanelSetTextPicFont(QStatusBar& statusBar, std::int32_t panel, const QString& text,
                         platform::ui::ColorRef backColor, platform::ui::ColorRef textColor,
                         std::int32_t alignment, const QFont* font);
// The same in the status bar's font; an error of its own is logged as
// "PanelSetTextPic: description". The last two arguments are not used.
bool PanelSetTextPic(QStatusBar& statusBar, std::int32_t panel, const QString& text,
                     platform::ui::ColorRef backColor, platform::ui::ColorRef textColor,
                     std::int32_t alignment, std::int32_t unused1 = 0, std::int32_t unused2 = 0);

// ---- Bars and menus in the configured colours ----

void setStatusBarBackColor(QStatusBar& statusBar, platform::ui::ColorRef color);
// The background of the window's menu bar and all its menus: the colour
// (isColor) or the tiled built-in picture `colorOrID`; a picture that cannot
// be had gives the menus their own look again. The menu bar is redrawn.
void setMenuBackColor(QWidget& window, std::int32_t colorOrID, bool isColor);
// The same for the menu at `position` (from 0) of the menu bar and the menus
// under it; not redrawn.
void setSubMenuBackColor(QWidget& window, std::int32_t position, std::int32_t colorOrID,
                         bool isColor);
// Before the menu at `position` pops up: the picture of the background target
// "menu" when that is in use, else the menu colour of the settings.
void setPopupMenuBack(QWidget& window, std::int32_t position);
// The background of the window (the tool bar), replacing the one it had; a
// picture that cannot be had changes nothing. The window is repainted.
void setClassBackColor(QWidget& window, std::int32_t colorOrID, bool isColor);

}  // namespace Moddrawback
