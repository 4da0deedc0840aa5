#include "store/ctreebook.h"

// Media books restored on disk for showing wait here until the store next
// restores one or closes its library; then their files are protected again.

void ctreebook::queueMediaProtect(qint32 id) {
  m_mediaQueue.push_back(id);
}

void ctreebook::protectQueuedMedia() {
  const std::vector<qint32> queued = std::move(m_mediaQueue);
  m_mediaQueue.clear();
  for (qint32 id : queued) reprotectMediaFile(id);
}

// Overwriting a media file's head belongs with the media books, which are not
// in the store yet; nothing can be queued before they are, so there is nothing
// to protect.
bool ctreebook::reprotectMediaFile(qint32) {
  return false;
}
