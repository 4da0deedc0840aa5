#pragma once

#include <QtGlobal>

#include "store/text_rewrite.h"

namespace store {
class Library;
}  // namespace store

namespace Modtree3 {

// Stores the text book `id` of `store` back without its blank rows, by
// store::rewriteStoredText: in the encoding it came in, a last row without a
// line end kept so, nothing written when no row was blank, and a text in no
// known encoding left as it was. A book whose format is not "txt", and a
// media book, are refused and left as they are: their bytes are no text.
store::TextRewrite delNullRowsOfBook(store::Library& store, qint32 id);
// delNullRowsOfBook, true when the text is without blank rows now.
bool delNullRowsOfNR(store::Library& store, qint32 id);

}  // namespace Modtree3
