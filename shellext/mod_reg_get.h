#pragma once

#include <QString>

#include "manager/modfilerelate.h"

// The extension library's registry reader.
namespace ModRegGet {

// Value `valueName` ("" for the key's default value) of `subKey` under a
// predefined root, read whole: a text up to its first zero, a double word
// as its decimal text; "" for any other root and on any failure.
QString getRegString(manager::Modfilerelate::RegRoot root, const QString& subKey,
                     const QString& valueName);

}  // namespace ModRegGet
