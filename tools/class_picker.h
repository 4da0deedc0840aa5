#pragma once

#include <QtGlobal>

#include "viewers/class_book_picker.h"

namespace tools {

// The class and book picker window behind the viewers' picker interface.
class ClassPicker : public viewers::ClassBookPicker {
 public:
  viewers::Pick pick(store::Library& store, qint32 preselectedId) override;
};

// Registers the picker window for the viewers; called once at start.
void registerClassPicker();

// The registered picker, else the picker window, on `store` opened on
// `preselectedId`: what a main window's picker command shows.
viewers::Pick pickInLibrary(store::Library& store, qint32 preselectedId);

}  // namespace tools

namespace Modtree3 {

// The picker on the main window's open library, opened on class `id` (0 or
// less: as it was left); the id picked, 0 when none or on failure.
qint32 selectClassID(qint32 id);

}  // namespace Modtree3
