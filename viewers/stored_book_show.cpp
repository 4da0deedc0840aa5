#include "viewers/stored_book_show.h"

#include <QByteArray>

#include "store/ctreebook.h"
#include "viewers/c_media_show.h"

namespace viewers {

bool showStoredBook(ctreebook& store, CMediaShow& cmedia, qint32 id) {
  QByteArray bytes;
  const qint32 length = store.getNR(id, bytes);
  if (length <= 0) return false;
  return cmedia.showData(bytes, length, store.gsByid(id), QString());
}

}  // namespace viewers
