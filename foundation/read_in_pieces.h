#pragma once

#include <QByteArrayView>
#include <QIODevice>
#include <functional>

namespace foundation {

// Reads `in` from where it stands to its end in pieces of 1 MiB, handing each
// to `take`, so a file of any size never needs its own size in memory. False
// when a read fails or `take` answers false; the pieces handed on before stay
// handed on. Meant for files and other devices that answer a read at once.
bool readInPieces(QIODevice& in, const std::function<bool(QByteArrayView)>& take);

}  // namespace foundation
