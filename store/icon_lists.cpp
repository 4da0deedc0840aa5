// The image lists of the views: one entry per icon size, each with the
// window's list and the file-type icon list object that fills it.

#include "store/private/ctreebook_p.h"
#include "store/private/icon_list_entry.h"
#include "toolkit/core/image_list_d.h"
#include "toolkit/core/keyed_icon_list.h"

namespace {

// A 16-pixel list gets 18-pixel cells, as the views have always shown it.
constexpr qint32 kSmallListSize = 16;
constexpr qint32 kSmallListCell = 18;

}  // namespace

namespace store::detail {
imgListEntry::imgListEntry() = default;
imgListEntry::~imgListEntry() = default;
imgListEntry::imgListEntry(imgListEntry&&) noexcept = default;
imgListEntry& imgListEntry::operator=(imgListEntry&&) noexcept = default;
}  // namespace store::detail

ctreebook::imgListEntry* ctreebook::registeredEntryOf(qint32 sz) {
  for (imgListEntry& entry : d->m_imgLists) {
    if (entry.size == sz) return &entry;
  }
  return nullptr;
}

// A window may destroy its list without telling the store: the filler, which
// writes into the list, goes with it.
void ctreebook::releaseGoneImgLists() {
  for (imgListEntry& entry : d->m_imgLists) {
    if (!entry.filler || entry.imageList.get() != nullptr) continue;
    if (d->m_currImgFiller == entry.filler.get()) d->m_currImgFiller = nullptr;
    entry.filler.reset();
  }
}

ctreebook::imgListEntry* ctreebook::imgListEntryOf(qint32 sz) {
  releaseGoneImgLists();
  imgListEntry* entry = registeredEntryOf(sz);
  return entry != nullptr && entry->imageList.get() != nullptr ? entry : nullptr;
}

qint32 ctreebook::addImgList(qint32 sz, toolkit::KeyedIconList* img, const QString& path,
                             qint32 itype) {
  const auto call = d->m_failure.call();
  try {
    if (img == nullptr) return 0;
    imgListEntry* entry = registeredEntryOf(sz);
    if (entry == nullptr) {
      d->m_imgLists.emplace_back();
      entry = &d->m_imgLists.back();
    }
    entry->size = sz;
    entry->iconFolder = path;
    entry->number = static_cast<qint32>(entry - d->m_imgLists.data()) + 1;
    entry->iconType = itype;
    entry->imageList = platform::Watched<toolkit::KeyedIconList>(img, img->lifetime());
    const int cell = sz == kSmallListSize ? kSmallListCell : sz;
    img->setImageWidth(cell);
    img->setImageHeight(cell);
    // When the filler in use is the one replaced here, iconIndex takes the
    // new one.
    if (d->m_currImgFiller == entry->filler.get()) d->m_currImgFiller = nullptr;
    entry->filler = std::make_unique<cImageListD>();
    entry->filler->setImgList(img, sz, path, itype);
    return static_cast<qint32>(d->m_imgLists.size());
  } catch (...) {
    d->m_failure.trap(u"addImgList");
    return 0;
  }
}

void ctreebook::setUseImgSize(qint32 sz) {
  d->m_useImgSize = sz;
  imgListEntry* entry = imgListEntryOf(sz);
  if (entry == nullptr) return;
  d->m_currImgFiller = entry->filler.get();
  d->m_imgSmallSize = sz;
  d->m_imgNormalSize = sz + 16;
}

toolkit::KeyedIconList* ctreebook::getImgList(qint32 sz) {
  const imgListEntry* entry = imgListEntryOf(sz == 0 ? d->m_useImgSize : sz);
  return entry != nullptr ? entry->imageList.get() : nullptr;
}

QString ctreebook::iconIndex(const QString& gs, qint32 sz, const QString& path) {
  const auto call = d->m_failure.call();
  try {
    releaseGoneImgLists();
    if (sz != 0 && sz != d->m_useImgSize) {
      // Another size than the one in use: the picture of a new key comes
      // from the format alone.
      const imgListEntry* entry = imgListEntryOf(sz);
      return entry != nullptr && entry->filler ? entry->filler->imgIndex(gs) : QString();
    }
    if (d->m_currImgFiller == nullptr) {
      const imgListEntry* entry = imgListEntryOf(d->m_useImgSize);
      if (entry == nullptr || !entry->filler) return QString();
      d->m_currImgFiller = entry->filler.get();
    }
    return d->m_currImgFiller->imgIndex(gs, path);
  } catch (...) {
    d->m_failure.trap(u"iconIndex");
    return QString();
  }
}

QString ctreebook::imgPath(qint32 sz) {
  const imgListEntry* entry = imgListEntryOf(sz);
  return entry != nullptr ? entry->iconFolder : QString();
}

qint32 ctreebook::iconType(qint32 sz) {
  const imgListEntry* entry = imgListEntryOf(sz);
  return entry != nullptr ? entry->iconType : 0;
}

void ctreebook::releaseImgLists() {
  d->m_currImgFiller = nullptr;
  for (imgListEntry& entry : d->m_imgLists) entry.filler.reset();
}
