#pragma once

#include <QString>
#include <QtGlobal>

#include "platform/vb_numbers.h"

namespace browser {

// The record id a tree node's or list item's key begins with: "12id" is 12.
inline qint32 nodeKeyId(const QString& key) {
  return static_cast<qint32>(platform::vb::Val(key));
}

// The key of the tree node of record `id`: 12 is "12id".
inline QString nodeKeyOf(qint32 id) {
  return QString::number(id) + QStringLiteral("id");
}

}  // namespace browser
