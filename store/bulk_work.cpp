// The bulk paths' worker threads: how many the folder import and the export
// use to read, check, code and write books beside the calling thread.

#include <QThread>
#include <algorithm>

#include "store/ctreebook.h"

void ctreebook::setWorkerThreads(qint32 n) {
  m_workerThreads = std::max(1, n);
}

qint32 ctreebook::workerThreads() const {
  return m_workerThreads > 0 ? m_workerThreads : std::max(1, QThread::idealThreadCount());
}
