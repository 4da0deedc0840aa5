#include "shellext/mod_reg_get.h"

namespace ModRegGet {

QString getRegString(Modfilerelate::RegRoot root, const QString& subKey, const QString& valueName) {
  return Modfilerelate::getRegString(root, subKey, valueName,
                                     Modfilerelate::DwordValue::DecimalText);
}

}  // namespace ModRegGet
