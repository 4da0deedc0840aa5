/*
 * Ties a list of book types to a box of extensions, reading and writing the browser type settings
 * directly through the type number stored with each row.
 */
#include "toolkit/book_type_list.h"

#include <QComboBox>
#include <QLineEdit>

#include "foundation/mod_public.h"

namespace toolkit {

BookTypeList::BookTypeList(QComboBox& types, QLineEdit& extensions)
    : m_types(types), m_extensions(extensions) {}

void BookTypeList::fill() {
  m_types.clear();
  for (int type = 1; type <= ModPublic::browserTypeCount; ++type) {
    m_types.addItem(ModPublic::browserTypeKeys.at(type), type);
  }
  if (m_types.count() == 0) return;
  m_types.setCurrentIndex(0);
  showChosen();
}

void BookTypeList::showChosen() {
  if (const int type = chosenType()) m_extensions.setText(ModPublic::browserTypeExts.at(type));
}

void BookTypeList::storeShown() {
  if (const int type = chosenType()) {
    ModPublic::browserTypeExts.at(type) = ModPublic::normalizeExtList(m_extensions.text());
  }
}

int BookTypeList::chosenType() const {
  // With no row chosen the data is an invalid QVariant, which converts to 0 and so fails the range
  // test; callers then leave box and settings alone.
  const int type = m_types.currentData().toInt();
  return type >= 1 && type <= ModPublic::browserTypeCount ? type : 0;
}

}  // namespace toolkit
