/*
 * Runs the shared class and book window modally and reads the picked ids back from it, on behalf
 * of the viewers, a main window's command and callers that know only a class id.
 */
#include "tools/class_picker.h"

#include "toolkit/main_window.h"
#include "tools/form_book_list.h"

namespace tools {

viewers::Pick ClassPicker::pick(store::Library& store, qint32 preselectedId) {
  Form书库列表& form = Form书库列表::instance();
  form.setCtreebook(store);
  form.setSelectedID(preselectedId);
  form.exec();
  return {form.IDselected(), form.BTselected()};
}

void registerClassPicker() {
  // Static, because the registration keeps a pointer that is used after this function returns.
  static ClassPicker picker;
  viewers::setClassBookPicker(&picker);
}

viewers::Pick pickInLibrary(store::Library& store, qint32 preselectedId) {
  ClassPicker own;
  viewers::ClassBookPicker* registered = viewers::classBookPicker();
  return (registered != nullptr ? registered : &own)->pick(store, preselectedId);
}

}  // namespace tools

namespace Modtree3 {

qint32 selectClassID(qint32 id) {
  try {
    toolkit::MainWindow* main = toolkit::mainForm();
    store::Library* store = main ? main->cbooks() : nullptr;
    // Without a main window or an open library there is nothing to pick from.
    if (store == nullptr) return 0;
    return tools::ClassPicker().pick(*store, id).id;
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace Modtree3
