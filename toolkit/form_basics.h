#pragma once

#include <QFont>
#include <QString>
#include <Qt>

#include "platform/window_services/colorref.h"

class QLabel;
class QWidget;

// What every form does the same way: places and sizes given in twips, fonts
// asked for by name, back and text colours as COLORREFs, labels dressed as
// the forms describe them, the window kinds and where a window opens.
namespace toolkit::form {

// Places `control` at (left, top) with the size width x height, all in twips.
void placeTwips(QWidget& control, int left, int top, int width, int height);
// Gives `form` an inner area of width x height twips that cannot be resized.
void setFixedSizeTwips(QWidget& form, int width, int height);

// A control of kind `Control` made on `parent`, named `name` (the object
// name commands and tests find it by) and placed in twips.
template <typename Control>
Control* addControl(QWidget& parent, const QString& name, int left, int top, int width,
                    int height) {
  auto* control = new Control(&parent);
  control->setObjectName(name);
  placeTwips(*control, left, top, width, height);
  return control;
}

// A font asked for by name and size in points (10.5 and 15.75 too); fontconfig
// substitutes a font the system lacks.
QFont font(const QString& name, double points, bool bold = false);

// The back colour fills the widget; kColorNotSet leaves it transparent.
void setBackColor(QWidget& widget, platform::ui::ColorRef color);
// The colour of the widget's text; kColorNotSet keeps the style's.
void setForeColor(QWidget& widget, platform::ui::ColorRef color);

// How a label looks. Its text is plain and shown as typed: "&" makes no
// access key. A label without a back colour is transparent.
struct LabelLook {
  QFont font;
  platform::ui::ColorRef backColor = platform::ui::kColorNotSet;
  platform::ui::ColorRef foreColor = platform::ui::kColorNotSet;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
  bool singleBorder = false;
  bool wordWrap = false;
};
void dressLabel(QLabel& label, const LabelLook& look);

// The kinds of window a form asks for. A tool window is not shown in the
// task bar; a form without a control box has a title bar without system
// menu, close, minimise or maximise button; a borderless form has neither title nor border.
void makeToolWindow(QWidget& form);
void removeControlBox(QWidget& form);
void makeBorderless(QWidget& form);
// A dialog frame without minimise and maximise buttons.
void makeFixedDialog(QWidget& form);

// Moves `form` to the middle of the screen, or of `owner` when one is given.
void centreOnScreen(QWidget& form);
// Where a main window first opens, until a stored position replaces it: two
// thirds of the primary screen's available area each way, centred on it.
void placeFirstWindow(QWidget& form);
void centreOnOwner(QWidget& form, const QWidget* owner);
// Shows the top-level `form` and brings it to the front; a form not on
// screen yet opens centred over `owner`'s window.
void showOverOwner(QWidget& form, const QWidget& owner);

// Shows `form` and paints it at once, before the caller goes on with work
// that keeps the event loop from running: window messages run until the
// display has mapped the window (at most kShowPaintedWaitMs), then it is
// painted and flushed to the screen.
inline constexpr int kShowPaintedWaitMs = 200;
void showPainted(QWidget& form);
// Makes the top-level `form`'s window and its paint buffer at the form's
// present size, and has a pool thread bring the buffer's memory pages in, so
// that the first paint, which writes every pixel, finds them there instead of
// taking a page fault for each. Called while the form is being filled.
void mapPaintBufferAhead(QWidget& form);

// The time of day as the forms' clocks show it, "HH:MM:SS".
QString timeOfDay();

}  // namespace toolkit::form
