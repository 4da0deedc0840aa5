#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <stdexcept>
#include <string>

#include "viewers/class_book_picker.h"

namespace bulkuitest {

// The control named `name` of the window; a missing one ends the test.
template <typename T>
T& child(QWidget& form, const char* name) {
  T* found = form.findChild<T*>(QString::fromLatin1(name));
  if (found == nullptr) throw std::runtime_error(std::string("no control ") + name);
  return *found;
}

inline void click(QWidget& form, const char* name) {
  child<QPushButton>(form, name).click();
}

inline void type(QWidget& form, const char* name, const QString& text) {
  child<QLineEdit>(form, name).setText(text);
}

// A class and book picker that answers one id and remembers where it opened.
class FixedPicker : public viewers::ClassBookPicker {
 public:
  viewers::Pick pick(store::Library&, qint32 preselected) override {
    asked = preselected;
    return {answer, {}};
  }
  qint32 answer = 0;
  qint32 asked = -1;
};

}  // namespace bulkuitest
