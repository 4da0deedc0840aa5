/*
 * Adjusts the look and editing of an existing item view from outside. The two colour functions
 * change a copy of the view's palette and set it back, which keeps the other roles; the third only
 * chooses edit triggers.
 */
#include "toolkit/item_view_look.h"

#include <QApplication>

namespace toolkit {

void showSelectionWithoutFocus(QAbstractItemView& view, bool shown) {
  QPalette palette = view.palette();
  for (const auto role : {QPalette::Highlight, QPalette::HighlightedText}) {
    const auto hidden = role == QPalette::Highlight ? QPalette::Base : QPalette::Text;
    // Hiding paints the inactive highlight in the active Base and Text colours, so a selected row
    // looks like any other. The colours are copied now and do not follow a later setViewBackColor.
    palette.setColor(QPalette::Inactive, role,
                     palette.color(QPalette::Active, shown ? role : hidden));
  }
  view.setPalette(palette);
}

void setViewBackColor(QAbstractItemView& view, platform::ui::ColorRef color) {
  const QColor wanted = platform::ui::colorFromColorRef(color);
  QPalette palette = view.palette();
  const QPalette standard = QApplication::palette(&view);
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    // An invalid colour stands for not set, and each group then takes its own Base from the
    // application's palette for this view.
    palette.setColor(group, QPalette::Base,
                     wanted.isValid() ? wanted : standard.color(group, QPalette::Base));
  }
  view.setPalette(palette);
}

void setLabelEditTriggers(QAbstractItemView& view, platform::ui::LabelEdit mode) {
  view.setEditTriggers(mode == platform::ui::LabelEdit::Automatic
                           ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                           : QAbstractItemView::NoEditTriggers);
}

}  // namespace toolkit
