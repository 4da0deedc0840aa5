#include "toolkit/modsysapi.h"

#include <QVariant>
#include <QWidget>

namespace Modsysapi {
namespace {

// The window flags that make the title bar and its buttons.
constexpr Qt::WindowFlags kTitleBarFlags =
    Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint;

// Where the form keeps the title bar flags it was made with, recorded when
// its title bar is first removed (they do not change while it runs).
constexpr char kDesignedProperty[] = "vornTitleBarFlags";

Qt::WindowFlags designedTitleBar(QWidget& form) {
  QVariant kept = form.property(kDesignedProperty);
  if (!kept.isValid()) {
    kept = (form.windowFlags() & kTitleBarFlags).toInt();
    form.setProperty(kDesignedProperty, kept);
  }
  return Qt::WindowFlags(kept.toInt());
}

// Changing the window flags hides a window: it comes back where it was.
void setFlagsKeepingPlace(QWidget& form, Qt::WindowFlags flags) {
  const QPoint place = form.pos();
  const QSize size = form.size();
  const bool visible = form.isVisible();
  form.setWindowFlags(flags);
  form.move(place);
  form.resize(size);
  if (visible) form.show();
  form.update();
}

}  // namespace

void showTitleBar(QWidget& form, bool show) {
  const Qt::WindowFlags titleBar = designedTitleBar(form);
  const Qt::WindowFlags frameless =
      (form.windowFlags() & ~kTitleBarFlags) | Qt::FramelessWindowHint;
  if (show) {
    const QString caption = form.property(kTagProperty).toString();
    form.setWindowTitle(caption);
    setFlagsKeepingPlace(
        form, caption.isEmpty() ? frameless : (frameless & ~Qt::FramelessWindowHint) | titleBar);
  } else {
    // A second removal finds the caption already kept and the title empty.
    if (!form.windowFlags().testFlag(Qt::FramelessWindowHint))
      form.setProperty(kTagProperty, form.windowTitle());
    form.setWindowTitle(QString());
    setFlagsKeepingPlace(form, frameless);
  }
}

void showTaskBar(bool show) {
  (void)show;
}

}  // namespace Modsysapi
