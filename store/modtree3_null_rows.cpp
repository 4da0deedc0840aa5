#include "store/modtree3_null_rows.h"

#include <QDateTime>
#include "foundation/modtree3_dialogs.h"
#include "foundation/spaces.h"
#include "store/private/ctreebook_p.h"

namespace Modtree3 {

store::TextRewrite delNullRowsOfBook(store::Library& store, qint32 id) {
  using Done = store::TextRewrite;
  try {
    if (store.bookISAMedia(id)) return Done::Failed;
    QByteArray bytes;
    QString gs;
    bool readed = false;
    QDateTime dt;
    qint32 pid = 0;
    qint32 crc = 0;
    // A content that cannot be read (or decoded) is never replaced.
    if (store.getNRfull(id, bytes, gs, readed, dt, pid, crc) < 0) return Done::Failed;
    if (foundation::trimSpaces(gs).toLower() != u"txt") return Done::Failed;
    return store::rewriteStoredText(store, id, [](const QString& text) {
      // A last row without a line end keeps going without one.
      QString rows = delNullRows(text);
      if (!text.endsWith(u"\r\n") && rows.endsWith(u"\r\n")) rows.chop(2);
      return rows;
    });
  } catch (const std::exception&) {
    return Done::Failed;
  }
}

bool delNullRowsOfNR(store::Library& store, qint32 id) {
  return store::holdsChange(delNullRowsOfBook(store, id));
}

}  // namespace Modtree3
