/*
 * Supplies the fixed sentences for a library opened read-only and for one locked by another
 * program.
 */
#include "store/write_refusal_text.h"

namespace store {

QString readOnlyRefusalText() {
  return QStringLiteral(
      "The library is read-only: its file or folder cannot be written, so it cannot be changed.");
}

QString busyRefusalText() {
  return QStringLiteral(
      "The library is busy: another program is writing it. Try again in a moment.");
}

}  // namespace store
