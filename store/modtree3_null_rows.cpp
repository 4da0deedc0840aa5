#include "store/modtree3_null_rows.h"

#include <QDateTime>
#include "foundation/modtree3_dialogs.h"
#include "foundation/spaces.h"
#include "platform/text/encoding.h"
#include "store/ctreebook.h"

namespace Modtree3 {

bool delNullRowsOfNR(ctreebook& store, qint32 id) {
  try {
    if (store.bookISAMedia(id)) return false;
    QByteArray bytes;
    QString gs;
    bool readed = false;
    QDateTime dt;
    qint32 pid = 0;
    qint32 crc = 0;
    // A content that cannot be read (or decoded) is never replaced.
    if (store.getNRfull(id, bytes, gs, readed, dt, pid, crc) < 0) return false;
    if (foundation::trimSpaces(gs).toLower() != u"txt") return false;
    const QString text = platform::text::decodeAnsi(bytes);
    return store.putNR(id, platform::text::encodeAnsiLike(bytes, delNullRows(text)));
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace Modtree3
