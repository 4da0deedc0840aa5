#pragma once

#include <QString>
#include <QtGlobal>

namespace store {
class Library;
}  // namespace store

namespace viewers {

// What a picking of a class or book answers: the id picked (0 for none) and
// its title ("" for none).
struct Pick {
  qint32 id = 0;
  QString title;
};

// The window in which the user picks one class or one book of a library the
// caller has open. The viewers reach it through this interface; the library
// tools register their picker window at start, tests a scripted one.
class ClassBookPicker {
 public:
  virtual ~ClassBookPicker() = default;
  // Shows the picker modally on `store`, opened on `preselectedId` (0 or less:
  // as it was left); the store stays the caller's and open.
  virtual Pick pick(store::Library& store, qint32 preselectedId) = 0;
};

// The picker registered; null before one is.
ClassBookPicker* classBookPicker();
// Registers `picker` (not owned); nullptr removes it.
void setClassBookPicker(ClassBookPicker* picker);

}  // namespace viewers
