#pragma once

#include <QtGlobal>

class ctreebook;

namespace Modtree3 {

// Stores the text book `id` of `store` back without its blank rows, in the
// encoding it came in (UTF-8 with its mark if it had one, or GB18030 for a
// text from an older Chinese system); putNR's answer. A book whose format is not "txt", and a media
// book, are refused (false) and left as they are: their bytes are no text.
bool delNullRowsOfNR(ctreebook& store, qint32 id);

}  // namespace Modtree3
