/*
 * Passes registry reads on to Modfilerelate's reader, fixing the one choice callers don't get:
 * double words come back as decimal text.
 */
#include "shellext/mod_reg_get.h"

namespace ModRegGet {

QString getRegString(manager::Modfilerelate::RegRoot root, const QString& subKey,
                     const QString& valueName) {
  return manager::Modfilerelate::getRegString(root, subKey, valueName,
                                              manager::Modfilerelate::DwordValue::DecimalText);
}

}  // namespace ModRegGet
