/*
 * Streams a device through one reused buffer, so `take` must copy whatever it keeps.
 */
#include "foundation/read_in_pieces.h"

#include <QByteArray>

namespace foundation {

bool readInPieces(QIODevice& in, const std::function<bool(QByteArrayView)>& take) {
  constexpr qint64 kPiece = 1 << 20;
  QByteArray piece(kPiece, Qt::Uninitialized);
  for (;;) {
    const qint64 n = in.read(piece.data(), kPiece);
    // 0 means the end, a negative count a failed read.
    if (n <= 0) return n == 0;
    if (!take(QByteArrayView(piece.constData(), n))) return false;
  }
}

}  // namespace foundation
