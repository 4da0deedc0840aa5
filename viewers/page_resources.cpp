/*
 * Finds the resource class stored beside a web page book and answers a function that exports it
 * into a given folder, or an empty function when there is nothing to export.
 */
#include "viewers/page_resources.h"

#include "foundation/cls_file_path.h"
#include "store/library.h"

namespace viewers {

PageResources pageResources(store::Library& store, qint32 id) {
  const QString format = store.gsByid(id);
  if (!clsFilePath().isHtmLiked(format)) return {};
  return pageResources(store, store.pidByID(id), store.BTByID(id), format);
}

PageResources pageResources(store::Library& store, qint32 pid, const QString& title,
                            const QString& format) {
  if (!clsFilePath().isHtmLiked(format.trimmed().toLower())) return {};
  const qint32 resources = store.findPidPath(pid, title + QStringLiteral("_files"));
  if (resources <= 0) return {};
  // The library is captured by reference, so it must outlive the returned function.
  return [&store, resources](const QString& folder) {
    QString path = folder;
    store.saveToFileLX(resources, path);
  };
}

}  // namespace viewers
