#include "viewers/full_window_show.h"

#include "foundation/cls_file_path.h"
#include "platform/locations.h"
#include "store/ctreebook.h"
#include "viewers/c_media_show.h"
#include "viewers/form_media.h"

namespace viewers {

QString bookToTempFile(ctreebook& store, qint32 id, bool nameOnWriteFailure) {
  QString file;
  try {
    QByteArray bytes;
    if (store.getNR(id, bytes) <= 0) return {};
    file = clsFilePath().tmpFileName(store.gsByid(id), store.BTByID(id));
    if (file.isEmpty()) return {};
    platform::locations::writePrivateFile(file, bytes);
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
