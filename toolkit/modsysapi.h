#pragma once

class QWidget;

// Helpers for showing a window over the whole screen.
namespace Modsysapi {

// The name of the form property that keeps the caption while the title bar
// is removed (the form's tag).
inline constexpr char kTagProperty[] = "Tag";

// Removes (`show` false) or restores the title bar of `form`, keeping its
// place and size. Removing keeps the caption in the form's tag and leaves the
// window without a frame; restoring puts the caption back with the frame and
// the buttons the form was made with, or no title bar when the caption is
// empty.
void showTitleBar(QWidget& form, bool show);

// Hiding the desktop's panels has no portable form on Linux: this does
// nothing. A full-screen window state covers the panels instead.
void showTaskBar(bool show);

}  // namespace Modsysapi
