#include "viewers/full_window_show.h"

#include "store/library.h"
#include "viewers/c_media_show.h"
#include "viewers/form_media.h"
#include "viewers/page_resources.h"
#include "viewers/show_folder.h"

namespace viewers {

QString bookToTempFile(store::Library& store, qint32 id, bool nameOnWriteFailure) {
  QString file;
  try {
    QByteArray bytes;
    if (store.getNR(id, bytes) <= 0) return {};
    const QString gs = store.gsByid(id);
    ShowFolderFile show = makeShowFolder(gs, store.BTByID(id));
    // The full-window viewer, or the desktop's program it hands the file
    // to, reads it after this returns: the folder stays until the private
    // temporary folder is emptied.
    show.folder->setAutoRemove(false);
    file = show.file;
    writeShowFile(show, bytes, gs, pageResources(store, id));
    return file;
  } catch (const std::exception&) {
    return nameOnWriteFailure ? file : QString();
  }
}

bool showFullWindow(CMediaShow& cmedia, const QString& file, const QString& gs) {
  if (gs.isEmpty() || !cmedia.showOK(gs)) return false;
  FormMedia full;
  full.setShowFileName(file);
  full.setShowFileGS(gs);
  cmedia.stopVoice();
  full.exec();
  return true;
}

}  // namespace viewers
