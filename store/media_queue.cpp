#include "store/private/ctreebook_p.h"

// Media books restored on disk for showing wait here until the store next
// restores one or closes its library; then their files are protected again.

void ctreebook::queueMediaProtect(qint32 id) {
  d->m_mediaQueue.push_back(id);
}

// The queue is taken whole before the walk, so a failure at one file neither
// keeps the others from being protected nor leaves any id queued.
void ctreebook::protectQueuedMedia() {
  const auto call = d->m_failure.call();
  const std::vector<qint32> queued = std::move(d->m_mediaQueue);
  d->m_mediaQueue.clear();
  for (qint32 id : queued) {
    if (id == 0) continue;
    try {
      encodeAmediaFile(id);
    } catch (...) {
      d->m_failure.trap(u"protectQueuedMedia");
    }
  }
}
