#pragma once

#include "platform/dao/recordset.h"

// The tables of the library a subtree is copied into.
namespace store::detail {

struct CopyTarget {
  platform::dao::Recordset tree;
  platform::dao::Recordset nr;
  platform::dao::Recordset note;
  platform::dao::Recordset file;
  qint32 entype = -1;
};

}  // namespace store::detail
