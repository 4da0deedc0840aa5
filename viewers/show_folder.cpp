/*
 * Gives one shown book a temporary folder of its own in two steps: makeShowFolder settles the
 * path, then writeShowFile fills it. The QTemporaryDir held by ShowFolderFile deletes the folder
 * and its contents when destroyed, so the struct must outlive the viewer's use of the file.
 */
#include "viewers/show_folder.h"

#include <QFileInfo>

#include "foundation/cls_file_path.h"
#include "platform/error.h"
#include "platform/locations.h"

namespace viewers {

ShowFolderFile makeShowFolder(const QString& gs, const QString& title) {
  // Only the last part of the path is kept, because the file goes into the new folder.
  const QString name = QFileInfo(clsFilePath().tmpFileName(gs, title)).fileName();
  if (name.isEmpty()) throw platform::Error(QStringLiteral("No temporary folder can be made."));
  ShowFolderFile show;
  show.folder = std::make_unique<QTemporaryDir>(platform::locations::tempFolder() +
                                                QStringLiteral("show-XXXXXX"));
  if (!show.folder->isValid()) throw platform::Error(show.folder->errorString());
  show.file = show.folder->filePath(name);
  return show;
}

void writeShowFile(const ShowFolderFile& show, const QByteArray& bytes, const QString& gs,
                   const PageResources& resources) {
  platform::locations::writePrivateFile(show.file, bytes);
  if (!resources || !clsFilePath().isHtmLiked(gs.toLower())) return;
  try {
    resources(show.folder->path());
  } catch (const std::exception&) {
    // the page shows without what could not be written
  }
}

}  // namespace viewers
