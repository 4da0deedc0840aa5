#include "toolkit/search_modes.h"

#include <QComboBox>

namespace toolkit {

void fillSearchModes(QComboBox& box, bool dictionary) {
  box.clear();
  box.addItem(QStringLiteral("Search Title"));
  box.addItem(QStringLiteral("Search Class"));
  if (dictionary) box.addItem(QStringLiteral("Search PinYin First Code"));
  box.addItem(QStringLiteral("Search TextDoc"));
  box.addItem(QStringLiteral("Search AllDoc"));
  box.setCurrentText(QStringLiteral("Search Title"));
}

}  // namespace toolkit
