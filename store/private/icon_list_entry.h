#pragma once

#include <QString>
#include <memory>

#include "platform/lifetime.h"

class cImageListD;
namespace toolkit {
class KeyedIconList;
}  // namespace toolkit

// One image list the store fills for the window's tree and list views.
namespace store::detail {

struct imgListEntry {
  imgListEntry();
  ~imgListEntry();
  imgListEntry(imgListEntry&&) noexcept;
  imgListEntry& operator=(imgListEntry&&) noexcept;
  qint32 size = 0;
  // The window's list; null once the window destroyed it.
  platform::Watched<toolkit::KeyedIconList> imageList;
  std::unique_ptr<cImageListD> filler;
  qint32 number = 0;
  qint32 iconType = 0;
  QString iconFolder;
};

}  // namespace store::detail
