#include "viewers/page_resources.h"

#include "foundation/cls_file_path.h"
#include "store/ctreebook.h"

namespace viewers {

PageResources pageResources(ctreebook& store, qint32 id) {
  if (!clsFilePath().isHtmLiked(store.gsByid(id).toLower())) return {};
  const qint32 resources =
      store.findPidPath(store.pidByID(id), store.BTByID(id) + QStringLiteral("_files"));
  if (resources <= 0) return {};
  return [&store, resources](const QString& folder) {
    QString path = folder;
    store.saveToFileLX(resources, path);
  };
}

}  // namespace viewers
