#pragma once

#include <QApplication>
#include <QPointer>
#include <QStyle>

namespace toolkit {

// The one instance of `Style` for the widgets that take it, made on first
// use and owned by the application, so it lives as long as they can.
template <class Style>
QStyle* appStyle() {
  static QPointer<Style> style;
  if (!style) {
    style = new Style;
    style->setParent(qApp);
  }
  return style;
}

}  // namespace toolkit
