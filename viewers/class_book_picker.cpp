/*
 * Keeps one picker pointer for the whole program; registering another simply replaces it.
 */
#include "viewers/class_book_picker.h"

namespace viewers {
namespace {

ClassBookPicker* g_picker = nullptr;

}  // namespace

ClassBookPicker* classBookPicker() {
  return g_picker;
}

void setClassBookPicker(ClassBookPicker* picker) {
  g_picker = picker;
}

}  // namespace viewers
